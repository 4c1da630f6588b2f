/*
 * Reads the user's preferences, cost columns and filters from an XML document into the members,
 * checks some of the values callers set, and writes everything back. Both imports open the
 * document through Open and share ReadDocument, which overwrites only what the document supplies.
 * A successful import sets m_read, and ExportFile refuses to write until that has happened, so an
 * import must come before an export. ExportFile builds the whole document in memory with
 * WriteDocument and touches the target only in the final save.
 */
#include "UserSettings.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "ActionLogWriter.h"
#include "BaseSettings.h"
#include "CoreNumberText.h"
#include "FileLayer.h"
#include "SystemCommonSettings.h"
#include "XMLWrapper.h"

namespace {

constexpr const char* kRoot = "CMUserSetting";
constexpr const char* kFileMark = "UserSetting";
constexpr int kDefaultColumnWidth = 100;
constexpr int kNotUserSettingFile = 10;
// Only SetJobCostCount tests against these; a number read from a file is stored as it stands.
constexpr int kJobsPerPageChoices[] = {500, 1000, 2500, 5000, 10000};

}  // namespace

bool CUserSettings::Open(CXMLWrapper* xml, const std::string& path) const {
  if (!m_base || path.empty()) return false;
  // A path with no root name opens an existing document. ExportFile and the parser probe do the
  // reverse, passing a null path and a root name to start a new one.
  return xml->initialize(m_base->GetXMLParserPath().c_str(), path.c_str(), nullptr, nullptr, nullptr) == 0;
}

int CUserSettings::ImportFile() {
  if (!m_base || !m_system) return -1;
  CXMLWrapper xml;
  const std::string path = m_system->GetUserSettingFilePath();
  if (!Open(&xml, path)) {
    // This runs for any failed open, also when the file does not exist yet; the callee sorts out
    // those cases.
    KeepDamagedFileAside(path);
    return -1;
  }
  // Can be set before reading, because without the mark requirement ReadDocument has no failing
  // result.
  m_read = true;
  return ReadDocument(&xml, false);
}

void CUserSettings::KeepDamagedFileAside(const std::string& path) const {
  struct stat st {};
  // A missing file, as on a first start, or a path that is not a regular file leaves nothing to
  // save.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Only the file is to blame when the parser itself works.
  CXMLWrapper probe;
  if (probe.initialize(m_base->GetXMLParserPath().c_str(), nullptr, kRoot, "1.0", "utf-8") != 0) return;
  std::string aside;
  if (zfile::MoveAsideDamaged(path, &aside)) {
    CORE_LOG_ERROR(0, ("the user setting file cannot be read; kept aside as " + aside).c_str());
  } else {
    CORE_LOG_ERROR(errno, ("the user setting file cannot be read nor kept aside. path=" + path).c_str());
  }
}

int CUserSettings::ImportFile(const std::string& path) {
  CXMLWrapper xml;
  if (!Open(&xml, path)) return -1;
  const int result = ReadDocument(&xml, true);
  // A file refused for its missing mark must not unlock ExportFile, so the flag waits for the
  // result.
  if (result == 0) m_read = true;
  return result;
}

int CUserSettings::ImportLanguage() {
  if (!m_system) return -1;
  CXMLWrapper xml;
  if (!Open(&xml, m_system->GetUserSettingFilePath())) return -1;
  std::string text;
  // m_read stays as it was: with only the language loaded, an export would write start values over
  // the rest. A document without a language still gives 0 and keeps the current one.
  if (xml.GetXMLElementVal("language", &text) > 0) m_language = text;
  return 0;
}

