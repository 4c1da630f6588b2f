// CCommonXmlPxd: life cycle, parser binding, tag table and the generic access operations.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "CCMLibLogger.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

using commonxmlpxd::Diag;

namespace {

// Binds an XML parser library at run time and offers the shared steps for opening, walking,
// reading and saving documents through it. InitializeXmlPxd has to succeed first: it loads the
// library, fills the function table used by the other operations and builds the maps of tag names
// and command keywords. OpenXml yields a root handle, the search methods move on from it by tag
// id, and GetElementData and GetElements turn nodes into records. m_pXmlDoc holds the document the
// object itself owns until CloseXml or FinishXmlPxd. Node handles belong to whoever receives them
// and are given back through DeleteNode.
struct TagEntry {
  COMMONXMLPXD_XMLTAG_ID id;
  const char* name;
};

// Every element and attribute name of every file the class handles; 25 has no element.
constexpr TagEntry kTags[] = {
    {1, "cmsystem"}, {2, "CMServiceName"}, {3, "BaseCycle"}, {4, "BntPipeNameAppIn"}, {5, "BntPipeNameAppOut"},
    {6, "BntPipeNameCMSIn"}, {7, "BntPipeNameCMSOut"}, {8, "MaxDetch"}, {9, "DefaultPrinterCycle"},
    {10, "UsbRetryCount"}, {11, "UsbRetryInterval"}, {12, "CommuRetryCount"}, {13, "CommuRetryInterval"},
    {14, "CheckCMSInterval"}, {15, "CheckJobLogErrInterval"}, {16, "PrinterListPath"}, {17, "PrinterCapsPath"},
    {18, "JobLogDBSettingPath"}, {19, "ActionLogPath"}, {20, "ActionLogPathRegident"}, {21, "GetErrJobLogPath"},
    {22, "LastGetLogPath"}, {23, "CostSettingPath"}, {24, "UserSettingPath"}, {26, "CancelInterval"},
    {27, "SearchTimeOut"}, {28, "SearchTTL"}, {29, "ActionLogLevel"}, {30, "GetErrJobLogLevel"},
    {31, "ScheduleSettingPath"}, {32, "ScheduledExportLogPath"},
    // printer list
    {33, "mngprinter"}, {34, "app_info"}, {35, "printer_list"}, {36, "printer"}, {37, "name"}, {38, "model_name"},
    {39, "serial_number"}, {40, "mac_address"}, {41, "port"}, {42, "support_zeph_service"}, {43, "friendly_name"},
    {44, "auth_info"}, {45, "additional_info"}, {46, "cycle_time"}, {47, "cycle_acquisition"},
    {48, "regist_printer"},
    // printer capabilities
    {49, "printercaps"}, {50, "InkList"}, {51, "Ink"}, {52, "InkID"}, {53, "InkColor"}, {54, "InkTank"},
    {55, "MediaTypeList"}, {56, "MediaType"}, {57, "MediaTypeID"}, {58, "MediaTypeName"}, {59, "MediaSizeList"},
    {60, "MediaSize"}, {61, "MediaSizeID"}, {62, "MediaSizeName"}, {63, "DispUnknownJoblog"},
    // unit costs
    {64, "mngprinter"}, {65, "InkList"}, {66, "Ink"}, {67, "InkID"}, {68, "InkCost"}, {69, "rsv"},
    {70, "MediaList"}, {71, "Media"}, {72, "MediaTypeID"}, {73, "MediaSizeID"}, {74, "MediaSizeW"},
    {75, "MediaSizeL"}, {76, "MediaNum"}, {77, "MediaCost"}, {78, "rsv"}, {79, "ExtraList"}, {80, "Extra"},
    {81, "ExtraID"}, {82, "ExtraName"}, {83, "ExtraCost"}, {84, "ExtraCalc"}, {85, "ExtraHiddenNumber"},
    // user settings
    {86, "CMUserSetting"}, {87, "date"}, {88, "currency"}, {89, "separator"}, {90, "decimalPoint"},
    {91, "inkUnit"}, {92, "paperWidth"}, {93, "paperLength"}, {94, "squareUnit"}, {95, "onePageJobNumber"},
    {96, "spanDate"}, {97, "startDate"}, {98, "jobCostListSetting"}, {99, "jobCostSetting"}, {100, "language"},
    {101, "FilterCondition"}, {102, "printerList"}, {103, "printer"}, {104, "spanList"}, {105, "span"},
    {106, "otherList"}, {107, "other"},
    // database setting
    {108, "joblogdbsetting"}, {109, "joblogdb_path"}, {110, "joblogdb_volume"},
    // background-task messages and start data
    {111, "bntstart"}, {112, "bntinfo"}, {113, "detch_path"}, {114, "communame_cms"}, {115, "communame_cma"},
    {116, "communame_detch"}, {117, "detch_max"}, {118, "execlog_path"}, {119, "execlog_level"},
    {120, "detchinfo"}, {121, "rizaJoblog_path"}, {122, "joblogdb_path"}, {123, "joblogdb_volume"},
    {124, "printerlog_path"}, {125, "lastgetlog_path"}, {126, "bntcmd"}, {127, "massagetype"},
    {128, "massagepriority"}, {129, "isreply"}, {130, "processid"}, {131, "printerid"}, {132, "iftype"},
    {133, "address"}, {134, "password"}, {135, "location_id"}, {136, "nic_index"}, {137, "usbretry_count"},
    {138, "usbretry_interval"}, {139, "commuretry_count"}, {140, "commuretry_interval"}, {141, "event_name"},
    {142, "bntcmdret"}, {143, "ret"}, {144, "param"}, {145, "bntresult"}, {146, "printerid"}, {147, "result"},
    {148, "last"}, {149, "ip_changed"}, {150, "detchcmd"}, {151, "detchinfo"}, {152, "rizaJoblog_path"},
    {153, "joblogdb_path"}, {154, "joblogdb_volume"}, {155, "printerlog_path"}, {156, "lastgetlog_path"},
    {157, "cmd"}, {158, "printerid"}, {159, "iftype"}, {160, "address"}, {161, "password"}, {162, "location_id"},
    {163, "nic_index"}, {164, "usbretry_count"}, {165, "usbretry_interval"}, {166, "commuretry_count"},
    {167, "commuretry_interval"}, {168, "detchresult"}, {169, "result"},
    // scheduled export
    {170, "scheduledexportsetting"}, {171, "cycle"}, {172, "day"}, {173, "deep_recovery"},
    {174, "destination_dirpath"}, {175, "update_time"}, {176, "language"}, {177, "costsetting_dirpath"},
    {178, "scheduledexportlog"}, {179, "log"}, {180, "execution_time"}, {181, "err_code"}, {182, "file_path"},
    {183, "cycle"}, {184, "day"}, {185, "start_time"}, {186, "end_time"}, {187, "printer_id"},
    // attributes
    {188, "ATTRIBUTETOP"}, {189, "version"}, {190, "lang"}, {191, "type"}, {192, "key"}, {193, "id"},
    {194, "name"}, {195, "visible"}, {196, "from"}, {197, "to"}, {198, "select"}, {199, "location_id"},
    {200, "nic_index"}, {201, "tracking_name"}, {202, "host_name"},
};
// The count catches a lost or added row, but not a repeated id: the map is filled with emplace,
// which keeps the first row for an id and drops the later one.
static_assert(std::size(kTags) == 201, "ids 1 to 202 without 25");

// Ids whose element GetNextNode enters through its first child; any other id makes it go on to the
// next sibling, so the children are skipped. A walk by name tests the lowest id of that name:
// InkList is looked up as 50, which is listed, although 65 is not.
constexpr COMMONXMLPXD_XMLTAG_ID kContainers[] = {1,  33, 35, 36, 49, 50,  51,  55,  56,  59,  60,
                                                  64, 66, 71, 80, 86, 98,  101, 102, 104, 106, 108,
                                                  111, 112, 120, 126, 142, 145, 150, 151, 157, 168};

// Ties a number to the keyword written into messages. The message builders pick keywords by these
// numbers, so renumbering a row changes what they send; 14 has no keyword.
struct CommandKey {
  unsigned id;
  const char* keyword;
};
constexpr CommandKey kCommandKeys[] = {
    {1, "get"},          {2, "end"},          {3, "ok"},       {4, "ngcmd"},          {5, "ngqueue"},
    {6, "success_none"}, {7, "success_new"},  {8, "failure"},  {9, "unexecute"},      {10, "usb"},
    {11, "ipv4"},        {12, "ipv6"},        {13, "bonjour"}, {15, "ReqSatrt"},      {16, "ReqEnd"},
    {17, "ReqResult"},   {18, "ReqCancel"},   {19, "normal"},  {20, "high"},          {21, "ScheduledExport"},
    {22, "failure_incomp"}, {23, "lock_timeout"}, {24, "lock_timeout_incomp"},
};

}  // namespace

