// CCommonXmlPxd: the database setting file and the reader of the shipped user settings.
#include "CCMLibLogger.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

using commonxmlpxd::Diag;

namespace {
// Writes the database setting file from a template, reads values back from such a file, and loads
// the user settings into one settings object. Each public path opens a document, searches below
// its root, releases the node handles it got and then closes the document. CreateDBSettingFile,
// GetDBSetting and GetUserSetting work on the document the object itself holds, while
// GetElementValueDBSettingFile keeps its document in a local handle. GetUserSetting passes its
// root to a reader for each section, and these readers fill the same settings object, so a section
// that fails leaves the results of the others in place.
constexpr const char* kDBSettingTemplate = "/xmls/DBSettingBase.xml";
constexpr const char* kUserSettingFile = "/CMUserSetting.cfg";
}  // namespace

// Returns 0 once the file is saved and -1 otherwise. The two values are put into the opened
// template, and a failed edit ends without a save, so path is not written with only one of them
// set.
int CCommonXmlPxd::CreateDBSettingFile(const std::string& path, const std::string& databaseFolder,
                                       const std::string& volume) {
  if (databaseFolder.empty() || volume.empty() || path.empty() || !m_FunctionsXmlPxd) {
    Diag("CCommonXmlPxd::CreateDBSettingFile() ERROR: PARAMETER\n");
    return -1;
  }
  PNODE root = OpenXml(kDBSettingTemplate, true);
  if (!root) {
    Diag("CCommonXmlPxd::CreateDBSettingFile() ERROR: OpenXml() PATH=%s\n", kDBSettingTemplate);
    return -1;
  }
  bool ok = true;
  if (!SetElementBySettingValue(root, XMLTAG_ID_DBSETTING_PATH, databaseFolder)) {
    Diag("CCommonXmlPxd::CreateDBSettingFile() ERROR: SetElementBySettingValue(joblogdb_path)\n");
    ok = false;
  } else if (!SetElementBySettingValue(root, XMLTAG_ID_DBSETTING_VOLUME, volume)) {
    Diag("CCommonXmlPxd::CreateDBSettingFile() ERROR: SetElementBySettingValue(joblogdb_volume)\n");
    ok = false;
  }
  // The root handle is given up before the save, since SaveOwnDocument works on the document the
  // object holds and needs no node. The short circuit skips the save after a failed edit, but
  // CloseXml runs either way.
  DeleteNode(root);
  ok = ok && SaveOwnDocument(path);
  CloseXml();
  return ok ? 0 : -1;
}

// True means that the file could be opened, not that both values were found. An output whose
// element is missing keeps what the caller put there, so preset both strings to tell the cases
// apart.
bool CCommonXmlPxd::GetDBSetting(const std::string& path, std::string* databaseFolder, std::string* volume) {
  if (!databaseFolder || !volume || !m_FunctionsXmlPxd) {
    Diag("CCommonXmlPxd::GetDBSetting() ERROR: PARAMETER\n");
    return false;
  }
  PNODE root = OpenXml(path, false);
  if (!root) {
    Diag("CCommonXmlPxd::GetDBSetting() ERROR: OpenXml() PATH=%s\n", "/db_settings");
    return false;
  }
  unsigned err = 0;
  std::string value;
  // The search fills a scratch string first, so a failed lookup cannot disturb the caller's
  // output.
  if (GetElementValueWithSearch(root, XMLTAG_ID_DBSETTING_PATH, false, &value, &err)) *databaseFolder = value;
  if (GetElementValueWithSearch(root, XMLTAG_ID_DBSETTING_VOLUME, false, &value, &err)) *volume = value;
  DeleteNode(root);
  CloseXml();
  return true;
}

// Finds the setting file's path itself and returns one element's first value. On failure *value is
// left unchanged.
bool CCommonXmlPxd::GetElementValueDBSettingFile(COMMONXMLPXD_XMLTAG_ID id, std::string* value) {
  std::string path;
  if (!value || !GetDBSettingFilePath(&path)) return false;
  // The local handle keeps this document apart from the one the object holds.
  // SetElementByDBSettingValue needs that, because the node it is about to change may belong to
  // the object's open document.
  void* doc = nullptr;
  PNODE root = OpenXml(path, &doc);
  if (!root) {
    CMLOG('e', 0, "OpenXml() failed. dbSttingFile[%s]", path.c_str());
    return false;
  }
  unsigned err = 0;
  bool ok = false;
  PNODE element = SearchParentElement(root, id, &err);
  if (!element) {
    CMLOG('e', err, "SearchParentElement() failed.");
  } else {
    CCommonXmlPxdElementData data;
    // The front() below relies on GetElementData succeeding only when there is at least one value.
    if (GetElementData(element, &data, &err)) {
      *value = data.valueList.front();
      ok = true;
    } else {
      CMLOG('e', err, "GetElementData() failed.");
    }
  }
  // Reached on success and failure alike once the document is open; element is null here when the
  // search found nothing.
  DeleteNode(element);
  DeleteNode(root);
  CloseXml(doc);
  return ok;
}

