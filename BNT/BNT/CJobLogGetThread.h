// One fetch: runs the fetch helper once for one printer and files its exit status as the
// printer's result with the session that asked.
#pragma once

#include <string>

#include "BntMessageTypes.h"
#include "BntTypes.h"
#include "CDetchInfo.h"
#include "CJobLogGetResultManager.h"
#include "CThreadBase.h"

class CJobLogGetThread : public CThreadBase {
 public:
  CJobLogGetThread(const std::string& printerId, const std::string& interfaceType, const std::string& address,
                   const std::string& password, int usbRetryCount, int usbRetryInterval, int commRetryCount,
                   int commRetryInterval, unsigned locationId, int nicIndex, const CDetchInfo& settings,
                   CJobLogGetResultManager& results, tagEXIT_EVENT_t* exitEvent);

  // False (no thread, no result) when the argument cannot be built or no thread starts.
  bool Run() override;
  // The length of the argument stored in *out; 0 with *out untouched when a key is missing.
  int CreateDetchCommandParam(std::string* out) const;
  static unsigned JobLogGetThreadProc(void* worker);
  // The printer's result for a status word of ExecuteProcess.
  static BNT_MESSAGE_RESULT ResultOfExitStatus(int status);

 protected:
  unsigned ThreadProc() override;

 private:
  CDetchInfo m_settings;
  std::string m_argument;
  std::string m_printerId;
  std::string m_address;
  std::string m_password;
  std::string m_interfaceType;
  int m_usbRetryCount;
  int m_usbRetryInterval;
  int m_commRetryCount;
  int m_commRetryInterval;
  unsigned m_locationId;
  int m_nicIndex;
  CJobLogGetResultManager* m_results;
  tagEXIT_EVENT_t* m_exitEvent;
};
