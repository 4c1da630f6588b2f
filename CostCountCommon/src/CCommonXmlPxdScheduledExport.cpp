// CCommonXmlPxd: the scheduled-export setting file and the scheduled-export log.
#include <cstdlib>
#include <new>

#include "CCMLibLogger.h"
#include "CommonXmlPxd.h"

namespace {
// The log entry's children are written in ascending order of their element names.
struct LogField {
  COMMONXMLPXD_XMLTAG_ID id;
  // A member pointer lets one loop copy any of the record's strings: entry.*field.field picks the
  // member that the current row names.
  std::string COMMONXMLPXD_SCHEDULED_EXPORT_LOG::*field;
};
// The row order decides the element order inside a saved entry. Reading is not tied to it, since
// values are looked up by tag id. A new row also needs a matching one in kLogFieldsByRecord, or
// the value is written but not read back.
constexpr LogField kLogFieldsByName[] = {
    {183, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::cycle},      {184, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::day},
    {186, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::end_time},   {181, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::err_code},
    {180, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::execution_time}, {182, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::file_path},
    {187, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::printer_id}, {185, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::start_time},
};
// ... and read back in the order of the record.
constexpr LogField kLogFieldsByRecord[] = {
    {183, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::cycle},      {184, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::day},
    {181, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::err_code},   {182, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::file_path},
    {185, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::start_time}, {186, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::end_time},
    {187, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::printer_id}, {180, &COMMONXMLPXD_SCHEDULED_EXPORT_LOG::execution_time},
};

struct SettingField {
  COMMONXMLPXD_XMLTAG_ID id;
  std::string COMMONXMLPXD_SCHEDULE_SETTING::*field;
};
// One table drives both writing and reading of the setting file. A row added here is written from
// then on and is also required on reading, so a file saved earlier without that element would be
// refused.
constexpr SettingField kSettingFields[] = {
    {171, &COMMONXMLPXD_SCHEDULE_SETTING::cycle},
    {172, &COMMONXMLPXD_SCHEDULE_SETTING::day},
    {173, &COMMONXMLPXD_SCHEDULE_SETTING::deep_recovery},
    {174, &COMMONXMLPXD_SCHEDULE_SETTING::destination_dirpath},
    {175, &COMMONXMLPXD_SCHEDULE_SETTING::update_time},
    {176, &COMMONXMLPXD_SCHEDULE_SETTING::language},
    {177, &COMMONXMLPXD_SCHEDULE_SETTING::costsetting_dirpath},
};
// Has to match the id of the language row above; ReadScheduleSettingFile compares against it to
// find the one element that may be absent.
constexpr COMMONXMLPXD_XMLTAG_ID kSettingLanguage = 176;
}  // namespace

// On success the caller owns both the returned document and the node in *root, and has to release
// the node first and the document second, as SaveNewDocument does. On failure null is returned and
// nothing is left to release. A null version gives a root without the version attribute.
void* CCommonXmlPxd::NewVersionedDocument(const std::string& rootName, const std::string& versionName,
                                           const char* version, PNODE* root) {
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  unsigned err = 0;
  void* doc = f.CreateNewDoc(rootName.c_str(), nullptr, nullptr, &err);
  if (!doc || err != 0) {
    CMLOG('e', err, "CreateNewDoc() failed.");
    // The library call may hand back a document together with an error code. The caller sees null,
    // so the document has to be released here.
    if (doc) f.DeleteDoc(doc);
    return nullptr;
  }
  *root = f.GetDocumentElement(doc, &err);
  if (!*root || err != 0) {
    CMLOG('e', err, "GetDocumentElement() failed.");
  } else if (!version) {
    return doc;
  } else if (int rc = f.SetAttribute(*root, versionName.c_str(), version); rc != 0) {
    CMLOG('e', rc, "SetAttribute() failed. name=%s, value=%s", versionName.c_str(), version);
  } else {
    return doc;
  }
  // The failing branches meet here, while both successful ones have already returned the document.
  DeleteNode(*root);
  *root = nullptr;
  f.DeleteDoc(doc);
  return nullptr;
}

// Callers fold their own pointer checks into the one flag. After a true result they use
// m_FunctionsXmlPxd without testing it again.
bool CCommonXmlPxd::ExportCallReady(bool argumentsGiven) {
  if (!argumentsGiven) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  if (!m_FunctionsXmlPxd) {
    CMLOG('e', 0, "m_FunctionsXmlPxd is NULL.");
    return false;
  }
  return true;
}

// Takes over doc and root: both are released whether or not the save worked, so a caller must not
// touch them afterwards.
bool CCommonXmlPxd::SaveNewDocument(void* doc, PNODE root, const char* path) {
  int rc = m_FunctionsXmlPxd->Save(doc, path);
  if (rc != 0) CMLOG('e', rc, "Save() failed. pFilePath=%s", path);
  DeleteNode(root);
  m_FunctionsXmlPxd->DeleteDoc(doc);
  return rc == 0;
}