// Copies one database setting into another tree: dbSettingId says what to read, elementId which
// element under node receives it. Ids other than folder path and volume are refused before the
// file is opened.
bool CCommonXmlPxd::SetElementByDBSettingValue(PNODE node, COMMONXMLPXD_XMLTAG_ID elementId,
                                               COMMONXMLPXD_XMLTAG_ID dbSettingId) {
  if (dbSettingId != XMLTAG_ID_DBSETTING_PATH && dbSettingId != XMLTAG_ID_DBSETTING_VOLUME) return false;
  std::string value;
  if (!GetElementValueDBSettingFile(dbSettingId, &value)) return false;
  return SetElementBySettingValue(node, elementId, value);
}

// ---- user settings ------------------------------------------------------------------------------

int CCommonXmlPxd::GetUserSetting_Scales(CCommonXmlPxdDataUserSettings& s, PNODE root) {
  struct Scale {
    COMMONXMLPXD_XMLTAG_ID id;
    std::string* value;
    const char* name;
  };
  // Each row ties a tag id to the field it fills; the name serves the log text only. The ids run
  // from 87 to 97 and then jump to 100, so they cannot be derived from the row index.
  const Scale scales[] = {
      {87, &s.date, "DATE"},           {88, &s.currency, "CURRENCY"},
      {89, &s.separator, "SEPARATOR"}, {90, &s.decimalPoint, "DECIMALPOINT"},
      {91, &s.inkUnit, "INKUNIT"},     {92, &s.paperWidth, "PAPERWIDTH"},
      {93, &s.paperLength, "PAPERLENGTH"}, {94, &s.squareUnit, "SQUAREUNIT"},
      {95, &s.onePageJobNumber, "ONEPAGEJOBNUMBER"}, {96, &s.spanDate, "SPANDATE"},
      {97, &s.startDate, "STARTDATE"}, {100, &s.language, "LANGUAGE"},
  };
  for (const Scale& scale : scales) {
    unsigned err = 0;
    // Values go straight into the settings, and the first failure ends the loop. If id 90 fails,
    // date, currency and separator are already filled, while the rows from 91 on are not
    // attempted.
    if (!GetElementValueWithSearch(root, scale.id, true, scale.value, &err)) {
      Diag("CCommonXmlPxd::GetUserSettingFile_Scales() ERROR: GetElementValueWithSearch(XMLTAG_ID_USRSETTING_%s)\n",
           scale.name);
      return -1;
    }
  }
  return 0;
}

// Appends one column per list entry without clearing jobCosts first, so a second read into the
// same object would add the columns again. Returns -1 for a missing list or a malformed entry; a
// list with no entries gives 0.
int CCommonXmlPxd::GetUserSetting_JobCostList(CCommonXmlPxdDataUserSettings& s, PNODE root) {
  unsigned err = 0;
  PNODE list = SearchParentElement(root, XMLTAG_ID_USRSETTING_JOBCOSTLISTSETTING, &err);
  if (!list) return -1;
  CCommonXmlPxdElementData* chain = nullptr;
  GetElements(list, &chain, &err);
  DeleteNode(list);
  int rc = 0;
  for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
    // Three values are required because a column has an id, a name and a visible flag. On a
    // mismatch the columns read so far stay, and the break still leads to the release of the
    // chain.
    if (d->attrValueList.size() != 3) {
      Diag("CCommonXmlPxd::GetUserSettingFile_JobCostList() ERROR: attrValueList Number\n");
      rc = -1;
      break;
    }
    CCommonXmlPxdDataJobCost column;
    auto value = d->attrValueList.begin();
    // Ids and values are parallel lists walked in step, so the attributes may stand in any order
    // in the file. Whatever is neither the id nor the name is taken as visible.
    for (auto id = d->attrIDList.begin(); id != d->attrIDList.end(); ++id, ++value) {
      if (*id == XMLTAG_ID_ATTR_ID) {
        column.id = *value;
      } else if (*id == XMLTAG_ID_ATTR_NAME) {
        column.name = *value;
      } else {
        column.visible = *value;
      }
    }
    s.jobCosts.push_back(column);
  }
  releaseElementData(chain);
  return rc;
}

int CCommonXmlPxd::GetUserSetting_FC_PrinterList(CCommonXmlPxdDataUserSettings& s, PNODE filter) {
  unsigned err = 0;
  PNODE list = SearchParentElement(filter, XMLTAG_ID_USRSETTING_PRINTERLIST, &err);
  if (!list) return -1;
  CCommonXmlPxdElementData* chain = nullptr;
  GetElements(list, &chain, &err);
  // The chain outlives the list node it was read from and has to be released separately.
  DeleteNode(list);
  // A printer entry without an attribute names no printer and is passed over.
  for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
    if (!d->attrValueList.empty()) s.printers.push_back(d->attrValueList.front());
  }
  releaseElementData(chain);
  return 0;
}