CCommonXmlPxd::CCommonXmlPxd() = default;

// Goes through FinishXmlPxd so that an open document is deleted while the parser library is still
// loaded.
CCommonXmlPxd::~CCommonXmlPxd() { FinishXmlPxd(); }

// ---- life cycle ---------------------------------------------------------------------------------

bool CCommonXmlPxd::InitializeXmlPxd(const std::string& systemSettingPath, const std::string& installPath,
                                     const std::string& xmlParserPath, bool underInstallPath) {
  if (systemSettingPath.empty()) return false;
  // Stored before the remaining checks, so a call that fails further down has still replaced the
  // path.
  m_SystemSettingPath = systemSettingPath;
  // A loaded module or an existing function table means the object is already initialised;
  // FinishXmlPxd has to run before it can be bound again.
  if (installPath.empty() || m_hXmlPxdModule || m_FunctionsXmlPxd) return false;
  // The two parts are joined without a separator, so under the install path xmlParserPath has to
  // bring its own leading slash.
  std::string path = underInstallPath ? installPath + xmlParserPath : xmlParserPath;
  m_hXmlPxdModule = LoadLibrary(path.c_str());
  if (!m_hXmlPxdModule) return false;
  // No cleanup is needed here: on failure LoadAPIsXmlPxd has already dropped the table and
  // unloaded the library, so initialisation can be tried again.
  if (!LoadAPIsXmlPxd()) return false;
  // The maps do not depend on the library and FinishXmlPxd leaves them filled, so a later
  // initialisation finds them ready.
  if (m_XmlTagIDs.empty()) CreateMapSystemCommonSettingTags();
  if (m_CommandKeys.empty()) CreateMapCommandKeys();
  return true;
}

