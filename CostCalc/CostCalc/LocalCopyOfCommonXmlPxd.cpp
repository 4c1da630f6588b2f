/*
 * Writes and reads unit-cost files through the inherited XML functions. UnitCostFilePath first
 * turns name and location into a path; the writer then fills a template and saves it there, while
 * the reader opens that path and checks the format mark before it takes any cost. Both share the
 * one open document in the object, and once their root is open they release it and call CloseXml
 * before returning.
 */
#include "LocalCopyOfCommonXmlPxd.h"

#include <cstdio>
#include <vector>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CStringUtils.h"
#include "PrinterIdFileName.h"

namespace LocalCopyOfCommonXmlPxd {

namespace {
constexpr const char* kTemplate = "/xmls/UnitCostBase.xml";
constexpr const char* kFileFormat = "file_format";
constexpr const char* kFileFormatValue = "UnitCost";
}  // namespace

// A non-empty location is joined to the name as it stands, with no separator added, so it has to
// end in its own: "/out/" and "a:b.xml" give "/out/ab.xml". The printer-id check applies only to
// the branch without a location.
bool CCommonXmlPxd::UnitCostFilePath(const std::string& name, const std::string& location, std::string* path) {
  if (!location.empty()) {
    std::string plain = name;
    ::CCommonXmlPxd::strReplace(&plain, ":", "");
    *path = location + plain;
    return true;
  }
  std::string fileName, folder;
  if (!PrinterIdToFileName(name, &fileName)) {
    CMLOG('d', 0, "CCommonXmlPxd::UnitCostFilePath() ERROR: illegal printer id.");
    return false;
  }
  if (!CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_3, &folder)) return false;
  // The printers' own files share one folder, made on first use.
  if (!CCommonUtility::CreateIfFolderIsNotExists((folder + "/Cost").c_str(), nullptr)) return false;
  *path = folder + "/Cost/" + fileName;
  return true;
}

int CCommonXmlPxd::CreateUnitCostFile(const std::string& name, const std::string& location,
                                      const CCommonXmlPxdDataUnitCost& cost) {
  std::string path;
  if (!m_FunctionsXmlPxd || !UnitCostFilePath(name, location, &path)) return -1;
  PNODE root = OpenXml(kTemplate, true);
  if (!root) {
    CMLOG('d', 0, "CCommonXmlPxd::CreateUnitCostFile() ERROR: OpenXml() PATH=%s", kTemplate);
    return -1;
  }
  bool ok = true;
  // Only a file with a chosen location gets the mark here; IsUnitCostFormat later looks for
  // exactly one such element.
  if (!location.empty()) {
    unsigned err = 0;
    PNODE mark = m_FunctionsXmlPxd->CreateElementWithValue(root, kFileFormat, kFileFormatValue, "", 0, &err);
    ok = mark && err == 0;
    DeleteNode(mark);
    if (!ok) CMLOG('d', 0, "CCommonXmlPxd::CreateUnitCostFile() ERROR: CreateElementWithValue(file_format)");
  }
  // The chain stops at the first part that fails, and ok then also keeps the save from running.
  ok = ok && CreateUnitCostFile_Ink(cost, root) == 0 && CreateUnitCostFile_Media(cost, root) == 0 &&
       CreateUnitCostFile_Extra(cost, root) == 0;
  // The save works from m_pXmlDoc, not from this node, so the root can go first; CloseXml has to
  // wait until after the save.
  DeleteNode(root);
  // Saved only once every part was built, so a failure leaves no partial file.
  ok = ok && m_FunctionsXmlPxd->Save(m_pXmlDoc, path.c_str()) == 0;
  if (!ok) CMLOG('e', 0, "CCommonXmlPxd::CreateUnitCostFile() ERROR: not written PATH=%s", path.c_str());
  CloseXml();
  return ok ? 0 : -1;
}

bool CCommonXmlPxd::IsUnitCostFormat(PNODE root) {
  unsigned err = 0;
  unsigned long counted = 0;
  // With no array and a size of 0 this call only counts. Two marks are refused just as none is, so
  // the one-element fetch below cannot leave a second mark unnoticed.
  unsigned long total = m_FunctionsXmlPxd->GetElementsByElementName(root, kFileFormat, nullptr, 0, &counted, &err);
  if (err != 0 || total != 1) {
    CMLOG('e', 0, "CCommonXmlPxd::IsUnitCostFormat() ERROR: invalid size.[%zu]", static_cast<size_t>(total));
    return false;
  }
  PNODE mark = nullptr;
  unsigned long stored = 0;
  m_FunctionsXmlPxd->GetElementsByElementName(root, kFileFormat, &mark, 1, &stored, &err);
  // The whole text is compared, so a longer text that merely begins with the mark is refused.
  std::string value;
  bool read = stored == 1 && err == 0;
  if (read) {
    // The first call asks for the length alone, the second fills a buffer one byte longer for the
    // terminator. The test for -1 has to come before that: adding 1 to it would wrap to 0 and give
    // an empty buffer.
    unsigned long length = m_FunctionsXmlPxd->GetElementText(mark, nullptr, 0, &err);
    read = err == 0 && length != static_cast<unsigned long>(-1);
    if (read) {
      std::vector<char> buffer(length + 1, '\0');
      m_FunctionsXmlPxd->GetElementText(mark, buffer.data(), buffer.size(), &err);
      value = buffer.data();
      read = err == 0;
    }
  }
  DeleteNode(mark);
  if (!read || !CStringUtils::IsEqualNoCase(value, kFileFormatValue)) {
    CMLOG('d', 0, "CCommonXmlPxd::IsUnitCostFormat() ERROR: bad format. fileFormatVal[%s]", value.c_str());
    return false;
  }
  return true;
}

int CCommonXmlPxd::GetUnitCost(const std::string& name, const std::string& location, CCommonXmlPxdDataUnitCost* cost) {
  std::string path;
  if (!m_FunctionsXmlPxd || !cost || !UnitCostFilePath(name, location, &path)) return -1;
  PNODE root = OpenXml(path, false);
  if (!root) {
    CMLOG('d', 0, "CCommonXmlPxd::GetUnitCost() ERROR: OpenXml() PATH=%s", path.c_str());
    return -1;
  }
  int rc = 0;
  if (!IsUnitCostFormat(root)) {
    CMLOG('d', 0, "CCommonXmlPxd::GetUnitCost() ERROR: IsUnitCostFormat()");
    // 10 tells a file that opened but failed the format check from -1, where nothing could be
    // opened or named.
    rc = 10;
  } else {
    // A part that fails is logged and the next is still read, with rc left at 0. So 0 means the
    // file opened and carried the mark, not that every part was filled.
    if (GetUnitCost_Ink(*cost, root) != 0) CMLOG('d', 0, "CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCost_Ink()");
    if (GetUnitCost_Media(*cost, root) != 0) CMLOG('d', 0, "CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCost_Media()");
    if (GetUnitCost_Extra(*cost, root) != 0) CMLOG('d', 0, "CCommonXmlPxd::GetUnitCost() ERROR: GetUnitCost_Extra()");
  }
  DeleteNode(root);
  CloseXml();
  return rc;
}

}  // namespace LocalCopyOfCommonXmlPxd
