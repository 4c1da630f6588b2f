// One pipe pair's session thread: accepts a client, answers every message with a "reply", queues
// the work, and sends the session's per-printer results back when the client asked for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "BntTypes.h"
#include "CBntThread.h"
#include "CJobLogGetResultManager.h"
#include "CMessageQueue.h"
#include "CPipeData.h"
#include "ICommServer.h"
#include "PipeResult.h"

class CCommonXmlPxd;

class CBntCommThread {
 public:
  enum STATUS : int32_t {
    kNoClient = 0,
    kConnected = 1,
    kSessionOpen = 2,
    kRequestEnded = 3,
    kSendingResults = 4,
    kEndReceived = 5,
  };

  CBntCommThread(ICommServer<void*, PIPE_RESULT>* server, CJobLogGetResultManager* resultManager,
                 CMessageQueue* queue, tagEXIT_EVENT_t* exitEvent, std::atomic<bool>* endFlag);
  ~CBntCommThread();
  CBntCommThread(const CBntCommThread&) = delete;
  CBntCommThread& operator=(const CBntCommThread&) = delete;

  bool Run();
  void Join();
  void* GetThreadHandle() const { return m_thread.GetHandle(); }

  bool ChangeStatus(STATUS status);
  void ResetStatus();
  STATUS GetStatus() const { return m_status; }

  // Handles one received message text: true when accepted (answered "ok").
  bool ParseMessageCommand(const std::string& text, CCommonXmlPxd* xml);

 private:
  static unsigned CommThreadProc(void* self);
  unsigned Serve();
  void AcceptConnection();
  void Disconnect();
  void ReceiveRequests();
  void SendResults();
  // One message in one write; false when it cannot be sent whole.
  bool SendText(const std::string& text);
  bool ReceiveText(std::string* text);
  bool KeepServing() const;

  ICommServer<void*, PIPE_RESULT>* m_server;
  CJobLogGetResultManager* m_resultManager;
  CMessageQueue* m_queue;
  std::atomic<bool>* m_endFlag;
  STATUS m_status = kNoClient;
  bool m_replyWanted = false;
  CPipeData m_receiveData;
  CPipeData m_sendData;
  tagEXIT_EVENT_t* m_exitEvent;
  CBntThread m_thread;
  CCommonXmlPxd* m_xml = nullptr;
  std::string m_threadId;
};