// Looks up each parser function by name and writes its address into the matching member of a
// zeroed table. The result is either a complete table or none at all, which is why the other
// methods test only m_FunctionsXmlPxd and not the single entries.
bool CCommonXmlPxd::LoadAPIsXmlPxd() {
  auto list = std::make_shared<XMLPXD_FUNCLIST>();
  std::memset(list.get(), 0, sizeof(XMLPXD_FUNCLIST));
  m_FunctionsXmlPxd = list;
  XMLPXD_FUNCLIST* f = list.get();
  // slot is the address of a function pointer member in the table, kept as void* because the
  // members have different signatures. logged selects the entries whose absence is written to the
  // log.
  struct Binding {
    const char* name;
    void* slot;
    bool logged;
  };
  const Binding bindings[] = {
      {"CreateDocByBin", &f->CreateDocByBin, false},
      {"CreateDocByFile", &f->CreateDocByFile, false},
      {"DeleteDoc", &f->DeleteDoc, false},
      {"GetXMLandAppDataBin", &f->GetXMLandAppDataBin, false},
      {"Save", &f->Save, false},
      {"DeleteNode", &f->DeleteNode, false},
      {"GetDocumentElement", &f->GetDocumentElement, false},
      {"CreateElement", &f->CreateElement, false},
      {"CreateElementWithValue", &f->CreateElementWithValue, false},
      {"GetElementsByElementName", &f->GetElementsByElementName, false},
      {"GetAllChildElements", &f->GetAllChildElements, false},
      {"GetFirstChild", &f->GetFirstChild, false},
      {"GetNextSibling", &f->GetNextSibling, false},
      {"GetParentNode", &f->GetParentNode, false},
      {"GetElementName", &f->GetElementName, false},
      {"SetElementValue", &f->SetElementValue, false},
      {"GetElementText", &f->GetElementText, false},
      {"GetAttributes", &f->GetAttributes, false},
      {"GetAttributeName", &f->GetAttributeName, false},
      {"GetAttributeValue", &f->GetAttributeValue, false},
      {"SetAttribute", &f->SetAttribute, false},
      {"SelectNodesInElement", &f->SelectNodesInElement, true},
      {"CreateNewDoc", &f->CreateNewDoc, true},
      {"RemoveElement", &f->RemoveElement, true},
  };
  for (const Binding& b : bindings) {
    void* address = GetProcAddress(m_hXmlPxdModule, b.name);
    if (!address) {
      if (b.logged) CMLOG('e', GetLastError(), "CCommonXmlPxd::LoadAPIsXmlPxd() ERROR: %s", b.name);
      // All or nothing: no operation may reach an empty slot.
      m_FunctionsXmlPxd.reset();
      FreeLibrary(m_hXmlPxdModule);
      m_hXmlPxdModule = nullptr;
      return false;
    }
    // Copying the bytes avoids a direct cast from an object pointer to a function pointer. It
    // relies on both having the same size.
    std::memcpy(b.slot, &address, sizeof address);
  }
  return true;
}

// The order matters: the document is deleted through the function table, and the table points into
// the library, so the library goes last. Each step clears its member, so a second call, such as
// the one from the destructor, does nothing.
void CCommonXmlPxd::FinishXmlPxd() {
  if (m_FunctionsXmlPxd) {
    if (m_pXmlDoc) {
      m_FunctionsXmlPxd->DeleteDoc(m_pXmlDoc);
      m_pXmlDoc = nullptr;
      m_pCurrentRoot = nullptr;
    }
    m_FunctionsXmlPxd.reset();
  }
  if (m_hXmlPxdModule) {
    FreeLibrary(m_hXmlPxdModule);
    m_hXmlPxdModule = nullptr;
  }
}

// The leading slash is needed because OpenXml appends this name directly to the resources folder.
std::string CCommonXmlPxd::getBNTCmdBase() { return "/xmls/BNTCmdBase.xml"; }

// ---- documents ----------------------------------------------------------------------------------

