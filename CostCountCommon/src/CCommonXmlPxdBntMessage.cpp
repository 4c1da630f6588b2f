// CCommonXmlPxd: the documents of the background-task messages, built from the shipped templates
// and read back from received text.
#include <string>
#include <vector>

#include "CCMLibLogger.h"
#include "CStringUtils.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

using commonxmlpxd::Diag;

namespace {

// Builds the messages for background tasks by filling XML templates, and reads received bytes back
// into fields. A builder opens its template with OpenXml, sets the elements and turns the document
// into text with ConvertToXmlAndAppDataBin; a parser goes through ConvertFromXmlAndAppDataBin and
// ReadMessageElement. Both use m_pXmlDoc for the message, so handling one closes any document the
// object had open there. InitializeXmlPxd has to come first, as it binds the parser and fills the
// keyword map.
constexpr const char* kRetTemplate = "/xmls/BNTRetBase.xml";
constexpr const char* kResultTemplate = "/xmls/BNTResultBase.xml";
constexpr const char* kDetchResultTemplate = "/xmls/DetchResultBase.xml";

// These numbers have to match the rows "normal" and "high" in the keyword table.
constexpr unsigned kKeyNormal = 19;
constexpr unsigned kKeyHigh = 20;

// The outcomes of ReadMessageElement. The two failures are separate bits because they also form
// its quiet mask: 1 | 2 = 3 silences both.
constexpr int kRead = 0;
constexpr int kMissing = 1;
constexpr int kUnreadable = 2;

// The four retry elements and the system settings they are copied from.
constexpr struct {
  unsigned element;
  // A tag id of the system settings: 10 is UsbRetryCount, 11 UsbRetryInterval, 12 CommuRetryCount
  // and 13 CommuRetryInterval.
  unsigned setting;
} kRetrySettings[] = {{XMLTAG_ID_BNTCMD_USBRETRYCOUNT, 10},
                      {XMLTAG_ID_BNTCMD_USBRETRYINTERVAL, 11},
                      {XMLTAG_ID_BNTCMD_COMMURETRYCOUNT, 12},
                      {XMLTAG_ID_BNTCMD_COMMURETRYINTERVAL, 13}};

std::string Unsigned(unsigned value) { return std::to_string(value); }

}  // namespace

// Common end of the builders: the text is taken from the document first, then the root and the
// document are released whatever the outcome. The caller must not use root afterwards. The result
// is the length in bytes, or -1 if an element could not be written or the conversion failed.
int CCommonXmlPxd::FinishMessage(PNODE root, bool written, std::string* text, unsigned* err) {
  int length = written ? ConvertToXmlAndAppDataBin(text, err) : -1;
  DeleteNode(root);
  CloseXml();
  return written && length > 0 ? length : -1;
}

int CCommonXmlPxd::ConvertToXmlAndAppDataBin(std::string* text, unsigned* err) {
  unsigned local = 0;
  if (!err) err = &local;
  if (!text || !m_pXmlDoc || !m_FunctionsXmlPxd) return -1;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  *err = 0;
  long size = static_cast<long>(f.GetXMLandAppDataBin(m_pXmlDoc, nullptr, 0, err));
  // The size is returned as an int, so anything above 0x7fffffff is refused before a buffer is
  // allocated.
  if (size <= 0 || *err != 0 || size > 0x7fffffffL) return -1;
  std::vector<unsigned char> buffer(static_cast<size_t>(size) + 1, 0);
  long fetched = static_cast<long>(f.GetXMLandAppDataBin(m_pXmlDoc, buffer.data(), buffer.size(), err));
  if (fetched <= 0 || *err != 0) return -1;
  // Copies by length, so zero bytes inside the data are kept. The length is that of the second
  // call, and text stays as it was on every failure.
  text->assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(fetched));
  return static_cast<int>(fetched);
}

PNODE CCommonXmlPxd::OpenCommandDocument(std::string* text, unsigned typeKey, BNTCOMMAND_PRIORITY priority) {
  // text is only checked here, so that a builder without a destination fails before a template is
  // opened.
  if (!text || !m_FunctionsXmlPxd) return nullptr;
  PNODE root = OpenXml(getBNTCmdBase(), true);
  if (!root) return nullptr;
  // Any priority other than BNTCOMMAND_PRIORITY_HIGH is sent as "normal". If either element cannot
  // be set, the template is closed again and the caller has nothing to clean up.
  if (SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_MESSAGETYPE, m_CommandKeys[typeKey]) &&
      SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_MESSAGEPRIORITY,
                               m_CommandKeys[priority == BNTCOMMAND_PRIORITY_HIGH ? kKeyHigh : kKeyNormal]))
    return root;
  DeleteNode(root);
  CloseXml();
  return nullptr;
}

