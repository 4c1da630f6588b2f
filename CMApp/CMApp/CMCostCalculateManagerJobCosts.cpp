// The facade's job-cost table: its columns, the core's page cache, the row dictionaries of the
// page and the CSV export of selected rows.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ArrayWithStrings.h"
#include "CLogManager.h"
#include "CMCostCalculateManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"

namespace {

// The text of a zero-padded field: empty when it holds none, invalid UTF-8 repaired.
template <size_t N>
QString FieldText(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, N)));
}

// A window text of the string table; an identifier without text shows as itself.
std::string Localized(const char* id) {
  CString text;
  return text.LoadString(id) ? text.str() : std::string(id);
}

// The key of a row entry: the same few names come in every row, so each is converted once and
// shared by the rows' dictionaries. Bounded, as extra field names come from the printers.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
QString KeyText(const char* name, size_t length) {
  thread_local std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> keys;
  const std::string_view text(name, length);
  auto it = keys.find(text);
  if (it != keys.end()) return it->second;
  if (keys.size() >= 4096) keys.clear();
  return keys.emplace(std::string(text), QString::fromUtf8(name, static_cast<qsizetype>(length))).first->second;
}
QString KeyText(const std::string& name) { return KeyText(name.c_str(), std::strlen(name.c_str())); }

// The keys of a row's columns in the dictionary's order, each column once (the last of equal
// names, whose value a dictionary filled in column order keeps): filled that way, every key goes
// in at the end. Worked out again when a column's name changes.
class ColumnKeys {
 public:
  template <typename NameOf>
  const std::vector<std::pair<size_t, QString>>& InKeyOrder(size_t count, NameOf&& nameOf) {
    bool same = m_names.size() == count;
    if (!same) m_names.clear();
    for (size_t i = 0; i < count; ++i) {
      const CString& name = nameOf(i);
      if (same && m_names[i] == name.str()) continue;
      if (same) m_names.resize(i);
      same = false;
      m_names.push_back(name.str());
    }
    if (same) return m_ordered;
    m_ordered.clear();
    for (size_t i = 0; i < count; ++i) m_ordered.emplace_back(i, KeyText(m_names[i]));
    std::stable_sort(m_ordered.begin(), m_ordered.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    // Of equal keys the last column's value stays, as when each had been inserted in turn.
    std::vector<std::pair<size_t, QString>> unique;
    for (auto& entry : m_ordered) {
      if (!unique.empty() && unique.back().second == entry.second) unique.back() = std::move(entry);
      else unique.push_back(std::move(entry));
    }
    m_ordered = std::move(unique);
    return m_ordered;
  }

 private:
  std::vector<std::string> m_names;                 // by column
  std::vector<std::pair<size_t, QString>> m_ordered;  // column and key, by key
};

// The keys of the entries after the columns, by their place in the row: the rows of a page mostly
// name the same entries in the same order, so a key is converted only where it differs.
class EntryKeys {
 public:
  QString At(size_t place, const char* name, size_t length) {
    if (place < m_keys.size() && m_keys[place].first == std::string_view(name, length)) return m_keys[place].second;
    if (place >= m_keys.size()) m_keys.resize(place + 1);
    m_keys[place] = {std::string(name, length), KeyText(name, length)};
    return m_keys[place].second;
  }
  QString At(size_t place, const std::string& name) { return At(place, name.c_str(), std::strlen(name.c_str())); }
  template <size_t N>
  QString At(size_t place, const char (&field)[N]) {
    return At(place, field, strnlen(field, N));
  }

 private:
  std::vector<std::pair<std::string, QString>> m_keys;
};

void LogInvalid(unsigned line, int code, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, 'e', "", "", message);
}

}  // namespace

// ---- columns ------------------------------------------------------------------------------------

bool CMCostCalculateManager::collectJobCostListHeader() {
  m_manager->CollectJobCostListHeader();
  return true;
}

bool CMCostCalculateManager::collectJobCostListVisibleState() {
  m_manager->CollectJobCostListVisibleState();
  return true;
}

int CMCostCalculateManager::jobCostHeaderCount() const { return static_cast<int>(m_manager->JobCostHeaders().GetCount()); }

CMJobCostListHeaderData CMCostCalculateManager::jobCostListHeaderDataAtIndex(int position) const {
  CCostCalculateManager::CListHeaderData header;
  CMJobCostListHeaderData data;
  if (!m_manager->JobCostHeaders().Lookup(position, header)) return data;
  data.setListID(header.listID);
  data.setWidth(header.width);
  data.setCaption(QString::fromUtf8(header.caption.c_str()));
  data.setItemID(header.itemID);
  return data;
}

int CMCostCalculateManager::jobCostListVisibleStateCountAtIndex(int id) const {
  return static_cast<int>(m_manager->VisibleColumns().count(id));
}