// The document is built in memory and saved as the last step, so a failure on the way leaves the
// file at path as it was. The version may be null here, unlike in CreateScheduledExportLogFile.
bool CCommonXmlPxd::CreateScheduledExportSettingFile(const char* path, const COMMONXMLPXD_SCHEDULE_SETTING& setting,
                                                     const char* version) {
  if (!ExportCallReady(path != nullptr)) return false;
  // Both names are looked up before a document exists, so these early returns have nothing to
  // clean up.
  const std::string* rootName = TagName(XMLTAG_ID_SCHEDULESETTING_ROOT);
  if (!rootName) {
    CMLOG('e', 0, "tag id is not found. [XMLTAG_ID_SCHEDULESETTING_ROOT]");
    return false;
  }
  const std::string* versionName = TagName(XMLTAG_ID_ATTR_VERSION);
  if (!versionName) {
    CMLOG('e', 0, "tag id is not found. [XMLTAG_ID_ATTR_VERSION]");
    return false;
  }
  PNODE root = nullptr;
  void* doc = NewVersionedDocument(*rootName, *versionName, version, &root);
  if (!doc) return false;
  for (const SettingField& field : kSettingFields) {
    const std::string* name = TagName(field.id);
    if (!name) {
      CMLOG('e', 0, "tag id is not found. [%d]", static_cast<int>(field.id));
      continue;
    }
    const std::string& value = setting.*field.field;
    unsigned err = 0;
    PNODE element = m_FunctionsXmlPxd->CreateElementWithValue(root, name->c_str(), value.c_str(), "", 0, &err);
    if (!element || err != 0) {
      CMLOG('e', err, "CreateElementWithValue() failed. elementName[%s] elementValue[%s]", name->c_str(),
            value.c_str());
      // A file without this value could not be read back: keep the previous one.
      DeleteNode(element);
      DeleteNode(root);
      m_FunctionsXmlPxd->DeleteDoc(doc);
      return false;
    }
    // This gives up the node handle, not the element: the element stays in the tree and is written
    // by the later save. Taking an element out of the tree needs RemoveElement, as in
    // AppendScheduledExportLogFile.
    DeleteNode(element);
  }
  return SaveNewDocument(doc, root, path);
}

// Values are collected in a local record and copied to *setting after the required ones were
// found, so a failed read leaves the caller's record unchanged.
bool CCommonXmlPxd::ReadScheduleSettingFile(const char* path, COMMONXMLPXD_SCHEDULE_SETTING* setting) {
  if (!path || !setting || !m_FunctionsXmlPxd) return false;
  void* doc = nullptr;
  PNODE root = OpenXml(path, &doc);
  if (!root) return false;
  COMMONXMLPXD_SCHEDULE_SETTING read;
  bool ok = true;
  for (const SettingField& field : kSettingFields) {
    unsigned err = 0;
    if (GetElementValueWithSearch(root, field.id, true, &(read.*field.field), &err)) continue;
    // A missing language is logged as information and the loop goes on with tag 177, which is
    // still required. Another missing tag ends the read.
    if (field.id == kSettingLanguage) {
      CMLOG('i', 0, "CCommonXmlPxd::ReadScheduleSettingFile() ERROR: GetElementValueWithSearch() failed. elementNameId=%u",
            field.id);
      continue;
    }
    CMLOG('e', err, "CCommonXmlPxd::ReadScheduleSettingFile() ERROR: GetElementValueWithSearch() failed. elementNameId=%u",
          field.id);
    // Leaves the loop instead of returning, so that the node and the document below are still
    // released.
    ok = false;
    break;
  }
  DeleteNode(root);
  CloseXml(doc);
  if (!ok) return false;
  // The spare members have no row in kSettingFields and so no element in the file; they are handed
  // out empty.
  read.spare1.clear();
  read.spare2.clear();
  *setting = read;
  return true;
}

// Writes a log that holds just the root element and its version. AppendScheduledExportLogFile
// opens an existing file and does not create one, so this call has to come first.
bool CCommonXmlPxd::CreateScheduledExportLogFile(const char* path, const char* version) {
  if (!ExportCallReady(path && version)) return false;
  const std::string* rootName = TagName(XMLTAG_ID_SCHEDULEDEXPORTLOG_ROOT);
  if (!rootName) {
    CMLOG('e', 0, "tag id[XMLTAG_ID_SCHEDULEDEXPORTLOG_ROOT] is not found.");
    return false;
  }
  const std::string* versionName = TagName(XMLTAG_ID_ATTR_VERSION);
  if (!versionName) {
    CMLOG('e', 0, "tag id[XMLTAG_ID_ATTR_VERSION] is not found.");
    return false;
  }
  PNODE root = nullptr;
  void* doc = NewVersionedDocument(*rootName, *versionName, version, &root);
  // With a null doc the save is skipped, and NewVersionedDocument has already cleaned up.
  return doc && SaveNewDocument(doc, root, path);
}