namespace {
// Entries of a filter list that carry exactly two attributes: the one of `firstId` goes to
// `first`, the other to `second`. A wrong count ends the list with -1 (entries read stay).
template <typename Entry>
int ReadPairList(const CCommonXmlPxdElementData* chain, COMMONXMLPXD_XMLTAG_ID firstId, std::string Entry::*first,
                 std::string Entry::*second, const char* step, std::list<Entry>* out) {
  for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) {
    if (d->attrValueList.size() != 2) {
      Diag("CCommonXmlPxd::%s() ERROR: attrValueList Number\n", step);
      return -1;
    }
    Entry entry;
    auto value = d->attrValueList.begin();
    for (auto id = d->attrIDList.begin(); id != d->attrIDList.end(); ++id, ++value) {
      // Picks the target field through a member pointer. With firstId ATTR_FROM, the ids (other,
      // ATTR_FROM) and values ("b", "a") give to = "b" and from = "a", so file order does not
      // matter.
      entry.*(*id == firstId ? first : second) = *value;
    }
    out->push_back(entry);
  }
  return 0;
}
}  // namespace

int CCommonXmlPxd::GetUserSetting_FC_SpanList(CCommonXmlPxdDataUserSettings& s, PNODE filter) {
  unsigned err = 0;
  PNODE list = SearchParentElement(filter, XMLTAG_ID_USRSETTING_SPANLIST, &err);
  if (!list) return -1;
  CCommonXmlPxdElementData* chain = nullptr;
  GetElements(list, &chain, &err);
  DeleteNode(list);
  // ReadPairList only borrows the chain; it is released here whatever the result.
  int rc = ReadPairList(chain, XMLTAG_ID_ATTR_FROM, &CCommonXmlPxdDataDateSpan::from, &CCommonXmlPxdDataDateSpan::to,
                        "GetUserSettingFile_FC_SpanList", &s.dateSpans);
  releaseElementData(chain);
  return rc;
}

int CCommonXmlPxd::GetUserSetting_FC_OtherList(CCommonXmlPxdDataUserSettings& s, PNODE filter) {
  unsigned err = 0;
  PNODE list = SearchParentElement(filter, XMLTAG_ID_USRSETTING_OTHERLIST, &err);
  if (!list) return -1;
  CCommonXmlPxdElementData* chain = nullptr;
  GetElements(list, &chain, &err);
  DeleteNode(list);
  int rc = ReadPairList(chain, XMLTAG_ID_ATTR_SELECT, &CCommonXmlPxdDataOther::select, &CCommonXmlPxdDataOther::value,
                        "GetUserSettingFile_FC_OtherList", &s.others);
  releaseElementData(chain);
  return rc;
}

// Fails only when the filter element itself is missing. The results of the three list readers are
// dropped, so an absent or malformed list does not stop the others and does not show in the return
// value.
int CCommonXmlPxd::GetUserSetting_FilterConditon(CCommonXmlPxdDataUserSettings& s, PNODE root) {
  unsigned err = 0;
  PNODE filter = SearchParentElement(root, XMLTAG_ID_USRSETTING_FILTERCONDITION, &err);
  if (!filter) return -1;
  GetUserSetting_FC_PrinterList(s, filter);
  GetUserSetting_FC_SpanList(s, filter);
  GetUserSetting_FC_OtherList(s, filter);
  DeleteNode(filter);
  return 0;
}

// True says that the file was opened. A failing section is logged and the next one still runs, so
// callers may get partly filled settings.
bool CCommonXmlPxd::GetUserSetting(CCommonXmlPxdDataUserSettings& settings) {
  PNODE root = OpenXml(kUserSettingFile, true);
  if (!root) {
    Diag("CCommonXmlPxd::GetDBSetting() ERROR: OpenXml() PATH=%s\n", kUserSettingFile);
    return false;
  }
  int rc = GetUserSetting_Scales(settings, root);
  if (rc != 0) Diag("CCommonXmlPxd::GetDBSetting() ERROR: GetUserSettingFile_Scales(%d)\n", rc);
  rc = GetUserSetting_JobCostList(settings, root);
  if (rc != 0) Diag("CCommonXmlPxd::GetDBSetting() ERROR: GetUserSettingFile_JobCostList(%d)\n", rc);
  rc = GetUserSetting_FilterConditon(settings, root);
  if (rc != 0) Diag("CCommonXmlPxd::GetDBSetting() ERROR: GetUserSettingFile_FilterConditon(%d)\n", rc);
  DeleteNode(root);
  CloseXml();
  return true;
}