int CCommonXmlPxd::CreateBNTGetCommand(std::string* text, BNTCOMMAND_PRIORITY priority, CCommonPrinterInfo& info,
                                       unsigned processId) {
  return CreateBNTCommand(text, info, BNTCOMMAND_TYPE_GET, priority, false, processId);
}

int CCommonXmlPxd::CreateBNTScheduledExportCommand(std::string* text, BNTCOMMAND_PRIORITY priority,
                                                   CCommonPrinterInfo& info, unsigned processId) {
  return CreateBNTCommand(text, info, BNTCOMMAND_TYPE_SCHEDULED_EXPORT, priority, false, processId);
}

// An empty printer record is enough, because CreateBNTCommand reads it only for the get and
// scheduled-export types.
int CCommonXmlPxd::CreateBNTEndCommand(std::string* text, unsigned processId) {
  CCommonPrinterInfo none;
  return CreateBNTCommand(text, none, BNTCOMMAND_TYPE_END, BNTCOMMAND_PRIORITY_NORMAL, false, processId);
}

int CCommonXmlPxd::CreateBNTCommand(std::string* text, CCommonPrinterInfo& info, BNTCOMMAND_TYPE type,
                                    BNTCOMMAND_PRIORITY priority, bool, unsigned processId) {
  // The key selects the keyword for the message type: 1 is "get", 2 is "end" and 21 is
  // "ScheduledExport". Request types are refused here and go through CreateBNTRequestCommand.
  unsigned key = 0;
  switch (type) {
    case BNTCOMMAND_TYPE_GET: key = 1; break;
    case BNTCOMMAND_TYPE_END: key = 2; break;
    case BNTCOMMAND_TYPE_SCHEDULED_EXPORT: key = 21; break;
    default: return -1;
  }
  PNODE root = OpenCommandDocument(text, key, priority);
  if (!root) return -1;
  unsigned err = 0;
  bool ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_PROCESSID, Unsigned(processId));
  // An end command addresses no printer, so these elements keep what the template holds.
  if (type == BNTCOMMAND_TYPE_GET || type == BNTCOMMAND_TYPE_SCHEDULED_EXPORT) {
    std::string serial, portType, port, auth;
    info.GetSerialNumber(&serial);
    info.GetPortType(&portType);
    info.GetPortNumber(&port);
    info.GetAuthInfo(&auth);
    // The call stands before "&& ok", so the remaining elements are still set after one has
    // failed. The failure is kept in ok, and FinishMessage then returns -1 without producing text.
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_PRINTERID, serial) && ok;
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_IFTYPE, portType) && ok;
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_ADDRESS, port) && ok;
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_PASSWORD, auth) && ok;
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_LOCATIONID, Unsigned(info.GetLocationId())) && ok;
    ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_NICINDEX, std::to_string(info.GetNicIndex())) && ok;
  }
  // The retry values come from the system settings and not from the caller, and they are written
  // for every type, the end command included.
  for (const auto& r : kRetrySettings) ok = SetElementBySysComSettingValue(root, r.element, r.setting) && ok;
  return FinishMessage(root, ok, text, &err);
}

