/*
 * Turns one message object into document text and back. Serialize picks a builder by message type,
 * and the builder hands the fields to CCommonXmlPxd. Each of the three Deserialize methods resets
 * the object, lets the parser extract plain values and maps texts to enumerations through
 * CBntMessageDictionary. The caller must choose the method that suits the text, since commands,
 * replies and results go through different parser calls. The object is usable only after a true
 * return, because a refused command can leave some fields filled.
 */
#include "CBntMessage.h"

#include <cstdlib>

#include "CBntMessageDictionary.h"
#include "CCMLibLogger.h"
#include "CCommonPrinterInfo.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"

namespace {

// Text without leading digits gives 0 and anything after the digits is ignored: "" becomes 0,
// "12x" becomes 12.
int32_t ToInt32(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// The pointer refers to the string's own storage, so it holds only while that string lives
// unchanged. It is passed with text.size(), not as a terminated string.
const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

unsigned CurrentProcessId() { return static_cast<unsigned>(GetCurrentProcessId()); }

}  // namespace

CBntMessage::CBntMessage() = default;

// The flag is kept in m_IsReply, which BuildRequest passes on. The builders that do not go through
// BuildRequest leave it out.
CBntMessage::CBntMessage(BNT_MESSAGE_TYPE type, bool replyRequired) : m_MessageType(type), m_IsReply(replyRequired) {}

// Runs first in every Deserialize method, so that nothing of an earlier message, such as its
// password, survives into the next one.
void CBntMessage::Reset() {
  m_IsIpChanged = false;
  m_MessageType = BNT_MESSAGE_TYPE_GET;
  m_MessagePriority = BNT_MESSAGE_PRIORITY_NORMAL;
  m_PrinterId.clear();
  m_PrinterPort.clear();
  m_ProcessId.clear();
  m_IfType = BNT_PRINTER_INTERFACE_IPV4;
  m_Address.clear();
  m_IsReply = false;
  m_ReplyContent.clear();
  m_ReplyResult = BNT_MESSAGE_RETURN_NONE;
  m_MessageResult = BNT_MESSAGE_RESULT_NONE;
  m_ReplyParam.clear();
  m_AuthInfo.clear();
  // -1 tells values that were not read from a count of 0, which ToInt32 also gives for an empty
  // text.
  m_UsbRetryCount = m_UsbRetryInterval = m_CommRetryCount = m_CommRetryInterval = -1;
  m_IsLastResult = true;
  m_IfTypeString = "IPV4";
  m_EventName.clear();
  m_LocationId = 0;
  m_NicIndex = 0;
}

// Keeps the result and its text in step. A result without a row in the reply table leaves the
// content empty.
void CBntMessage::SetReplyResult(BNT_MESSAGE_RETURN result) {
  m_ReplyResult = result;
  m_ReplyContent = CBntMessageDictionary::ConvertToReplyContent(result);
}

// The text is kept as received even when it is unknown. "ngcmd" gives 1, while a text outside the
// table gives -1, cast to the enumeration unchecked.
void CBntMessage::SetReplyContent(const std::string& content) {
  m_ReplyContent = content;
  m_ReplyResult = static_cast<BNT_MESSAGE_RETURN>(CBntMessageDictionary::ConvertToReplyResult(content));
}

// Sets the number and its text together. The spellings differ from those in the command table: a
// document's "ipv4" is first mapped to the enumeration, and m_IfTypeString then becomes "IPV4".
void CBntMessage::SetIfType(BNT_PRINTER_INTERFACE type) {
  m_IfType = type;
  switch (type) {
    case BNT_PRINTER_INTERFACE_IPV4: m_IfTypeString = "IPV4"; break;
    case BNT_PRINTER_INTERFACE_IPV6: m_IfTypeString = "IPV6"; break;
    case BNT_PRINTER_INTERFACE_BONJOUR: m_IfTypeString = "bonjour"; break;
    default: m_IfTypeString = "USB"; break;
  }
}

// The comparison is case-sensitive and whatever matches none of the three names counts as USB. The
// text itself is stored as given.
void CBntMessage::SetIfTypeString(const std::string& text) {
  m_IfTypeString = text;
  if (text == "IPV4") {
    m_IfType = BNT_PRINTER_INTERFACE_IPV4;
  } else if (text == "IPV6") {
    m_IfType = BNT_PRINTER_INTERFACE_IPV6;
  } else if (text == "bonjour") {
    m_IfType = BNT_PRINTER_INTERFACE_BONJOUR;
  } else {
    m_IfType = BNT_PRINTER_INTERFACE_USB;
  }
}

std::string CBntMessage::GetIfTypeString(BNT_PRINTER_INTERFACE) const { return m_IfTypeString; }

// ---- writing ------------------------------------------------------------------------------------

bool CBntMessage::Serialize(std::string* text, CCommonXmlPxd* xml) const {
  // Cleared before the checks, so a caller never finds an older document in the string after a
  // failure.
  if (text) text->clear();
  if (!text || !xml) return false;
  int length = -1;
  switch (m_MessageType) {
    case BNT_MESSAGE_TYPE_REQUEST_START: length = CreateGetJobLogRequestStartCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_GET: length = CreateGetJobLogRequestCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_REQUEST_END: length = CreateGetJobLogRequestEndCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_REQUEST_RESULT: length = CreateGetJobLogResultCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_RETURN_RESULT: length = CreateReturnJobLogResultCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_END: length = CreateEndCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_REPLY: length = CreateReplyCommand(text, xml); break;
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT: length = CreateScheduledExportRequestCommand(text, xml); break;
    default: return false;
  }
  // The builders report failure as zero or a negative length. Whatever they had written by then is
  // dropped.
  if (length <= 0) {
    text->clear();
    return false;
  }
  // One message is one pipe write; a longer text would reach the peer cut or not at all.
  if (text->size() > kBntMessageMaxBytes) {
    // Only type and length are logged, because the text of a get request can hold the printer's
    // password. A text of exactly kBntMessageMaxBytes still passes.
    CMLOG('e', 0, "message too long. type=[%d] length=[%zu]", static_cast<int>(m_MessageType), text->size());
    text->clear();
    return false;
  }
  return true;
}

// The command has two levels here: whatever is not normal goes out as high.
BNTCOMMAND_PRIORITY CBntMessage::CommandPriority() const {
  return m_MessagePriority != BNT_MESSAGE_PRIORITY_NORMAL ? BNTCOMMAND_PRIORITY_HIGH : BNTCOMMAND_PRIORITY_NORMAL;
}

// The process id sent is that of the running process. m_ProcessId is not used, as it holds the
// sender's id from a received command.
int CBntMessage::BuildRequest(std::string* text, CCommonXmlPxd* xml, BNTCOMMAND_TYPE type) const {
  return xml->CreateBNTRequestCommand(text, type, CommandPriority(), m_IsReply, CurrentProcessId(),
                                      m_EventName.c_str());
}

int CBntMessage::CreateGetJobLogRequestStartCommand(std::string* text, CCommonXmlPxd* xml) const {
  return BuildRequest(text, xml, BNTCOMMAND_TYPE_REQUEST_START);
}

int CBntMessage::CreateGetJobLogRequestEndCommand(std::string* text, CCommonXmlPxd* xml) const {
  return BuildRequest(text, xml, BNTCOMMAND_TYPE_REQUEST_END);
}

int CBntMessage::CreateGetJobLogResultCommand(std::string* text, CCommonXmlPxd* xml) const {
  return BuildRequest(text, xml, BNTCOMMAND_TYPE_REQUEST_RESULT);
}

// Passes on how to reach the printer, including the authentication data, so the resulting text
// must stay out of logs. The interface goes out as m_IfTypeString, not as the enumeration value.
int CBntMessage::CreateGetJobLogRequestCommand(std::string* text, CCommonXmlPxd* xml) const {
  CCommonPrinterInfo info;
  info.SetSerialNumber(m_PrinterId);
  info.SetPortType(m_IfTypeString);
  info.SetPortNumber(m_PrinterPort);
  info.SetAuthInfo(m_AuthInfo);
  info.SetLocationId(m_LocationId);
  info.SetNicIndex(m_NicIndex);
  return xml->CreateBNTGetCommand(text, CommandPriority(), info, CurrentProcessId());
}

// Only the printer's serial number is filled in; port, interface and authentication data stay as
// CCommonPrinterInfo sets them up.
int CBntMessage::CreateScheduledExportRequestCommand(std::string* text, CCommonXmlPxd* xml) const {
  CCommonPrinterInfo info;
  info.SetSerialNumber(m_PrinterId);
  return xml->CreateBNTScheduledExportCommand(text, CommandPriority(), info, CurrentProcessId());
}

int CBntMessage::CreateEndCommand(std::string* text, CCommonXmlPxd* xml) const {
  return xml->CreateBNTEndCommand(text, CurrentProcessId());
}

int CBntMessage::CreateReturnJobLogResultCommand(std::string* text, CCommonXmlPxd* xml) const {
  // Without a result there is nothing to report: -1 makes Serialize return false with an empty
  // text.
  if (m_MessageResult == BNT_MESSAGE_RESULT_NONE) return -1;
  int result = m_MessageResult;
  // A value beyond the last known result is sent as a plain failure, so the peer still gets an
  // answer it can read.
  if (result > BNT_MESSAGE_RESULT_LOCK_TIMEOUT_INCOMP) {
    CMLOG('e', 0, "m_MessageResult is illegal. m_MessageResult = [%d]", result);
    result = BNT_MESSAGE_RESULT_FAILURE;
  }
  CCommonPrinterInfo info;
  // A result carries the printer id in the MAC address field, where the requests use the serial
  // number field.
  info.SetMacAddress(m_PrinterId);
  int length = xml->CreateResultCommand(text, info, static_cast<unsigned>(result), m_IsLastResult, true,
                                        m_IsIpChanged);
  if (length <= 0) CMLOG('e', length, "CreateResultCommand() failed.");
  return length;
}

// A reply must have been set first, otherwise -1 makes Serialize fail. OK is sent as OK and every
// other result as NGCMD, together with the parameter.
int CBntMessage::CreateReplyCommand(std::string* text, CCommonXmlPxd* xml) const {
  if (m_ReplyResult == BNT_MESSAGE_RETURN_NONE) return -1;
  int length = xml->CreateBNTRetCommand(
      text, m_ReplyResult == BNT_MESSAGE_RETURN_OK ? BNTCMDRET_TYPE_OK : BNTCMDRET_TYPE_NGCMD, m_ReplyParam);
  // An empty text counts as failure whatever length was reported.
  return text->empty() ? -1 : length;
}

// ---- reading ------------------------------------------------------------------------------------

bool CBntMessage::DeserializeCommand(const std::string& text, CCommonXmlPxd* xml) {
  Reset();
  if (text.empty() || !xml) return false;
  CBntCommandValue value;
  unsigned err = 0;
  if (!xml->ParseBNTCommand(value, Bytes(text), text.size(), &err)) return false;
  int type = CBntMessageDictionary::ConvertToMessageType(value.messageType);
  // The dictionary's -1 has to be caught before the cast, or it would become a message type that
  // does not exist.
  if (type < 0) return false;
  m_MessageType = static_cast<BNT_MESSAGE_TYPE>(type);
  // Taken before the switch, so each command type has them, even those that carry no further
  // fields.
  m_ProcessId = value.processId;
  m_IsReply = value.isReply;
  switch (m_MessageType) {
    case BNT_MESSAGE_TYPE_REQUEST_START:
    case BNT_MESSAGE_TYPE_REQUEST_END:
      m_EventName = value.eventName;
      return true;
    case BNT_MESSAGE_TYPE_GET:
      return ParseRequestGetJobLogCommand(value);
    case BNT_MESSAGE_TYPE_REQUEST_RESULT:
    case BNT_MESSAGE_TYPE_END:
      return true;
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT:
      return ParseRequestScheduledExportCommand(value);
    // "RetResult" and "reply" are known to the dictionary but are no commands. Their documents
    // belong to DeserializeResult and DeserializeReply.
    default:
      return false;
  }
}

bool CBntMessage::ParseRequestGetJobLogCommand(const CBntCommandValue& value) {
  m_Address = value.address;
  m_AuthInfo = value.password;
  // Priority and interface are both converted before either is stored. If one is unknown, both
  // keep the values from Reset, normal and IPV4.
  int priority = CBntMessageDictionary::ConvertToMessagePriority(value.messagePriority);
  if (priority < 0) return false;
  int type = CBntMessageDictionary::ConvertToIfTypeValue(value.ifType);
  if (type < 0) return false;
  m_MessagePriority = static_cast<BNT_MESSAGE_PRIORITY>(priority);
  // The setter is used instead of an assignment so that m_IfTypeString follows the type.
  SetIfType(static_cast<BNT_PRINTER_INTERFACE>(type));
  m_PrinterId = value.printerId;
  m_UsbRetryCount = ToInt32(value.usbRetryCount);
  m_UsbRetryInterval = ToInt32(value.usbRetryInterval);
  m_CommRetryCount = ToInt32(value.commRetryCount);
  m_CommRetryInterval = ToInt32(value.commRetryInterval);
  m_LocationId = value.locationId;
  m_NicIndex = value.nicIndex;
  return true;
}

// Needs only a valid priority and takes over the printer id; the interface and retry fields keep
// their values from Reset.
bool CBntMessage::ParseRequestScheduledExportCommand(const CBntCommandValue& value) {
  int priority = CBntMessageDictionary::ConvertToMessagePriority(value.messagePriority);
  if (priority < 0) {
    CMLOG('e', 0, "CBntMessageDictionary::ConvertToMessagePriority() failed. messagepriority=%s",
          value.messagePriority.c_str());
    return false;
  }
  m_MessagePriority = static_cast<BNT_MESSAGE_PRIORITY>(priority);
  m_PrinterId = value.printerId;
  return true;
}

bool CBntMessage::DeserializeReply(const std::string& text, CCommonXmlPxd* xml) {
  Reset();
  if (text.empty() || !xml) return false;
  std::string ret, param;
  unsigned err = 0;
  if (!xml->ParseBNTCmdRet(ret, param, Bytes(text), text.size(), &err)) return false;
  // An unknown reply text does not fail the read: the method still returns true, and the caller
  // can look at the kept content.
  SetReplyContent(ret);
  m_ReplyParam = param;
  return true;
}

bool CBntMessage::DeserializeResult(const std::string& text, CCommonXmlPxd* xml) {
  Reset();
  if (text.empty() || !xml) return false;
  std::string printerId, result;
  // Starts as true, like the default in Reset, so a result counts as the last one unless the
  // parser says otherwise.
  bool last = true, ipChanged = false;
  unsigned err = 0;
  if (!xml->ParseBNTResult(printerId, result, last, Bytes(text), text.size(), &err, &ipChanged)) return false;
  m_PrinterId = printerId;
  int value = CBntMessageDictionary::ConvertToMessageResult(result);
  // An unknown result text is taken as a failure instead of refusing the document: "success_new"
  // gives 1, but a text outside the table gives -1 and so BNT_MESSAGE_RESULT_FAILURE.
  m_MessageResult = static_cast<BNT_MESSAGE_RESULT>(value < 0 ? BNT_MESSAGE_RESULT_FAILURE : value);
  m_IsIpChanged = ipChanged;
  m_IsLastResult = last;
  return true;
}