// Loads the log, adds the entries in memory and saves once at the end. An entry that cannot be
// built is logged and left out without changing the result, which reflects the checks, the opening
// and the save.
bool CCommonXmlPxd::AppendScheduledExportLogFile(const char* path,
                                                 const std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>& entries) {
  if (!ExportCallReady(path != nullptr)) return false;
  // The loops below dereference TagName() for ids 180 to 187 without a test, so a missing name has
  // to be caught here. A field with an id of 188 would need this range extended.
  for (COMMONXMLPXD_XMLTAG_ID id = 179; id <= 187; ++id) {
    if (!TagName(id)) {
      CMLOG('e', 0, "tag id[%d] is not found.", static_cast<int>(id));
      return false;
    }
  }
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  void* doc = nullptr;
  PNODE root = OpenXml(path, &doc);
  if (!root) {
    CMLOG('e', 0, "OpenXml() failed. pFilePath=%s", path);
    return false;
  }
  const std::string& logName = *TagName(XMLTAG_ID_SCHEDULEDEXPORTLOG_LOG);
  for (const COMMONXMLPXD_SCHEDULED_EXPORT_LOG& entry : entries) {
    unsigned err = 0;
    PNODE log = f.CreateElement(root, logName.c_str(), "", &err);
    if (!log || err != 0) {
      CMLOG('e', err, "CreateElement() failed. elementName=%s", logName.c_str());
      DeleteNode(log);
      continue;
    }
    for (const LogField& field : kLogFieldsByName) {
      const std::string& name = *TagName(field.id);
      const std::string& value = entry.*field.field;
      PNODE child = f.CreateElementWithValue(log, name.c_str(), value.c_str(), "", 0, &err);
      // Released before the check, which keeps one release for both outcomes; afterwards the
      // pointer is compared with null but not dereferenced.
      DeleteNode(child);
      if (!child || err != 0) {
        CMLOG('e', err, "CreateElementWithValue() failed. elementName=%s, elementValue=%s", name.c_str(),
              value.c_str());
        // A half-written entry would be skipped on reading anyway; leave none behind.
        f.RemoveElement(log);
        break;
      }
    }
    DeleteNode(log);
  }
  int rc = f.Save(doc, path);
  if (rc != 0) CMLOG('e', rc, "Save() failed. pFilePath=%s", path);
  DeleteNode(root);
  CloseXml(doc);
  return rc == 0;
}

// *entries is replaced, not extended, and only when the whole read succeeds. An entry that lacks
// one of its eight values is dropped, and the others are still returned.
bool CCommonXmlPxd::ReadScheduledExportLogFile(const char* path, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* entries) {
  if (!ExportCallReady(path && entries)) return false;
  XMLPXD_FUNCLIST& f = *m_FunctionsXmlPxd;
  void* doc = nullptr;
  PNODE root = OpenXml(path, &doc);
  if (!root) {
    CMLOG('e', 0, "OpenXml() failed. pFilePath=%s", path);
    return false;
  }
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> read;
  unsigned long count = 0;
  // The first call passes no buffer and just asks for the number of matches; the second one fills
  // an array of that size.
  unsigned rc = f.SelectNodesInElement(root, "log", nullptr, 0, &count);
  bool ok = true;
  // Finding no log element is reported as an error code, but a freshly created log looks like
  // this. It counts as success with an empty list.
  if (rc == COMMONXMLPXD_ERR_NOT_SELECTED) {
    count = 0;
  } else if (rc != 0) {
    CMLOG('e', rc, "SelectNodesInElement() failed.");
    ok = false;
  }
  if (ok && count > 0) {
    // The zeroed array matters for the release loop below: with 5 slots and 3 stored nodes, the
    // last two are null and not garbage.
    PNODE* logs = static_cast<PNODE*>(calloc(count, sizeof(PNODE)));
    if (!logs) {
      CMLOG('e', 0, "calloc() failed.");
      ok = false;
    } else {
      unsigned long stored = 0;
      rc = f.SelectNodesInElement(root, "log", logs, count, &stored);
      if (rc != 0) {
        CMLOG('e', rc, "SelectNodesInElement() failed.");
        ok = false;
      }
      // Bounded by the number the second call stored, not by the size of the array, so that empty
      // slots are not searched.
      for (unsigned long i = 0; ok && i < stored; ++i) {
        COMMONXMLPXD_SCHEDULED_EXPORT_LOG entry;
        bool complete = true;
        for (const LogField& field : kLogFieldsByRecord) {
          unsigned err = 0;
          if (!GetElementValueWithSearch(logs[i], field.id, true, &(entry.*field.field), &err)) {
            CMLOG('e', err, "GetElementValueWithSearch() failed. pLogElements[%lu] elementNameId=%d", i,
                  static_cast<int>(field.id));
            complete = false;
            break;
          }
        }
        if (complete) read.push_back(entry);
      }
      // Runs over all the slots even after a failed second call, because some nodes may have been
      // stored before the error.
      for (unsigned long i = 0; i < count; ++i) DeleteNode(logs[i]);
      free(logs);
    }
  }
  DeleteNode(root);
  CloseXml(doc);
  if (ok) *entries = std::move(read);
  return ok;
}