int CCommonXmlPxd::CreateBNTRequestCommand(std::string* text, BNTCOMMAND_TYPE type, BNTCOMMAND_PRIORITY priority,
                                           bool replyRequired, unsigned processId, const char* eventName) {
  unsigned key = 0;
  switch (type) {
    case BNTCOMMAND_TYPE_REQUEST_RESULT: key = 17; break;
    case BNTCOMMAND_TYPE_REQUEST_END: key = 16; break;
    case BNTCOMMAND_TYPE_REQUEST_START: key = 15; break;
    default: return -1;
  }
  PNODE root = OpenCommandDocument(text, key, priority);
  if (!root) return -1;
  unsigned err = 0;
  // ParseBNTCommand takes only the number 1 as true, so this pair of values has to stay in step
  // with it.
  bool ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_ISREPLY, replyRequired ? "1" : "0");
  ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_PROCESSID, Unsigned(processId)) && ok;
  // A request concerns no single printer. The elements are emptied but not removed, because
  // ParseBNTCommand fails when one of them is missing.
  for (unsigned tag : {XMLTAG_ID_BNTCMD_PRINTERID, XMLTAG_ID_BNTCMD_IFTYPE, XMLTAG_ID_BNTCMD_ADDRESS,
                       XMLTAG_ID_BNTCMD_PASSWORD, XMLTAG_ID_BNTCMD_LOCATIONID, XMLTAG_ID_BNTCMD_NICINDEX})
    ok = SetElementBySettingValue(root, tag, "") && ok;
  for (const auto& r : kRetrySettings) ok = SetElementBySysComSettingValue(root, r.element, r.setting) && ok;
  ok = SetElementBySettingValue(root, XMLTAG_ID_BNTCMD_EVENTNAME, eventName ? eventName : "") && ok;
  return FinishMessage(root, ok, text, &err);
}

// Answers a received command with "ok", "ngcmd" or "ngqueue" and a free parameter text, which
// ParseBNTCmdRet reads back. An unsupported type is refused before any document is opened, so the
// current one stays as it is.
int CCommonXmlPxd::CreateBNTRetCommand(std::string* text, BNTCMDRET_TYPE type, std::string param) {
  unsigned key = 0;
  switch (type) {
    case BNTCMDRET_TYPE_OK: key = 3; break;
    case BNTCMDRET_TYPE_NGCMD: key = 4; break;
    case BNTCMDRET_TYPE_NGQUEUE: key = 5; break;
    default: return -1;
  }
  if (!text || !m_FunctionsXmlPxd) return -1;
  PNODE root = OpenXml(kRetTemplate, true);
  if (!root) return -1;
  unsigned err = 0;
  bool ok = SetElementBySettingValue(root, XMLTAG_ID_BNTACK_RET, m_CommandKeys[key]) &&
            SetElementBySettingValue(root, XMLTAG_ID_BNTACK_PARAM, param);
  return FinishMessage(root, ok, text, &err);
}

int CCommonXmlPxd::CreateResultCommand(std::string* text, const CCommonPrinterInfo& info, unsigned result, bool last,
                                       bool withPrinter, bool ipChanged) {
  if (!text || !m_FunctionsXmlPxd) return -1;
  // withPrinter selects the template and also decides whether the printer id and the
  // address-change flag are written.
  PNODE root = OpenXml(withPrinter ? kResultTemplate : kDetchResultTemplate, true);
  if (!root) return -1;
  unsigned err = 0;
  if (withPrinter) {
    std::string printerId;
    // The printer id of a result is the MAC address, whereas a get command puts the serial number
    // in its printerid element. The two texts cannot be compared directly.
    info.GetMacAddress(&printerId);
    if (!SetElementBySettingValue(root, XMLTAG_ID_BNTRES_PRINTERID, printerId))
      return FinishMessage(root, false, text, &err);
    // A failure here is only logged and the message is still built, in line with ParseBNTResult,
    // which accepts a result without this element.
    if (!SetElementBySettingValue(root, XMLTAG_ID_BNTRES_IPCHANGED, ipChanged ? "yes" : "no"))
      CMLOG('e', 0, "SetElementBySettingValue(XMLTAG_ID_BNTRES_IPCHANGED) failed.");
  }
  // Indexed by result, so the order is part of the interface: 0 gives key 6 "success_none", 2
  // gives 8 "failure" and 5 gives 23 "lock_timeout".
  static constexpr unsigned kResultKeys[] = {6, 7, 8, 9, 22, 23, 24};
  // Stays in force for a result outside the table: 7 is logged and sent as "failure", so the
  // receiver still gets an answer.
  unsigned key = 8;
  if (result < std::size(kResultKeys)) {
    key = kResultKeys[result];
  } else {
    CMLOG('e', 0, "in_MessageType is invalid value. in_MessageType[%u]", result);
  }
  bool ok = true;
  if (!SetElementBySettingValue(root, XMLTAG_ID_BNTRES_RESULT, m_CommandKeys[key])) {
    CMLOG('e', 0, "SetElementBySettingValue(XMLTAG_ID_BNTRES_RESULT) failed.");
    ok = false;
  } else if (!SetElementBySettingValue(root, XMLTAG_ID_BNTRES_LAST, last ? "1" : "0")) {
    CMLOG('e', 0, "SetElementBySettingValue(XMLTAG_ID_BNTRES_LAST) failed.");
    ok = false;
  }
  if (!ok) return FinishMessage(root, false, text, &err);
  // Spelled out in place of FinishMessage so that a failed conversion can be logged with its size
  // and error code before the document is closed.
  int length = ConvertToXmlAndAppDataBin(text, &err);
  if (length <= 0) CMLOG('e', err, "ConvertToXmlAndAppDataBin() failed. dataSize[%d]", length);
  DeleteNode(root);
  CloseXml();
  return length > 0 ? length : -1;
}

