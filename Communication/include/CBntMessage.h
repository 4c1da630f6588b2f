// One message between a client (application core, agent) and the background task, with its XML
// wire form. A value object that belongs to one thread, like the CCommonXmlPxd it is built with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BntMessageTypes.h"
#include "CBntCommandValue.h"

class CCommonXmlPxd;
class CNamedPipe;
// The background task's collector of one pipe client's per-printer outcomes; it outlives every
// message that refers to it, and a message neither calls nor frees it.
class CJobLogGetResultManager;

class CBntMessage {
 public:
  CBntMessage();
  CBntMessage(BNT_MESSAGE_TYPE type, bool replyRequired);

  // Back to the defaults; the result collector and the message pipe stay.
  void Reset();

  // True when text was produced; a text longer than one pipe message is refused.
  bool Serialize(std::string* text, CCommonXmlPxd* xml) const;
  bool DeserializeCommand(const std::string& text, CCommonXmlPxd* xml);
  bool DeserializeReply(const std::string& text, CCommonXmlPxd* xml);
  bool DeserializeResult(const std::string& text, CCommonXmlPxd* xml);

  // Per-type builders: the text length, 0 or less on failure.
  int CreateGetJobLogRequestStartCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateGetJobLogRequestCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateGetJobLogRequestEndCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateGetJobLogResultCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateReturnJobLogResultCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateReplyCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateEndCommand(std::string* text, CCommonXmlPxd* xml) const;
  int CreateScheduledExportRequestCommand(std::string* text, CCommonXmlPxd* xml) const;
  bool ParseRequestGetJobLogCommand(const CBntCommandValue& value);
  bool ParseRequestScheduledExportCommand(const CBntCommandValue& value);

  void SetMessageType(BNT_MESSAGE_TYPE type) { m_MessageType = type; }
  BNT_MESSAGE_TYPE GetMessageType() const { return m_MessageType; }
  void SetMessagePriority(BNT_MESSAGE_PRIORITY priority) { m_MessagePriority = priority; }
  BNT_MESSAGE_PRIORITY GetMessagePriority() const { return m_MessagePriority; }
  void SetProcessId(const std::string& id) { m_ProcessId = id; }
  std::string GetProcessId() const { return m_ProcessId; }
  void SetIsReply(bool reply) { m_IsReply = reply; }
  bool GetIsReply() const { return m_IsReply; }
  void SetEventName(const std::string& name) { m_EventName = name; }
  std::string GetEventName() const { return m_EventName; }
  void SetPrinterId(const std::string& id) { m_PrinterId = id; }
  std::string GetPrinterId() const { return m_PrinterId; }
  void SetPrinterPort(const std::string& port) { m_PrinterPort = port; }
  void SetAddress(const std::string& address) { m_Address = address; }
  std::string GetAddress() const { return m_Address; }
  void SetAuthInfo(const std::string& info) { m_AuthInfo = info; }
  std::string GetAuthInfo() const { return m_AuthInfo; }
  void SetLocationId(uint32_t id) { m_LocationId = id; }
  uint32_t GetLocationId() const { return m_LocationId; }
  void SetNicIndex(int32_t index) { m_NicIndex = index; }
  int32_t GetNicIndex() const { return m_NicIndex; }
  void SetUsbRetryCount(int32_t v) { m_UsbRetryCount = v; }
  int32_t GetUsbRetryCount() const { return m_UsbRetryCount; }
  void SetUsbRetryInterval(int32_t v) { m_UsbRetryInterval = v; }
  int32_t GetUsbRetryInterval() const { return m_UsbRetryInterval; }
  void SetCommRetryCount(int32_t v) { m_CommRetryCount = v; }
  int32_t GetCommRetryCount() const { return m_CommRetryCount; }
  void SetCommRetryInterval(int32_t v) { m_CommRetryInterval = v; }
  int32_t GetCommRetryInterval() const { return m_CommRetryInterval; }
  void SetMessageResult(BNT_MESSAGE_RESULT result) { m_MessageResult = result; }
  BNT_MESSAGE_RESULT GetMessageResult() const { return m_MessageResult; }
  void SetIsIpChanged(bool changed) { m_IsIpChanged = changed; }
  bool IsIpChanged() const { return m_IsIpChanged; }
  void SetIsLastResult(bool last) { m_IsLastResult = last; }
  bool IsLastResult() const { return m_IsLastResult; }
  void SetReplyParam(const std::string& param) { m_ReplyParam = param; }
  std::string GetReplyParam() const { return m_ReplyParam; }
  std::string GetReplyContent() const { return m_ReplyContent; }
  BNT_MESSAGE_RETURN GetReplyResult() const { return m_ReplyResult; }
  // Also sets the reply content to the reply keyword ("" outside the table).
  void SetReplyResult(BNT_MESSAGE_RETURN result);
  // Also sets the reply result from the reply table (-1 when not found).
  void SetReplyContent(const std::string& content);
  void SetJobLogGetResultManager(CJobLogGetResultManager& manager) { m_JobLogGetResultManager = &manager; }
  CJobLogGetResultManager* GetJobLogGetResultManager() const { return m_JobLogGetResultManager; }
  void SetMsgHandle(std::shared_ptr<CNamedPipe> pipe) { m_MsgHandle = std::move(pipe); }
  std::shared_ptr<CNamedPipe> GetMsgHandle() const { return m_MsgHandle; }

  // 0 "IPV4", 1 "IPV6", 3 "bonjour", anything else "USB".
  void SetIfType(BNT_PRINTER_INTERFACE type);
  // Stores the text as it is: "IPV4" 0, "IPV6" 1, "bonjour" 3, anything else 2.
  void SetIfTypeString(const std::string& text);
  BNT_PRINTER_INTERFACE GetIfType() const { return m_IfType; }
  // The stored text; the argument is not used.
  std::string GetIfTypeString(BNT_PRINTER_INTERFACE type) const;

 private:
  int BuildRequest(std::string* text, CCommonXmlPxd* xml, BNTCOMMAND_TYPE type) const;
  BNTCOMMAND_PRIORITY CommandPriority() const;

  bool m_IsIpChanged = false;
  BNT_MESSAGE_TYPE m_MessageType = BNT_MESSAGE_TYPE_GET;
  BNT_MESSAGE_PRIORITY m_MessagePriority = BNT_MESSAGE_PRIORITY_NORMAL;
  std::string m_PrinterId;
  std::string m_PrinterPort;
  std::string m_ProcessId;
  BNT_PRINTER_INTERFACE m_IfType = BNT_PRINTER_INTERFACE_IPV4;
  std::string m_Address;
  bool m_IsReply = false;
  std::string m_ReplyContent;
  BNT_MESSAGE_RETURN m_ReplyResult = BNT_MESSAGE_RETURN_NONE;
  BNT_MESSAGE_RESULT m_MessageResult = BNT_MESSAGE_RESULT_NONE;
  std::string m_ReplyParam;
  std::string m_AuthInfo;
  int32_t m_UsbRetryCount = -1;
  int32_t m_UsbRetryInterval = -1;
  int32_t m_CommRetryCount = -1;
  int32_t m_CommRetryInterval = -1;
  bool m_IsLastResult = true;
  std::string m_IfTypeString = "IPV4";
  std::string m_EventName;
  CJobLogGetResultManager* m_JobLogGetResultManager = nullptr;
  std::shared_ptr<CNamedPipe> m_MsgHandle;
  uint32_t m_LocationId = 0;
  int32_t m_NicIndex = 0;
};
