// Display texts of the job-log keys for completion states, print purposes and input-bin logical
// names; keys are compared without regard to letter case.
#include <cstring>

#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace {

// The key is the job log's own word; textId names the string resource with its translation.
struct KeyText {
  const char* key;
  const char* textId;
};

constexpr KeyText kResults[] = {{"warning", "IDS_JOBCOMPST_WARN"},
                                {"success", "IDS_JOBCOMPST_COMP"},
                                {"cancelled", "IDS_JOBCOMPST_CANCEL"},
                                {"error", "IDS_JOBCOMPST_ERROR"}};
constexpr KeyText kPurposes[] = {
    {"photo", "IDS_CM234"}, {"auto", "IDS_CM235"}, {"proof", "IDS_CM236"}, {"cad", "IDS_CM237"}};
// The three automatic sources share one text id, so users see the same name for them.
constexpr KeyText kLogicalNames[] = {{"roll_1", "IDS_CM226"},     {"roll_2", "IDS_CM227"},
                                     {"cassette_1", "IDS_CM228"}, {"cassette_2", "IDS_CM229"},
                                     {"manual_1", "IDS_CM230"},   {"manual_2", "IDS_CM231"},
                                     {"asf_1", "IDS_CM232"},      {"roll_auto", "IDS_CM233"},
                                     {"cassete_auto", "IDS_CM233"}, {"manual_auto", "IDS_CM233"}};

// Just the ASCII letters change. Bytes of multibyte characters stay intact, and the result does
// not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

template <size_t N>
void Fill(std::map<std::string, std::string>* table, const KeyText (&rows)[N]) {
  // A filled table is left alone, so repeated initialization costs nothing. To load texts in
  // another language the table has to be emptied first.
  if (!table->empty()) return;
  for (const KeyText& row : rows) table->emplace(Lower(row.key), CConfigManager::GetResourceString(row.textId).str());
}

// The key is lowered just as Fill lowered the table's keys. The pointer refers to the map's own
// string and holds while that entry exists.
const std::string* Find(const std::map<std::string, std::string>& table, const CString& key) {
  auto it = table.find(Lower(key.str()));
  return it == table.end() ? nullptr : &it->second;
}

void CopyBack(const CString& text, char* buffer, unsigned long size) {
  if (!buffer || size == 0) return;
  // One byte is kept for the terminator: with size 8, a text of ten bytes is cut to seven.
  const size_t n = std::min<size_t>(text.GetLength(), size - 1);
  std::memcpy(buffer, text.c_str(), n);
  buffer[n] = '\0';
}

}  // namespace

// The three tables must be filled before lookups. Until then completion states read as unknown,
// and purposes and logical names show their raw keys.
void CCostCalculateManager::InitializePrinterResultData() { Fill(&m_printerResults, kResults); }
void CCostCalculateManager::InitializePrinterPurposeData() { Fill(&m_printerPurposes, kPurposes); }
void CCostCalculateManager::InitializeLogicalNameData() { Fill(&m_logicalNames, kLogicalNames); }

CString CCostCalculateManager::GetPrinterResult(CString key) const {
  static const CString unknown = CConfigManager::GetResourceString("IDS_JOBCOMPST_UNKNOWN");
  const std::string* text = Find(m_printerResults, key);
  // An unlisted state becomes the unknown text, whereas the two lookups below return their key
  // unchanged.
  return text ? CString(text->c_str()) : unknown;
}

CString CCostCalculateManager::GetPrinterPurpose(CString key) const {
  const std::string* text = Find(m_printerPurposes, key);
  return text ? CString(text->c_str()) : key;
}

CString CCostCalculateManager::GetLogicalName(CString key) const {
  const std::string* text = Find(m_logicalNames, key);
  return text ? CString(text->c_str()) : key;
}

void CCostCalculateManager::ChangePrinterResult(char* text, unsigned long size) const {
  // The new text is a separate string before the buffer is overwritten, so reading from and
  // writing to the same buffer do not clash. The size must be the full buffer size.
  if (text) CopyBack(GetPrinterResult(text), text, size);
}
void CCostCalculateManager::ChangePrinterPurpose(char* text, unsigned long size) const {
  if (text) CopyBack(GetPrinterPurpose(text), text, size);
}
void CCostCalculateManager::ChangeLogicalName(char* text, unsigned long size) const {
  if (text) CopyBack(GetLogicalName(text), text, size);
}