// ---- reading ------------------------------------------------------------------------------------

PNODE CCommonXmlPxd::ConvertFromXmlAndAppDataBin(const unsigned char* bytes, unsigned long length, unsigned* err) {
  if (!bytes || length == 0 || !err || !m_FunctionsXmlPxd) return nullptr;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  *err = 0;
  void* doc = f.CreateDocByBin(bytes, length, 0, err);
  if (!doc || *err != 0) {
    if (doc) f.DeleteDoc(doc);
    return nullptr;
  }
  PNODE root = f.GetDocumentElement(doc, err);
  if (!root || *err != 0) {
    DeleteNode(root);
    f.DeleteDoc(doc);
    return nullptr;
  }
  // The previous document is closed only once the new one has been parsed and has a root, so
  // unreadable input leaves it in place. From here on the object owns doc, while the caller owns
  // the returned root.
  CloseXml();
  m_pXmlDoc = doc;
  return root;
}

int CCommonXmlPxd::ReadMessageElement(PNODE root, COMMONXMLPXD_XMLTAG_ID id, const char* constant,
                                      const char* operation, int quiet, std::string* value, unsigned* err) {
  // Looks only among the direct children of root. quiet suppresses the diagnostic text for the
  // chosen failures but does not change the returned code, and value is written only for kRead. An
  // element with empty text counts as read.
  PNODE element = SearchParentElement(root, id, err);
  if (!element) {
    if (!(quiet & kMissing)) Diag("%s ERROR: SearchParentElement(%s)\n", operation, constant);
    return kMissing;
  }
  CCommonXmlPxdElementData data;
  bool read = GetElementData(element, &data, err);
  DeleteNode(element);
  if (!read) {
    if (!(quiet & kUnreadable)) Diag("%s ERROR: GetElementData(%s) errcode = %u\n", operation, constant, *err);
    return kUnreadable;
  }
  *value = data.valueList.front();
  return kRead;
}

// Supplies two arguments at once, the id and its spelling as text, so that the logged name cannot
// drift from the id that was searched.
#define MESSAGE_ELEMENT(id) id, #id

// Reads the elements in table order into value and returns false at the first one it cannot
// accept. By then the earlier fields have already been changed, so value is to be used only after
// true.
bool CCommonXmlPxd::ParseBNTCommand(CBntCommandValue& value, const unsigned char* bytes, unsigned long length,
                                    unsigned* err) {
  static constexpr const char* kOperation = "CCommonXmlPxd::ParseBNTCommand()";
  unsigned local = 0;
  if (!err) err = &local;
  PNODE root = ConvertFromXmlAndAppDataBin(bytes, length, err);
  if (!root) {
    Diag("%s ERROR: ConvertFromXmlAndAppDataBin()\n", kOperation);
    return false;
  }
  // Held as text at first and converted after the loop, so these three fields of value change only
  // when the whole message was accepted.
  std::string isReply, locationId, nicIndex;
  const struct {
    COMMONXMLPXD_XMLTAG_ID id;
    const char* constant;
    std::string* target;
    int quiet;
  } fields[] = {
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_MESSAGETYPE), &value.messageType, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_MESSAGEPRIORITY), &value.messagePriority, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_PROCESSID), &value.processId, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_ISREPLY), &isReply, kMissing},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_PRINTERID), &value.printerId, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_IFTYPE), &value.ifType, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_ADDRESS), &value.address, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_PASSWORD), &value.password, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_LOCATIONID), &locationId, kMissing},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_NICINDEX), &nicIndex, kMissing},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_USBRETRYCOUNT), &value.usbRetryCount, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_USBRETRYINTERVAL), &value.usbRetryInterval, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_COMMURETRYCOUNT), &value.commRetryCount, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_COMMURETRYINTERVAL), &value.commRetryInterval, 0},
      {MESSAGE_ELEMENT(XMLTAG_ID_BNTCMD_EVENTNAME), &value.eventName, kMissing | kUnreadable},
  };
  bool ok = true;
  for (const auto& field : fields) {
    std::string text;
    int rc = ReadMessageElement(root, field.id, field.constant, kOperation, field.quiet, &text, err);
    // The one tolerated failure: a retry interval that is present but unreadable is left empty and
    // reading goes on. If it is missing, the message is still rejected.
    if (rc == kUnreadable && field.id == XMLTAG_ID_BNTCMD_COMMURETRYINTERVAL) {
      field.target->clear();
      continue;
    }
    // quiet plays no part here: a missing isreply or event name is not reported by
    // ReadMessageElement, yet it makes the whole parse fail.
    if (rc != kRead) {
      ok = false;
      break;
    }
    *field.target = text;
  }
  DeleteNode(root);
  CloseXml();
  if (!ok) return false;
  value.isReply = commonxmlpxd::ToInt(isReply) == 1;
  value.locationId = static_cast<uint32_t>(commonxmlpxd::ToLong(locationId));
  value.nicIndex = commonxmlpxd::ToInt(nicIndex);
  return true;
}

