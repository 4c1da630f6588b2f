// CCommonXmlPxd: the read-only system settings file and the element writers built on it.
#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CommonXmlPxdInternal.h"

using commonxmlpxd::Diag;

namespace {
// This name is fixed in the code, whereas the pipe names of GetBNTPipeName come from the system
// settings.
constexpr const char* kDetchPipeName = "bnt2detch";
}  // namespace

// An empty resources folder is refused, because the joined path would then start at the root of
// the file system.
bool CCommonXmlPxd::GetSystemSettingFileFullPath(std::string* path) {
  std::string resources;
  if (!path || !GetResourcesPath(&resources) || resources.empty()) return false;
  *path = resources + "/" + m_SystemSettingPath;
  return true;
}

// The lookup is made per element: first the copy in the data folder, then the shipped file. A
// missing folder, file or element in the first step leads on to the second. Files are opened anew
// on each call, so an edited copy takes effect at the next lookup. *value is written only when the
// element is found.
bool CCommonXmlPxd::GetElementValueSysCommSettingFile(unsigned tag, std::string* value) {
  if (!value || !m_FunctionsXmlPxd) return false;
  // A copy in the data folder overrides single elements of the shipped file.
  std::string folder;
  if (CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_1, &folder)) {
    void* doc = nullptr;
    PNODE root = OpenXml(folder + "/" + m_SystemSettingPath, &doc);
    if (root) {
      unsigned err = 0;
      std::string text;
      bool found = GetElementValueWithSearch(root, tag, false, &text, &err);
      // The copy is closed before the result is judged, so it is released on both paths and is no
      // longer open when the shipped file is read.
      DeleteNode(root);
      CloseXml(doc);
      if (found) {
        *value = text;
        return true;
      }
    }
  }
  std::string shipped;
  if (!GetSystemSettingFileFullPath(&shipped)) return false;
  void* doc = nullptr;
  PNODE root = OpenXml(shipped, &doc);
  if (!root) return false;
  unsigned err = 0;
  PNODE element = SearchElement(root, tag, &err);
  bool found = false;
  if (element) {
    CCommonXmlPxdElementData data;
    found = GetElementData(element, &data, &err);
    if (found) *value = data.valueList.front();
    DeleteNode(element);
  }
  DeleteNode(root);
  CloseXml(doc);
  return found;
}

bool CCommonXmlPxd::GetServiceName(std::string* value) { return GetElementValueSysCommSettingFile(2, value); }

bool CCommonXmlPxd::GetBaseTick(std::string* value) { return GetElementValueSysCommSettingFile(3, value); }

bool CCommonXmlPxd::GetErrLogLevel(std::string* value) {
  return GetElementValueSysCommSettingFile(XMLTAG_ID_SYSSETTING_GETERRJOBLOGLEVEL, value);
}

// The flag selects the pair of settings: tags 4 and 5 when true, 6 and 7 when false. Both names
// are read and checked before the first path is made.
bool CCommonXmlPxd::GetBNTPipeName(std::string* inPath, std::string* outPath, bool applicationPair) {
  if (!inPath || !outPath) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  std::string inName, outName;
  if (!GetElementValueSysCommSettingFile(applicationPair ? 4 : 6, &inName) ||
      !GetElementValueSysCommSettingFile(applicationPair ? 5 : 7, &outName))
    return false;
  // The names become files in the pipe folder; a name that reaches elsewhere is refused.
  if (!commonxmlpxd::IsPlainFileName(inName) || !commonxmlpxd::IsPlainFileName(outName)) {
    CMLOG('e', 0, "illegal pipe name in the system settings.");
    return false;
  }
  // The second path is attempted even when the first fails. With a false result one of the two
  // strings may therefore have been filled, and the caller must not use either.
  bool ok = true;
  if (!CCommonUtility::CreatePipeName(inName, inPath)) {
    CMLOG('e', 0, "CreatePipeName() failed.");
    ok = false;
  }
  if (!CCommonUtility::CreatePipeName(outName, outPath)) {
    CMLOG('e', 0, "CreatePipeName() failed.");
    ok = false;
  }
  return ok;
}

bool CCommonXmlPxd::GetDetchPipeName(std::string* path) {
  if (!path) return false;
  if (!CCommonUtility::CreatePipeName(kDetchPipeName, path)) {
    CMLOG('e', 0, "CreatePipeName() failed.");
    return false;
  }
  return true;
}

// Data folder `folderType` followed by the relative path of setting `tag`.
bool CCommonXmlPxd::SettingWithFolder(unsigned tag, int folderType, std::string* path) {
  // Folder and value are joined without a separator, so the slash has to come from one of them:
  // "/data" and "/db/set.xml" give "/data/db/set.xml". The value is checked before joining, and
  // *path is written as the last step, so it keeps its old content on failure.
  std::string value, folder;
  if (!GetElementValueSysCommSettingFile(tag, &value)) {
    CMLOG('e', 0, "GetElementValueSysCommSettingFile() failed.");
    return false;
  }
  if (!commonxmlpxd::StaysInsideFolder(value)) {
    CMLOG('e', 0, "illegal relative path in the system settings. tag=%u", tag);
    return false;
  }
  if (!CCommonUtility::GetDataFolderBase(folderType, &folder)) {
    CMLOG('e', 0, "CCommonUtility::GetDataFolderBase() failed.");
    return false;
  }
  *path = folder + value;
  return true;
}

