// The printers requested in the current session of one pipe, each with its fetch result and
// whether that result has been sent back. Shared by the pipe's session thread and its workers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BntMessageTypes.h"

class CJobLogGetResultManager {
 public:
  class CJobLogGetResult {
   public:
    enum State : int32_t { kWaiting = 0, kUnsent = 1, kSent = 2 };

    CJobLogGetResult() = default;
    CJobLogGetResult(const std::string& printerId, int64_t requestTime);

    bool SetResult(BNT_MESSAGE_RESULT result);
    bool SetReplied();
    void SetIsIpChanged(bool changed) { m_isIpChanged = changed; }
    bool IsIpChanged() const { return m_isIpChanged; }
    int32_t GetState() const { return m_state; }
    const std::string& GetPrinterId() const { return m_printerId; }
    int64_t GetRequestTime() const { return m_requestTime; }
    BNT_MESSAGE_RESULT GetResult() const { return m_result; }

   private:
    bool m_isIpChanged = false;
    int32_t m_state = kWaiting;
    std::string m_printerId;
    int64_t m_requestTime = 0;
    BNT_MESSAGE_RESULT m_result = BNT_MESSAGE_RESULT_UNEXECUTE;
  };

  CJobLogGetResultManager() = default;
  CJobLogGetResultManager(const CJobLogGetResultManager&) = delete;
  CJobLogGetResultManager& operator=(const CJobLogGetResultManager&) = delete;

  // False for an empty id or one already registered in this session.
  bool RegisterResult(const std::string& printerId, int64_t requestTime);
  void ClearAllResults();
  // False for an id that is not registered.
  bool SetResult(const std::string& printerId, BNT_MESSAGE_RESULT result, bool isIpChanged);
  // Takes the first result that is set and not yet sent, in registration order, and marks it
  // sent; *last tells whether none is left unsent now. False when there is none to take.
  bool SetToRepliedFromUnrepliedResult(std::string* printerId, BNT_MESSAGE_RESULT* result, bool* last,
                                       bool* isIpChanged = nullptr);
  bool IsReplyCompleted() const;
  bool GetResult(const std::string& printerId, BNT_MESSAGE_RESULT* result) const;
  // Without the lock; for the owner thread's quick look only.
  const CJobLogGetResult* GetUnrepliedResult() const;

 private:
  using List = std::vector<std::unique_ptr<CJobLogGetResult>>;
  List::const_iterator Find(const std::string& printerId) const;

  List m_results;
  mutable std::recursive_mutex m_lock;
};