PNODE CCommonXmlPxd::OpenXml(const std::string& name, bool fromResources) {
  if (name.empty() || !m_FunctionsXmlPxd) return nullptr;
  std::string path = name;
  if (fromResources) {
    std::string resources = GetPluginResourcesPath();
    // Without the resources folder the name alone would point at the file-system root.
    if (resources.empty()) return nullptr;
    path = resources + name;
  }
  // The object owns one document at a time. The old one is closed only after the new path is
  // settled, so an empty name or a missing resources folder leaves it open.
  CloseXml();
  unsigned err = 0;
  void* doc = m_FunctionsXmlPxd->CreateDocByFile(path.c_str(), &err);
  // The parser can report an error and still return a document, so the pointer and the code are
  // both checked and such a document is deleted.
  if (!doc || err != 0) {
    if (doc) m_FunctionsXmlPxd->DeleteDoc(doc);
    return nullptr;
  }
  // Stored before the root is fetched, so that CloseXml in the failure branch below deletes this
  // document.
  m_pXmlDoc = doc;
  PNODE root = m_FunctionsXmlPxd->GetDocumentElement(doc, &err);
  if (!root || err != 0) {
    DeleteNode(root);
    CloseXml();
    return nullptr;
  }
  // The caller gives the root back with DeleteNode; the document stays in m_pXmlDoc until
  // CloseXml.
  return root;
}

// Unlike the other overload, this one hands the document to the caller and leaves m_pXmlDoc alone,
// so a second file can be open beside the object's own. The caller ends it with
// CloseXml(document). *document is written only on success.
PNODE CCommonXmlPxd::OpenXml(const std::string& path, void** document) {
  if (!m_FunctionsXmlPxd || path.empty() || !document) return nullptr;
  unsigned err = 0;
  void* doc = m_FunctionsXmlPxd->CreateDocByFile(path.c_str(), &err);
  if (!doc || err != 0) {
    if (doc) m_FunctionsXmlPxd->DeleteDoc(doc);
    return nullptr;
  }
  PNODE root = m_FunctionsXmlPxd->GetDocumentElement(doc, &err);
  if (!root || err != 0) {
    DeleteNode(root);
    m_FunctionsXmlPxd->DeleteDoc(doc);
    return nullptr;
  }
  *document = doc;
  // Only a reference for later use: the caller owns the handle, and both CloseXml overloads forget
  // it without releasing it.
  m_pCurrentRoot = root;
  return root;
}

// Closes the object's own document. Root and node handles taken from it have to be released before
// this call, as the callers here do.
void CCommonXmlPxd::CloseXml() {
  if (m_pXmlDoc && m_FunctionsXmlPxd) m_FunctionsXmlPxd->DeleteDoc(m_pXmlDoc);
  m_pXmlDoc = nullptr;
  m_pCurrentRoot = nullptr;
}

// Ends a document opened by the overload with the document parameter. m_pXmlDoc is untouched,
// while m_pCurrentRoot is cleared whichever document is passed, even null.
void CCommonXmlPxd::CloseXml(void* document) {
  if (document && m_FunctionsXmlPxd) m_FunctionsXmlPxd->DeleteDoc(document);
  m_pCurrentRoot = nullptr;
}

// Releases a handle, not the element behind it: the walks below call it on nodes they have passed
// and go on in the same tree. Null is accepted, so failure branches can pass whatever they hold.
void CCommonXmlPxd::DeleteNode(PNODE handle) {
  if (handle && m_FunctionsXmlPxd) m_FunctionsXmlPxd->DeleteNode(handle);
}

// ---- tag ids ------------------------------------------------------------------------------------

void CCommonXmlPxd::CreateMapSystemCommonSettingTags() {
  if (!m_XmlTagIDs.empty()) return;
  for (const TagEntry& t : kTags) m_XmlTagIDs.emplace(t.id, t.name);
}

void CCommonXmlPxd::CreateMapCommandKeys() {
  if (!m_CommandKeys.empty()) return;
  for (const CommandKey& k : kCommandKeys) m_CommandKeys.emplace(k.id, k.keyword);
}

// The pointer refers to the string inside the map and is valid as long as that entry exists. The
// result is null for 0, 25, ids above 202, and every id before the map is filled.
const std::string* CCommonXmlPxd::TagName(COMMONXMLPXD_XMLTAG_ID id) const {
  auto it = m_XmlTagIDs.find(id);
  return it == m_XmlTagIDs.end() ? nullptr : &it->second;
}

bool CCommonXmlPxd::IsContainer(COMMONXMLPXD_XMLTAG_ID id) const {
  return std::find(std::begin(kContainers), std::end(kContainers), id) != std::end(kContainers);
}

// Scans the map in ascending id order, attribute ids included, so a shared name yields its lowest
// id. "printer" gives 36, and with second set it gives 103; a name that occurs once gives 0 with
// second set. A third id of the same name, such as 158 for "printerid", cannot be reached this
// way.
COMMONXMLPXD_XMLTAG_ID CCommonXmlPxd::GetElementID(const std::string& name, bool second) const {
  bool seen = false;
  for (const auto& [id, tagName] : m_XmlTagIDs) {
    if (tagName != name) continue;
    if (!second || seen) return id;
    seen = true;
  }
  return 0;
}