bool CCommonXmlPxd::GetDBSettingFilePath(std::string* path) {
  if (!path) return false;
  std::string value;
  if (!GetElementValueSysCommSettingFile(XMLTAG_ID_SYSSETTING_JOBLOGDBSETTINGPATH, &value)) return false;
  // The check gets the relative value and has to run before the path is handed out. A value that
  // leaves the folder skips it, and SettingWithFolder then logs and refuses that value.
  if (commonxmlpxd::StaysInsideFolder(value)) CCommonUtility::CheckDBSettingFile(value);
  return SettingWithFolder(XMLTAG_ID_SYSSETTING_JOBLOGDBSETTINGPATH, MANAGEMENT_DATA_TYPE_0, path);
}

bool CCommonXmlPxd::GetErrLogFilePath(std::string* path) {
  return path && SettingWithFolder(XMLTAG_ID_SYSSETTING_GETERRJOBLOGPATH, MANAGEMENT_DATA_TYPE_7, path);
}

// Setting file and log file share the same data folder type; just the tag of the relative path
// differs.
bool CCommonXmlPxd::GetScheduledExportSettingFilePath(std::string* path) {
  if (!path) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  return SettingWithFolder(XMLTAG_ID_SYSSETTING_SCHEDULESETTINGPATH, MANAGEMENT_DATA_TYPE_9, path);
}

bool CCommonXmlPxd::GetScheduledExportLogFilePath(std::string* path) {
  if (!path) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  return SettingWithFolder(XMLTAG_ID_SYSSETTING_SCHEDULEDEXPORTLOGPATH, MANAGEMENT_DATA_TYPE_9, path);
}

// A null pointer means that the caller does not want that value. The result is that of the last
// lookup made: if tag 10 fails and tag 28 succeeds, the call returns true and *usbRetryCount is
// unchanged. With nine null pointers it returns false.
bool CCommonXmlPxd::GetRetryData(int* usbRetryCount, int* usbRetryInterval, int* commuRetryCount,
                                 int* commuRetryInterval, int* checkCmsInterval, int* checkJobLogErrInterval,
                                 int* cancelInterval, int* searchTimeOut, int* searchTtl) {
  struct Target {
    unsigned tag;
    int* value;
  };
  const Target targets[] = {{10, usbRetryCount},    {11, usbRetryInterval},       {12, commuRetryCount},
                            {13, commuRetryInterval}, {14, checkCmsInterval},     {15, checkJobLogErrInterval},
                            {26, cancelInterval},   {27, searchTimeOut},          {28, searchTtl}};
  bool last = false;
  for (const Target& t : targets) {
    if (!t.value) continue;
    std::string text;
    last = GetElementValueSysCommSettingFile(t.tag, &text);
    // A failed lookup leaves the target alone, so a default set by the caller beforehand survives.
    if (last) *t.value = commonxmlpxd::ToInt(text);
  }
  return last;
}

// Changes the tree in memory; the caller who opened the document has to save it.
bool CCommonXmlPxd::SetElementBySettingValue(PNODE root, unsigned tag, const std::string& value) {
  if (!m_FunctionsXmlPxd) return false;
  unsigned err = 0;
  PNODE element = SearchElement(root, tag, &err);
  if (!element || err != 0) {
    Diag("CCommonXmlPxd::SetElementBySettingValue() ERROR: SearchElement(1) in_CmdTagID=%u, errCode=%u\n", tag, err);
    DeleteNode(element);
    return false;
  }
  unsigned rc = m_FunctionsXmlPxd->SetElementValue(element, value.c_str(), 0);
  // Released before the result is judged, so that the failing return does not keep the node.
  DeleteNode(element);
  if (rc != 0) {
    Diag("CCommonXmlPxd::SetElementBySettingValue() ERROR: SetElementValue(2) errCode = %u\n", rc);
    return false;
  }
  return true;
}

// Copies a system setting into an element of another document. The setting's tag decides the form
// of the text: 10 is copied as it stands, 19 becomes a full path in a data folder, and the detch
// tag becomes a pipe path. The tree is touched only after the value has been obtained.
bool CCommonXmlPxd::SetElementBySysComSettingValue(PNODE root, unsigned elementTag, unsigned settingTag) {
  if (!m_FunctionsXmlPxd) return false;
  std::string value;
  // -1 means that no folder has to be put in front. The test after the switch relies on the folder
  // types being zero or more.
  int folderType = -1;
  switch (settingTag) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 13: case 14: case 15:
    case 26: case 27: case 28:
      if (!GetElementValueSysCommSettingFile(settingTag, &value)) return false;
      break;
    case 18:
      folderType = MANAGEMENT_DATA_TYPE_0;
      break;
    case 19: case 20: case 21:
      folderType = MANAGEMENT_DATA_TYPE_7;
      break;
    case 22:
      folderType = MANAGEMENT_DATA_TYPE_6;
      break;
    case XMLTAG_ID_SYSSETTING_DETCHPIPE:
      if (!GetDetchPipeName(&value)) return false;
      break;
    default:
      // An unlisted tag ends the call before the tree is searched, so a new system setting has to
      // be added to one of the groups above.
      return false;
  }
  if (folderType >= 0 && !SettingWithFolder(settingTag, folderType, &value)) return false;
  unsigned err = 0;
  PNODE element = SearchElement(root, elementTag, &err);
  // The order of the conditions matters: SetElementValue runs only with an element that was found
  // without error.
  bool ok = element && err == 0 && m_FunctionsXmlPxd->SetElementValue(element, value.c_str(), 0) == 0;
  DeleteNode(element);
  return ok;
}