// Both elements have to be present, though their texts may be empty. param is read only after ret,
// so a false return can leave ret changed and param untouched.
bool CCommonXmlPxd::ParseBNTCmdRet(std::string& ret, std::string& param, const unsigned char* bytes,
                                   unsigned long length, unsigned* err) {
  static constexpr const char* kOperation = "CCommonXmlPxd::ParseBNTCmdRet()";
  unsigned local = 0;
  if (!err) err = &local;
  PNODE root = ConvertFromXmlAndAppDataBin(bytes, length, err);
  if (!root) {
    Diag("%s ERROR: ConvertFromXmlAndAppDataBin()\n", kOperation);
    return false;
  }
  bool ok = ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTACK_RET), kOperation, 0, &ret, err) == kRead &&
            ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTACK_PARAM), kOperation, 0, &param, err) == kRead;
  DeleteNode(root);
  CloseXml();
  return ok;
}

// Requires the printer id, the result and the last flag, and treats the address-change flag as
// optional. last and *ipChanged are written only after the three required elements were read;
// printerId and result may already have changed when false is returned.
bool CCommonXmlPxd::ParseBNTResult(std::string& printerId, std::string& result, bool& last,
                                   const unsigned char* bytes, unsigned long length, unsigned* err,
                                   bool* ipChanged) {
  static constexpr const char* kOperation = "CCommonXmlPxd::ParseBNTResult()";
  unsigned local = 0;
  if (!err) err = &local;
  PNODE root = ConvertFromXmlAndAppDataBin(bytes, length, err);
  if (!root) {
    Diag("%s ERROR: ConvertFromXmlAndAppDataBin()\n", kOperation);
    return false;
  }
  std::string lastText;
  bool ok =
      ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTRES_PRINTERID), kOperation, 0, &printerId, err) ==
          kRead &&
      ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTRES_RESULT), kOperation, 0, &result, err) == kRead &&
      ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTRES_LAST), kOperation, 0, &lastText, err) == kRead;
  // Any number other than 0 means last, unlike the reply flag of a command, which has to be
  // exactly 1.
  if (ok) last = commonxmlpxd::ToInt(lastText) != 0;
  if (ok && ipChanged) {
    std::string text;
    // Both diagnostics are silenced because the two failures are written to the log below instead.
    // Neither changes ok: the flag becomes false and the message is still accepted, so err can
    // hold a code although true is returned.
    int rc = ReadMessageElement(root, MESSAGE_ELEMENT(XMLTAG_ID_BNTRES_IPCHANGED), kOperation,
                                kMissing | kUnreadable, &text, err);
    *ipChanged = rc == kRead && CStringUtils::IsEqualNoCase(text, "yes");
    if (rc == kMissing)
      CMLOG('e', *err, "CCommonXmlPxd::ParseBNTResult() ERROR: SearchParentElement(XMLTAG_ID_BNTRES_IPCHANGED)");
    if (rc == kUnreadable)
      CMLOG('e', *err, "CCommonXmlPxd::ParseBNTResult() ERROR: GetElementData(XMLTAG_ID_BNTRES_IPCHANGED)");
  }
  DeleteNode(root);
  CloseXml();
  return ok;
}

#undef MESSAGE_ELEMENT