// Starting at the attribute range keeps element ids out: "name" yields 194 here, while
// GetElementID yields 37. An unknown attribute gives 0.
COMMONXMLPXD_XMLTAG_ID CCommonXmlPxd::GetAttributeID(const std::string& name) const {
  for (auto it = m_XmlTagIDs.lower_bound(XMLTAG_ID_ATTR_TOP); it != m_XmlTagIDs.end(); ++it) {
    if (it->second == name) return it->first;
  }
  return 0;
}

// The result is a number and not a plain flag: 99 gives 3, 105 and 107 give 2, the ids in the
// first group give 1 and all others 0.
int CCommonXmlPxd::hasAttribute(COMMONXMLPXD_XMLTAG_ID id) const {
  switch (id) {
    case 1: case 33: case 34: case 37: case 41: case 49: case 53: case 58: case 62: case 82: case 103:
      return 1;
    case 99:
      return 3;
    case 105: case 107:
      return 2;
    default:
      return 0;
  }
}

// ---- reading texts ------------------------------------------------------------------------------

bool CCommonXmlPxd::ReadText(XMLPXD_GetElementName getter, const void* node, std::string* out, unsigned* err) {
  unsigned e = 0;
  // The first call passes no buffer and only asks for the length; the second fills a buffer of
  // that size plus one byte for the terminator. The getter is a parameter because element names,
  // element texts and attributes are all read in this way.
  long length = static_cast<long>(getter(node, nullptr, 0, &e));
  if (e != 0 || length < 0) {
    // A negative length without an error code is still a failure, so a code other than the
    // parser's own zero is put in its place.
    if (err) *err = e ? e : COMMONXMLPXD_ERR_UNKNOWN_TAG;
    return false;
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  getter(node, buffer.data(), buffer.size(), &e);
  if (e != 0) {
    if (err) *err = e;
    return false;
  }
  // Copies up to the first zero byte. A length of 0 is a success and yields an empty string.
  out->assign(buffer.data());
  if (err) *err = 0;
  return true;
}

// Stricter than ReadText: an empty text is valid content, but an element without a name cannot be
// matched with a tag and counts as an error.
bool CCommonXmlPxd::ReadName(PNODE node, std::string* name, unsigned* err) {
  if (!ReadText(m_FunctionsXmlPxd->GetElementName, node, name, err)) return false;
  if (name->empty()) {
    if (err) *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
    return false;
  }
  return true;
}

// ---- walking and searching ----------------------------------------------------------------------

PNODE CCommonXmlPxd::GetNextNode(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err) {
  // Takes one step of a walk: into the first child for a container id, otherwise to the next
  // sibling, and after the last sibling to the one following the parent. From the last child of
  // one Ink it thus reaches the next Ink. The given handle stays with the caller and the returned
  // one is new, so both have to be released.
  unsigned local = 0;
  if (!err) err = &local;
  if (!node || !m_FunctionsXmlPxd) return nullptr;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  if (id == XMLTAG_ID_SEARCH_BY_NAME) {
    std::string name;
    if (!ReadName(node, &name, err)) return nullptr;
    id = GetElementID(name);
    // Two kinds of element are named "printer", and the name lookup gives 36 for both. Below
    // printerList the element is id 103, which is not a container, so the walk must go to its
    // sibling and not into it. Only the parent's name tells them apart.
    if (id == XMLTAG_ID_PRINTERLIST_PRINTER) {
      unsigned e = 0;
      PNODE parent = f.GetParentNode(node, &e);
      std::string parentName;
      if (parent && ReadName(parent, &parentName, &e) &&
          GetElementID(parentName) == XMLTAG_ID_USRSETTING_PRINTERLIST)
        id = XMLTAG_ID_USRSETTING_PRINTER;
      DeleteNode(parent);
    }
    if (id == 0) {
      *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
      return nullptr;
    }
  }
  if (IsContainer(id)) return f.GetFirstChild(node, err);
  unsigned e = 0;
  PNODE sibling = f.GetNextSibling(node, &e);
  if (sibling && e == 0) {
    *err = 0;
    return sibling;
  }
  // A sibling returned together with an error is released before the walk climbs to the parent.
  DeleteNode(sibling);
  PNODE parent = f.GetParentNode(node, &e);
  if (!parent) {
    *err = e;
    return nullptr;
  }
  PNODE next = f.GetNextSibling(parent, &e);
  DeleteNode(parent);
  *err = e;
  return next;
}

// Walks forward from node with GetNextNode until a name matches; node itself is not compared. The
// comparison is by name, so ids sharing a name, such as 131 and 146, find the same element. The
// caller owns the returned handle.
PNODE CCommonXmlPxd::SearchElement(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err) {
  if (!node || !err || id == 0 || id > XMLTAG_ID_LAST || !m_FunctionsXmlPxd) return nullptr;
  const std::string* wanted = TagName(id);
  if (!wanted) {
    *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
    return nullptr;
  }
  PNODE current = GetNextNode(node, XMLTAG_ID_SEARCH_BY_NAME, err);
  while (current) {
    std::string name;
    if (!ReadName(current, &name, err)) break;
    if (name == *wanted) {
      *err = 0;
      return current;
    }
    // An element missing from the tag table ends the search with an error, since without an id it
    // is unknown whether to enter it or pass it by.
    COMMONXMLPXD_XMLTAG_ID currentId = GetElementID(name);
    if (currentId == 0) {
      *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
      break;
    }
    // The next node is fetched before the current handle is released, because the step starts from
    // that handle.
    PNODE next = GetNextNode(current, currentId, err);
    DeleteNode(current);
    current = next;
  }
  // Reached with null at the end of the walk, or with a handle that is still held after one of the
  // breaks.
  DeleteNode(current);
  return nullptr;
}

// The node passed in is the parent: only its direct children are compared, nothing deeper. That
// suits files where a name may occur again at another level, for which SearchElement could stop at
// the wrong place. The caller owns the returned child.
PNODE CCommonXmlPxd::SearchParentElement(PNODE node, COMMONXMLPXD_XMLTAG_ID id, unsigned* err) {
  if (!node || !err || id == 0 || id > XMLTAG_ID_LAST || !m_FunctionsXmlPxd) return nullptr;
  const std::string* wanted = TagName(id);
  if (!wanted) {
    Diag("CCommonXmlPxd::SearchParentElement() ERROR: m_XmlTagIDs.end()\n");
    *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
    return nullptr;
  }
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  PNODE child = f.GetFirstChild(node, err);
  if (!child) {
    Diag("CCommonXmlPxd::SearchParentElement() ERROR: GetFirstChild() errcode=%u\n", *err);
    return nullptr;
  }
  while (child) {
    unsigned e = 0;
    long length = static_cast<long>(f.GetElementName(child, nullptr, 0, &e));
    if (e != 0 || length < 1) {
      Diag("CCommonXmlPxd::SearchParentElement() ERROR: GetElementName(1) errcode=%u\n", e);
      DeleteNode(child);
      *err = e ? e : COMMONXMLPXD_ERR_UNKNOWN_TAG;
      return nullptr;
    }
    std::vector<char> name(static_cast<size_t>(length) + 1, '\0');
    f.GetElementName(child, name.data(), name.size(), &e);
    if (e != 0) {
      Diag("CCommonXmlPxd::SearchParentElement() ERROR: GetElementName(2) errcode=%u\n", e);
      DeleteNode(child);
      *err = e;
      return nullptr;
    }
    if (*wanted == name.data()) {
      *err = 0;
      return child;
    }
    PNODE next = f.GetNextSibling(child, &e);
    DeleteNode(child);
    child = next;
    // Running out of children is the ordinary way of not finding the element, so
    // COMMONXMLPXD_ERR_NO_SIBLING is handed back in err but not logged.
    if (!child) {
      if (e != COMMONXMLPXD_ERR_NO_SIBLING)
        Diag("CCommonXmlPxd::SearchParentElement() ERROR: GetNextSibling() errcode=%u\n", e);
      *err = e;
    }
  }
  return nullptr;
}

// Consumes the handle it is given: once a sibling is reached the old one is released, so the
// caller must go on with the result only. Without a match the last readable sibling is returned,
// not null. Searching X from A with siblings B and C yields C, so the caller has to check the
// name.
PNODE CCommonXmlPxd::GetNextNode(PNODE node, const std::string& name) {
  if (!node || !m_FunctionsXmlPxd) return node;
  PNODE current = node;
  for (;;) {
    unsigned e = 0;
    PNODE sibling = m_FunctionsXmlPxd->GetNextSibling(current, &e);
    std::string siblingName;
    if (!sibling || !ReadName(sibling, &siblingName, &e)) {
      DeleteNode(sibling);
      break;
    }
    DeleteNode(current);
    current = sibling;
    if (siblingName == name) break;
  }
  return current;
}

// With no array the parser only reports how many elements match. -1 means an error or a missing
// argument, which keeps it apart from a valid count of 0; err is not written when the arguments
// are refused.
long CCommonXmlPxd::GetElementNumber(PNODE node, const std::string& name, unsigned* err) {
  if (!node || !m_FunctionsXmlPxd) return -1;
  unsigned e = 0;
  unsigned long count = 0;
  unsigned long total = m_FunctionsXmlPxd->GetElementsByElementName(node, name.c_str(), nullptr, 0, &count, &e);
  if (err) *err = e;
  return e != 0 ? -1 : static_cast<long>(total);
}

bool CCommonXmlPxd::ElementsByName(PNODE node, const std::string& name, std::vector<PNODE>* handles,
                                   unsigned* err) {
  handles->clear();
  long total = GetElementNumber(node, name, err);
  if (total < 0) return false;
  // No match is a success with an empty vector; callers that need an entry have to check for it.
  if (total == 0) return true;
  try {
    handles->assign(static_cast<size_t>(total), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned long stored = 0;
  m_FunctionsXmlPxd->GetElementsByElementName(node, name.c_str(), handles->data(), handles->size(), &stored, err);
  // Keeps only the slots the parser filled. When the call reports an error the vector may still
  // hold handles, so the caller runs ReleaseAll in either case.
  handles->resize(stored);
  return *err == 0;
}

// Clearing the vector after the release prevents a second call from releasing the same handles
// again.
void CCommonXmlPxd::ReleaseAll(std::vector<PNODE>* handles) {
  for (PNODE h : *handles) DeleteNode(h);
  handles->clear();
}

int CCommonXmlPxd::ReadListEntries(PNODE root, COMMONXMLPXD_XMLTAG_ID listId, const char* entryName,
                                   const std::function<bool(PNODE)>& read, const std::function<void(PNODE)>& onList) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, listId, &err);
  if (!list) return -1;
  // onList only borrows the list handle, for instance to read its attributes; it is released
  // below.
  if (onList) onList(list);
  std::vector<PNODE> entries;
  bool counted = ElementsByName(list, entryName, &entries, &err);
  DeleteNode(list);
  // A list without entries counts as a failure, the same as a missing list.
  int rc = counted && !entries.empty() ? 0 : -1;
  for (PNODE entry : entries) {
    // The first entry that fails ends the reading, but the loop releases nothing itself:
    // ReleaseAll below gives back the read and unread entries alike. The read callback must
    // therefore not delete its entry.
    if (rc != 0) break;
    if (!read(entry)) rc = -1;
  }
  ReleaseAll(&entries);
  return rc;
}

// Collects the children with the given id into a map from their first attribute value to their
// text. Children without attributes are passed over, and for a repeated attribute value the first
// text stays. True means that at least one child was read, not that a name was found.
bool CCommonXmlPxd::ReadNames(PNODE entry, COMMONXMLPXD_XMLTAG_ID nameId, std::map<std::string, std::string>* names) {
  unsigned err = 0;
  CCommonXmlPxdElementData* chain = nullptr;
  GetElements(entry, &chain, &err);
  for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
    if (d->elementID == nameId && !d->attrValueList.empty()) names->emplace(d->attrValueList.front(), d->valueList.front());
  }
  bool read = chain != nullptr;
  releaseElementData(chain);
  return read;
}