bool CMCostCalculateManager::jobCostListVisibleStateAtIndex(int id) { return m_manager->GetJobCostListVisibleState(id); }

QStringList CMCostCalculateManager::inkCostHeader() const {
  std::vector<std::string> names;
  m_manager->GetInkCostFieldNameList(&names);
  return ArrayWithStrings(names);
}

QStringList CMCostCalculateManager::inkUsedHeader() const {
  std::vector<std::string> names;
  m_manager->GetInkUsedFieldNameList(&names);
  return ArrayWithStrings(names);
}

namespace {
// "<ink name> ..." of a detail column: the ink key after the prefix (a name shorter than the
// prefix is taken whole) named from the ink table, put into the format with `second`.
QString DetailTitle(const QString& name, size_t prefix, const char* formatId, const std::string& second) {
  if (name.isNull()) {
    LogInvalid(__LINE__, 8, "invalid parameter.");
    return QString("");
  }
  const std::string text = name.toStdString();
  const std::string key = text.size() > prefix ? text.substr(prefix) : text;
  const std::string inkName = CCostCalculateManager::GetInkName(key.c_str()).str();
  return QString::fromStdString(FormatOrLog(Localized(formatId), {inkName, second}, formatId));
}
}  // namespace

QString CMCostCalculateManager::inkCostDetailHeaderName(const QString& name) const {
  return DetailTitle(name, std::strlen("InkCostDetail_"), "IDS_CM023",
                     CConfigManager::getInstance()->GetCurrencyWrap().str());
}

QString CMCostCalculateManager::inkUsedDetailHeaderName(const QString& name) const {
  return DetailTitle(name, std::strlen("job_used_ink_"), "IDS_CM024", Localized("IDS_CM221"));
}

void CMCostCalculateManager::insertViewItemListWithJobName(const QString& name, bool visible, double width) {
  m_manager->InsertViewItemList(CString(name.toUtf8().constData()), visible, static_cast<int>(width));
}

// ---- page cache and rows ------------------------------------------------------------------------

int64_t CMCostCalculateManager::createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount,
                                                             const char* sortKey, int sortOrder) {
  return m_manager->CreateCacheOnFilter(start, onePageMax, jobCostCount, sortKey,
                                        static_cast<JOBLOG_SORT_ORDER>(sortOrder));
}

int64_t CMCostCalculateManager::createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount) {
  return createCacheOnFilterWithIndex(start, onePageMax, jobCostCount, "NONE", 1);
}

QVariantMap CMCostCalculateManager::jobCostDataAtIndex(int position) {
  tagCCJOBCOST_DATA_t job;
  // With the core loaded GetJobCostData zeroes the record before it fills it.
  if (!m_manager->GetLibWrapper().IsInitialized()) std::memset(&job, 0, sizeof job);
  m_manager->GetJobCostData(position, &job, false);

  const CConfigManager* config = CConfigManager::getInstance();
  const struct {
    int id;
    const char* text;
  } columns[] = {{0, job.totalCost},       {1, job.printerName},      {2, job.accountItemId1},
                 {24, job.accountItemId2}, {3, job.jobName},          {4, job.completeState},
                 {5, job.mediaTypeName},   {6, job.dataSizeName},     {7, job.usedArea},
                 {8, job.width},           {9, job.height},           {10, job.inkUsedTotal},
                 {11, job.owner},          {12, job.processingTimeText}, {13, job.durationText},
                 {14, job.impressions},    {15, job.printQuality},    {16, job.description},
                 {17, job.printPurpose},   {18, job.inputBinLogicalName}, {19, job.paperCost},
                 {20, job.inkCost},        {21, job.otherCost}};
  // The column names as GetJobCostHeaderName gives them, read in place: a row reads all of them.
  const std::map<int32_t, CString>& names = config->ViewStrings();
  static const CString unnamed;
  thread_local ColumnKeys columnKeys;
  const auto& keys = columnKeys.InKeyOrder(std::size(columns), [&](size_t i) -> const CString& {
    auto it = names.find(columns[i].id);
    return it == names.end() ? unnamed : it->second;
  });
  // Filled as the standard map the dictionary is made of and handed over whole: no copy of a
  // value per entry. A later entry of an equal key replaces the earlier, as QMap::insert does.
  std::map<QString, QVariant> row;
  for (const auto& [column, key] : keys) {
    const char* text = columns[column].text;
    row.emplace_hint(row.end(), key, QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, 256))));
  }

  thread_local EntryKeys entryKeys;
  size_t place = 0;
  const struct {
    const tagINK_COST_DETAILS_t& details;
    const char* missing;
  } detailLists[] = {{job.inkCostDetails, "pInkCostInfo is NULL."}, {job.inkUsedDetails, "pInkUsedInfo is NULL."}};
  for (const auto& list : detailLists) {
    if (list.details.count > 0 && !list.details.pairs) {
      CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 0, 'e', "", "", list.missing);
      continue;
    }
    for (uint32_t i = 0; i < list.details.count; ++i)
      row.insert_or_assign(entryKeys.At(place++, list.details.pairs[i].key), FieldText(list.details.pairs[i].value));
  }
  static const QString indexKey = QStringLiteral("index"), printerIdKey = QStringLiteral("PrinterId");
  row.insert_or_assign(indexKey, static_cast<int>(job.index));
  row.insert_or_assign(printerIdKey, FieldText(job.printerId));

  // Extra fields are shown only for a printer that is still listed, and only when it discloses
  // them; 1 (not disclosed) and 2 (not reported) both mask.
  const std::map<std::string, std::string> unknown = m_manager->GetUnKnownDataMap(position);
  const std::string_view printerId(job.printerId, strnlen(job.printerId, sizeof job.printerId));
  m_manager->PrinterList().ForEachValue([&](const CCostCalculateManager::CPrinterListData& printer) {
    if (printer.printerID.str() != printerId) return;
    const bool masked = static_cast<uint32_t>(printer.defaultFieldDisclosure) != 0;
    static const QString mask = QString::fromStdString(Localized("ID_MASK_STRING"));
    for (const auto& [name, value] : unknown)
      row.insert_or_assign(entryKeys.At(place++, name), masked ? mask : QString::fromUtf8(value.c_str()));
  });
  m_manager->ReleaseInkDetailInfo(&job);
  return QVariantMap(std::move(row));
}