int CUserSettings::ReadDocument(CXMLWrapper* xml, bool requireMark) {
  std::string text;
  // The mark is tested before any member is assigned, which is what leaves the settings unchanged
  // on a refusal. Case is ignored in the comparison.
  if (requireMark && (xml->GetXMLElementVal("file_format", &text) <= 0 || strcasecmp(text.c_str(), kFileMark) != 0))
    return kNotUserSettingFile;

  struct TextElement {
    const char* name;
    std::string* field;
  };
  const TextElement texts[] = {
      {"date", &m_date},         {"separator", &m_separator},     {"decimalPoint", &m_decimalPoint},
      {"inkUnit", &m_inkUnit},   {"paperWidth", &m_paperWidth},   {"paperLength", &m_paperLength},
      {"squareUnit", &m_area},   {"spanDate", &m_spanDate},       {"language", &m_language},
  };
  // An element that is absent or empty keeps the member's present value, so an import merges into
  // the settings instead of resetting them.
  for (const TextElement& element : texts)
    if (xml->GetXMLElementVal(element.name, &text) > 0) *element.field = text;
  // An empty currency is a currency too.
  if (xml->GetXMLElementVal("currency", &text) >= 0) m_currency = text;
  if (xml->GetXMLElementVal("onePageJobNumber", &text) > 0) m_jobsPerPage = corenumber::ParseInt(text);
  if (xml->GetXMLElementVal("startDate", &text) > 0) m_startDate = corenumber::ParseInt(text);
  // Any text other than exactly "0" switches the notification on.
  if (xml->GetXMLElementVal("joblogErrNotify", &text) > 0) m_errorNotify = text != "0";
  ReadColumns(xml);
  ReadFilters(xml);
  return 0;
}

void CUserSettings::ReadColumns(CXMLWrapper* xml) {
  void* list = nullptr;
  if (xml->GetXMLElementList(nullptr, "jobCostListSetting", &list, 1) != 1) return;
  std::vector<void*> entries(static_cast<size_t>(xml->GetXMLElementCount(list, "jobCostSetting")));
  int got = entries.empty() ? 0 : xml->GetXMLElementList(list, "jobCostSetting", entries.data(), static_cast<int>(entries.size()));
  xml->DeleteNode(list);
  // The present columns are cleared only once entries have been obtained, so a document with a
  // missing or empty list keeps them.
  if (got <= 0) return;
  m_columns.clear();
  bool reading = true;
  for (int i = 0; i < got; ++i) {
    void* entry = entries[static_cast<size_t>(i)];
    std::string id, name, visible, width;
    // The first entry without "id", "name" or "visible" ends the list; what was read stays.
    if (reading && xml->GetAtbVal(entry, "id", &id) == 0 && xml->GetAtbVal(entry, "name", &name) == 0 &&
        xml->GetAtbVal(entry, "visible", &visible) == 0) {
      int columnWidth = xml->GetAtbVal(entry, "width", &width) == 0 ? corenumber::ParseInt(width) : kDefaultColumnWidth;
      int columnId = corenumber::ParseInt(id);
      // Of two entries with the same id, the later one wins. Only the exact text "false" hides a
      // column.
      m_columns[columnId] = CJobCost(columnId, visible != "false", name, columnWidth);
    } else {
      reading = false;
    }
    // Runs for entries past the end of reading too, since each node handed out by
    // GetXMLElementList is released here.
    xml->DeleteNode(entry);
  }
}

void CUserSettings::ReadFilters(CXMLWrapper* xml) {
  void* condition = nullptr;
  // Without a job-log condition both filters stay as they are. When it exists but the cost
  // condition does not, the cost filter is cleared.
  if (xml->GetXMLElementList(nullptr, "FilterCondition", &condition, 1) != 1) return;
  // A failed read may have filled part of the filter, so it is emptied and not left half set.
  if (!m_jobLogFilter.Deserialize(xml, condition)) m_jobLogFilter.Clear();
  xml->DeleteNode(condition);
  condition = nullptr;
  if (xml->GetXMLElementList(nullptr, "CostFilterCondition", &condition, 1) == 1) {
    if (!m_costFilter.Deserialize(xml, condition)) m_costFilter.Clear();
    xml->DeleteNode(condition);
  } else {
    m_costFilter.Clear();
  }
}

int CUserSettings::ExportFile(const std::string& path) {
  if (!m_base || (path.empty() && !m_system)) return -1;
  // An empty path selects the user's own file, and the same test later decides that the mark is
  // left out.
  const std::string target = path.empty() ? m_system->GetUserSettingFilePath() : path;
  // Settings no file gave are the empty start values, not the user's: written, they would
  // replace every value of the file that could not be read (a page size of 0 among them).
  if (!m_read || m_jobsPerPage <= 0) {
    CORE_LOG_ERROR(0, ((m_read ? "the jobs per page are not set" : "the user settings were never read") +
                       std::string("; not written. path=") + target)
                          .c_str());
    return -1;
  }
  CXMLWrapper xml;
  if (xml.initialize(m_base->GetXMLParserPath().c_str(), nullptr, kRoot, "1.0", "utf-8") != 0) return -1;
  // A failure while building returns before Save, so the target keeps its old content.
  if (!WriteDocument(&xml, !path.empty())) return -1;
  return xml.Save(target.c_str()) ? 0 : -1;
}