// ---- element data -------------------------------------------------------------------------------

bool CCommonXmlPxd::GetElementData(PNODE node, CCommonXmlPxdElementData* data, unsigned* err) {
  if (!data || !err || !node || !m_FunctionsXmlPxd) return false;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  // The record is emptied first, so nothing from an earlier read remains after a failure. This
  // also cuts pNext: passing a record that is already linked would lose the rest of its chain.
  data->elementName.clear();
  data->valueList.clear();
  data->elementID = 0;
  data->attrNameList.clear();
  data->attrIDList.clear();
  data->attrValueList.clear();
  data->pNext = nullptr;

  // The root has no parent element; that is not an error.
  std::string parentName;
  unsigned e = 0;
  PNODE parent = f.GetParentNode(node, &e);
  if (parent) {
    bool ok = ReadName(parent, &parentName, err);
    DeleteNode(parent);
    if (!ok) return false;
  }
  std::string name, text;
  if (!ReadName(node, &name, err)) return false;
  if (!ReadText(f.GetElementText, node, &text, err)) return false;

  data->elementID = GetElementID(name);
  // Makes the same distinction as GetNextNode, so that the record carries the user-settings id for
  // a printer below printerList.
  if (data->elementID == XMLTAG_ID_PRINTERLIST_PRINTER && GetElementID(parentName) == XMLTAG_ID_USRSETTING_PRINTERLIST)
    data->elementID = XMLTAG_ID_USRSETTING_PRINTER;
  data->elementName = name;
  // Exactly one text is stored, even an empty one. Callers rely on this when they use
  // valueList.front() without a check.
  data->valueList.push_back(text);

  // Room for four attributes. The slots start as null, so the failure branch can release all four
  // without knowing how many were filled.
  PNODE attributes[4] = {};
  unsigned long stored = 0;
  f.GetAttributes(node, attributes, 4, &stored, err);
  if (*err != 0) {
    for (PNODE a : attributes) DeleteNode(a);
    return false;
  }
  // Limits the reported count to the array size before it is used as an index.
  stored = std::min<unsigned long>(stored, 4);
  for (unsigned long i = 0; i < stored; ++i) {
    std::string attrName, attrValue;
    bool ok = ReadText(f.GetAttributeName, attributes[i], &attrName, err) &&
              ReadText(f.GetAttributeValue, attributes[i], &attrValue, err);
    DeleteNode(attributes[i]);
    attributes[i] = nullptr;
    if (!ok) {
      for (unsigned long j = i + 1; j < stored; ++j) DeleteNode(attributes[j]);
      return false;
    }
    // The three lists grow together, so one index addresses the name, id and value of an
    // attribute. An unknown attribute is kept with id 0.
    data->attrNameList.push_back(attrName);
    data->attrIDList.push_back(GetAttributeID(attrName));
    data->attrValueList.push_back(attrValue);
  }
  return true;
}