// ---- export of selected rows --------------------------------------------------------------------

bool CMCostCalculateManager::exportJobCostInformaion(const QString& path, const std::set<int>& selectIndexs) {
  if (selectIndexs.empty()) return false;
  std::vector<int> positions;
  std::vector<std::string> sizeNames;
  for (int position : selectIndexs) {
    std::shared_ptr<CCostCalculateManager::CJobCostListData> entry;
    if (!m_manager->GetJobCostListData(position, &entry) || !entry) continue;
    positions.push_back(position);
    sizeNames.push_back(CCostCalculateManager::GetPaperSizeShownName(entry->dataSizeName).str());
  }
  const CString file(path.toUtf8().constData());
  std::vector<const char*> sizeTexts;
  for (const std::string& name : sizeNames) sizeTexts.push_back(name.c_str());

  std::vector<PRINTER_RESULT_STRING_DATA> results = m_manager->GetPrinterResultDataList();
  std::vector<PRINTER_PURPOSE_STRING_DATA> purposes = m_manager->GetPrinterPurposeDataList();
  std::vector<LOGICAL_NAME_STRING_DATA> logicalNames = m_manager->GetLogicalNameDataList();
  const CCostCalcLibWrapper& core = m_manager->GetLibWrapper();
  auto getCaps = CORE_FN(core, GetCapsMediaTypePaperNameListIF);
  auto releaseCaps = CORE_FN(core, ReleaseCapsMediaTypePaperNameListIF);
  auto exportRows = CORE_FN(core, ReqJobCostExportOnMainWindowIF);
  CAPS_MEDIATYPE_PAPER_NAME_LIST caps{};
  const bool haveCaps = getCaps && getCaps(&caps);
  static const CString missingPaperName = CConfigManager::GetResourceString("IDS_CM089");
  static const CString mask = CConfigManager::GetResourceString("ID_MASK_STRING");
  static const CString overflow = CConfigManager::GetResourceString("ID_OVERFLOW_STRING");
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  m_manager->InitJoblogDataHeader(header);
  const std::vector<PAPER_NAME_ID_DATA>& paperIds = m_manager->GetPaperNameList();

  const int result =
      exportRows ? exportRows(file.c_str(), positions.data(), static_cast<int>(positions.size()), sizeTexts.data(),
                              static_cast<int>(sizeTexts.size()), results.data(), static_cast<int>(results.size()),
                              purposes.data(), static_cast<int>(purposes.size()), logicalNames.data(),
                              static_cast<int>(logicalNames.size()), haveCaps ? &caps : nullptr, missingPaperName,
                              mask, overflow, paperIds.data(), static_cast<int>(paperIds.size()), header)
                 : -1;

  CCostCalculateManager::ReleasePrinterResultDataList(results);
  CCostCalculateManager::ReleasePrinterPurposeDataList(purposes);
  CCostCalculateManager::ReleaseLogicalNameDataList(logicalNames);
  if (haveCaps && releaseCaps) releaseCaps(&caps);
  std::free(header.elements);
  return result == 0;
}