bool CUserSettings::WriteDocument(CXMLWrapper* xml, bool withMark) const {
  void* root = xml->GetRootElement();
  if (!root || !xml->SetAttribute(root, "version", "1.0")) return false;
  // Returns whether the element was created, so the chains below stop at the first failure and the
  // document is given up.
  auto add = [&](const char* name, const std::string& value, int flag = 0) {
    return xml->CreateElemWithValue(root, name, value.c_str(), flag, nullptr) != nullptr;
  };
  if (withMark && !add("file_format", kFileMark)) return false;
  if (!add("date", m_date) || !add("currency", m_currency, 1) || !add("separator", m_separator) ||
      !add("decimalPoint", m_decimalPoint) || !add("inkUnit", m_inkUnit) || !add("paperWidth", m_paperWidth) ||
      !add("paperLength", m_paperLength) || !add("squareUnit", m_area) ||
      !add("onePageJobNumber", corenumber::Format(m_jobsPerPage)) || !add("spanDate", m_spanDate) ||
      !add("startDate", corenumber::Format(m_startDate)))
    return false;
  void* list = xml->CreateElem(root, "jobCostListSetting", nullptr);
  if (!list) return false;
  // Ascending ids, numbered 0 to n-1: the application reads exactly those.
  int position = 0;
  // Columns with the ids 0, 2 and 5 are written as 0, 1 and 2, and a later import stores them
  // under these new ids. The map's key order sets the sequence.
  for (const auto& [id, column] : m_columns) {
    void* entry = xml->CreateElem(list, "jobCostSetting", nullptr);
    if (!entry || !xml->SetAttribute(entry, "id", corenumber::Format(position++).c_str()) ||
        !xml->SetAttribute(entry, "name", column.GetName().c_str()) ||
        !xml->SetAttribute(entry, "visible", column.GetShow() ? "true" : "false") ||
        !xml->SetAttribute(entry, "width", corenumber::Format(column.GetWidth()).c_str()))
      return false;
  }
  if (!add("language", m_language) || !add("joblogErrNotify", m_errorNotify ? "1" : "0")) return false;
  void* condition = xml->CreateElem(root, "FilterCondition", nullptr);
  if (!condition || !m_jobLogFilter.Serialize(xml, condition)) return false;
  condition = xml->CreateElem(root, "CostFilterCondition", nullptr);
  return condition && m_costFilter.Serialize(xml, condition);
}

int CUserSettings::SetJobCostCount(int count) {
  if (std::find(std::begin(kJobsPerPageChoices), std::end(kJobsPerPageChoices), count) ==
      std::end(kJobsPerPageChoices))
    return -1;
  m_jobsPerPage = count;
  return 0;
}

int CUserSettings::SetAggregationPeriod(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(TabulationPeriodTable))) return -1;
  // Index 2, for example, stores "1m".
  m_spanDate = TabulationPeriodTable[index];
  return 0;
}

std::string CUserSettings::GetAggregationPeriod() const {
  // m_spanDate can hold any text, as an import stores it unchecked. GetAggregationPeriodFlg
  // returns that raw text, while this method lets only a known code through.
  for (const char* code : TabulationPeriodTable)
    if (m_spanDate == code) return m_spanDate;
  return {};
}

int CUserSettings::SetJobCost(const tagJOBCOST_VIEWDATA_t* column) {
  if (!column) return 1;
  // The name is bounded by its field even when the caller left it unterminated.
  std::string name(column->name, strnlen(column->name, sizeof column->name));
  m_columns[column->id] = CJobCost(column->id, column->visible, name, column->width);
  return 0;
}

int CUserSettings::GetJobCost(int id, tagJOBCOST_VIEWDATA_t* column) const {
  // find does not add an entry, so asking for an unknown id leaves the column count unchanged.
  auto it = m_columns.find(id);
  if (!column || it == m_columns.end()) return -1;
  column->id = it->second.GetId();
  column->visible = it->second.GetShow();
  strcpy_s(column->name, sizeof column->name, it->second.GetName().c_str());
  column->width = it->second.GetWidth();
  return 0;
}