PNODE CCommonXmlPxd::GetElements(PNODE node, CCommonXmlPxdElementData** chain, unsigned* err) {
  unsigned local = 0;
  if (!err) err = &local;
  if (chain) *chain = nullptr;
  if (!node || !chain || !m_FunctionsXmlPxd) return node;
  unsigned long stored = 0;
  // The child count limits the loop. Without it GetNextNode would climb out after the last child
  // and go on with the element that follows node.
  unsigned long n = m_FunctionsXmlPxd->GetAllChildElements(node, nullptr, 0, &stored, err);
  if (*err != 0 || n == 0) return node;
  CCommonXmlPxdElementData* tail = nullptr;
  PNODE current = node;
  for (unsigned long i = 0; i < n; ++i) {
    PNODE next = GetNextNode(current, XMLTAG_ID_SEARCH_BY_NAME, err);
    // node belongs to the caller and is returned unchanged; only the handles fetched in this loop
    // are released.
    if (current != node) DeleteNode(current);
    current = next;
    if (!current) break;
    auto* record = new (std::nothrow) CCommonXmlPxdElementData;
    if (!record) {
      CMLOG('e', 0, "new CCommonXmlPxdElementData failed.");
      break;
    }
    // The records linked so far stay in the chain when a read fails. The caller sees the failure
    // in err and still has to free the chain with releaseElementData.
    if (!GetElementData(current, record, err)) {
      delete record;
      break;
    }
    if (tail) {
      tail->pNext = record;
    } else {
      *chain = record;
    }
    tail = record;
  }
  if (current != node) DeleteNode(current);
  return node;
}

bool CCommonXmlPxd::GetElementValueWithSearch(PNODE node, COMMONXMLPXD_XMLTAG_ID id, bool fromChildren,
                                              std::string* value, unsigned* err) {
  // Ids run from 1 to 202; 25 passes this test but has no name and is refused by the search.
  if (id == 0 || id >= 203 || !node || !value || !err || !m_FunctionsXmlPxd) {
    Diag("CCommonXmlPxd::GetElementValueWithSearch() ERROR: PARAMETER\n");
    return false;
  }
  // Direct children only, or the forward walk through the document, depending on where the caller
  // expects the element.
  PNODE element = fromChildren ? SearchParentElement(node, id, err) : SearchElement(node, id, err);
  if (!element) {
    if (fromChildren) {
      Diag("CCommonXmlPxd::GetDBSetting() ERROR: SearchParentElement(ElementID=%d)\n", static_cast<int>(id));
    } else {
      Diag("CCommonXmlPxd::GetDBSetting() ERROR: SearchElement(ElementID=%d)\n", static_cast<int>(id));
    }
    return false;
  }
  CCommonXmlPxdElementData data;
  bool ok = GetElementData(element, &data, err);
  DeleteNode(element);
  if (!ok) {
    Diag("CCommonXmlPxd::GetDBSetting() ERROR: GetElementData(ElementID=%d), err_code=%u\n", static_cast<int>(id),
         *err);
    return false;
  }
  *value = data.valueList.front();
  return true;
}

// Frees a chain built by GetElements. The link is read before its record is deleted, and a null
// chain is accepted.
void CCommonXmlPxd::releaseElementData(CCommonXmlPxdElementData* chain) {
  while (chain) {
    CCommonXmlPxdElementData* next = chain->pNext;
    delete chain;
    chain = next;
  }
}

void CCommonXmlPxd::strReplace(std::string* text, const std::string& search, const std::string& replacement) {
  // An empty search text matches at every position, so the loop below would not end.
  if (!text || search.empty()) return;
  size_t pos = 0;
  while ((pos = text->find(search, pos)) != std::string::npos) {
    text->replace(pos, search.size(), replacement);
    // Moves past the inserted text so that it is not searched again. Replacing "a" by "aa" in
    // "aba" gives "aaba" with pos 2, then "aabaa" with pos 5, and stops.
    pos += replacement.size();
  }
}

// ---- shared writing steps -----------------------------------------------------------------------

PNODE CCommonXmlPxd::AddChild(PNODE parent, unsigned tag, const std::string& value, int nameFlag, unsigned* err) {
  // err must not be null here, as it is written and read without a check. The returned element
  // handle belongs to the caller.
  const std::string* name = TagName(tag);
  if (!name) {
    *err = COMMONXMLPXD_ERR_UNKNOWN_TAG;
    return nullptr;
  }
  PNODE element =
      m_FunctionsXmlPxd->CreateElementWithValue(parent, name->c_str(), value.c_str(), "", nameFlag, err);
  if (element && *err != 0) {
    DeleteNode(element);
    return nullptr;
  }
  return element;
}

// Covers only the document in m_pXmlDoc, not one handed out by the other OpenXml. The function
// table needs no test, since FinishXmlPxd clears the document before it drops the table. Save
// reports success as 0.
bool CCommonXmlPxd::SaveOwnDocument(const std::string& path) {
  return m_pXmlDoc && !path.empty() && m_FunctionsXmlPxd->Save(m_pXmlDoc, path.c_str()) == 0;
}
