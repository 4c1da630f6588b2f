/*
 * Passes the window's settings to and from the core through a table of function pointers, each
 * tested for null before it is called: a missing getter gives 0, false or an empty text, and a
 * missing setter is skipped. Texts cross as UTF-8 in both directions. Setters with a mirror entry
 * update it whether or not the core has the matching function. Job-cost columns travel one record
 * at a time through getJobCost and setJobCost.
 */
#include "CMConfigManagerWrapper.h"

#include <vector>

#include "CLogManager.h"
#include "ConfigManager.h"
#include "QtText.h"

namespace {


// A copy-out getter's text through a 1000-byte buffer; empty when the core lacks it.
QString CopyOut(void (*getter)(char*, int)) {
  if (!getter) return {};
  // Zero-filled, so a getter that writes nothing yields an empty text.
  char buffer[1000] = {};
  getter(buffer, sizeof buffer);
  // Ends the text even if the getter filled the whole buffer, since fromUtf8 reads up to the first
  // zero byte; at most 999 bytes are kept.
  buffer[sizeof buffer - 1] = '\0';
  return QString::fromUtf8(buffer);
}

// The UTF-8 bytes are a temporary that lives only for the duration of the call, so a setter has to
// use or copy them before it returns. A missing function gives -1.
template <typename Setter>
int Store(Setter setter, const QString& text) {
  return setter ? setter(text.toUtf8().constData()) : -1;
}

}  // namespace

// Built on the first call and never deleted, so the pointer stays valid until the process ends.
CMConfigManagerWrapper* CMConfigManagerWrapper::sharedConfigManagerWrap() {
  static CMConfigManagerWrapper* instance = new CMConfigManagerWrapper();
  return instance;
}

CMConfigManagerWrapper::CMConfigManagerWrapper() : m_config(CConfigManager::getInstance()) {
  if (auto init = m_config->Functions().CC_InitInstance2ndEDIF) init(true, true, false, false, false);
  // Only now does the core know the action log's file and level.
  CLogManager::getInstance()->SettingsRead(*m_config);
}

// Copies the core's current values into the mirror. The period index and start are not filled
// here; their own setters write those entries.
void CMConfigManagerWrapper::initializeViewSetting() {
  const auto& fn = m_config->Functions();
  // Comes before the getters below so that the mirror picks up whatever this step changes.
  if (fn.CC_InitInstance && fn.CC_InitInstance()) m_config->SetDefaultSetting(false);
  auto& mirror = m_config->GetMirror();
  mirror.date = getDateString().toUtf8().constData();
  mirror.currency = getCurrencyString().toUtf8().constData();
  mirror.separator = getSeparatorString().toUtf8().constData();
  mirror.decimalMark = getDecimalpointMarkString().toUtf8().constData();
  mirror.errorNotify = getJobLogErrorNotify();
  mirror.jobsPerPage = getJobCostCount();
}

int CMConfigManagerWrapper::getJobCostCount() const {
  auto get = m_config->Functions().CC_GetJobCostCountIF;
  return get ? get() : 0;
}

void CMConfigManagerWrapper::setJobCostCount(int count) {
  if (auto set = m_config->Functions().CC_SetJobCostCountIF) set(count);
  m_config->GetMirror().jobsPerPage = count;
}

QString CMConfigManagerWrapper::getAggregationPeriodString() const {
  return CopyOut(m_config->Functions().CC_GetAggregationPeriodIF);
}

// The period is written as an index but read back as a text such as "1w"; the preferences model
// turns that text into a position again.
void CMConfigManagerWrapper::setAggregationPeriodIndex(int index) {
  if (auto set = m_config->Functions().CC_SetAggregationPeriodIF) set(index);
  m_config->GetMirror().periodIndex = index;
}

int CMConfigManagerWrapper::getAggregationStartIndex() const {
  auto get = m_config->Functions().CC_GetAggregationStartIF;
  return get ? get() : 0;
}

void CMConfigManagerWrapper::setAggregationStartIndex(int index) {
  if (auto set = m_config->Functions().CC_SetAggregationStartIF) set(index);
  m_config->GetMirror().periodStart = index;
}

int CMConfigManagerWrapper::getJobCostColumnCount() const {
  auto get = m_config->Functions().CC_GetJobCostColumnCountIF;
  return get ? get() : 0;
}

QString CMConfigManagerWrapper::getDateString() const { return CopyOut(m_config->Functions().CC_GetDateIF); }
void CMConfigManagerWrapper::setDateString(const QString& text) {
  Store(m_config->Functions().CC_SetDateIF, text);
  m_config->GetMirror().date = text.toUtf8().constData();
}
QString CMConfigManagerWrapper::getCurrencyString() const { return CopyOut(m_config->Functions().CC_GetCurrencyIF); }
void CMConfigManagerWrapper::setCurrencyString(const QString& text) {
  Store(m_config->Functions().CC_SetCurrencyIF, text);
  m_config->GetMirror().currency = text.toUtf8().constData();
}
QString CMConfigManagerWrapper::getSeparatorString() const { return CopyOut(m_config->Functions().CC_GetSeparatorIF); }
void CMConfigManagerWrapper::setSeparatorString(const QString& text) {
  Store(m_config->Functions().CC_SetSeparatorIF, text);
  m_config->GetMirror().separator = text.toUtf8().constData();
}
QString CMConfigManagerWrapper::getDecimalpointMarkString() const {
  return CopyOut(m_config->Functions().CC_GetDecimalpointMarkIF);
}
void CMConfigManagerWrapper::setDecimalpointMarkString(const QString& text) {
  Store(m_config->Functions().CC_SetDecimalpointMarkIF, text);
  m_config->GetMirror().decimalMark = text.toUtf8().constData();
}
// Unlike the date, currency and separators, the three paper units are written to the core alone,
// without a mirror entry.
QString CMConfigManagerWrapper::getPaperWidthString() const { return CopyOut(m_config->Functions().CC_GetPaperWidthIF); }
void CMConfigManagerWrapper::setPaperWidthString(const QString& text) { Store(m_config->Functions().CC_SetPaperWidthIF, text); }
QString CMConfigManagerWrapper::getPaperLengthString() const {
  return CopyOut(m_config->Functions().CC_GetPaperLengthIF);
}
void CMConfigManagerWrapper::setPaperLengthString(const QString& text) {
  Store(m_config->Functions().CC_SetPaperLengthIF, text);
}
QString CMConfigManagerWrapper::getAreaString() const { return CopyOut(m_config->Functions().CC_GetAreaIF); }
void CMConfigManagerWrapper::setAreaString(const QString& text) { Store(m_config->Functions().CC_SetAreaIF, text); }

bool CMConfigManagerWrapper::getJobLogErrorNotify() const {
  auto get = m_config->Functions().CC_GetJobLogErrorNotifyIF;
  return get && get();
}

// Expects 0 or 1, as setConfig passes: the core's value tests for nonzero and the mirror's for
// exactly 1, and the two agree only for those.
void CMConfigManagerWrapper::setJobLogErrorNotify(unsigned char flag) {
  if (auto set = m_config->Functions().CC_SetJobLogErrorNotifyIF) set(flag != 0);
  m_config->GetMirror().errorNotify = flag == 1;
}

int CMConfigManagerWrapper::joblogErrorCheckInterval() const {
  auto get = m_config->Functions().CC_GetJoblogErrorCheckintervalIF;
  return get ? get() : 0;
}

// Nothing here rereads the mirror or a window's record after an import; initializeViewSetting and
// updateConfig do that.
int CMConfigManagerWrapper::importPath(const QString& path) { return Store(m_config->Functions().CC_ImportFileIF, path); }
int CMConfigManagerWrapper::exportPath(const QString& path) { return Store(m_config->Functions().CC_ExportFileIF, path); }

QString CMConfigManagerWrapper::getDateLocalizeString() const {
  return ToQString(m_config->ChgDateFormatSaveStrToViewStr(getDateString().toUtf8().constData()));
}
QString CMConfigManagerWrapper::getSeparatorLocalizeString() const {
  return ToQString(m_config->ChgSeparatorSymbolSaveStrToViewStr(getSeparatorString().toUtf8().constData()));
}
// Shares the thousands separator's conversion, as both settings store a point or comma in the same
// form.
QString CMConfigManagerWrapper::getDecimalpointMarkLocalizeString() const {
  return ToQString(m_config->ChgSeparatorSymbolSaveStrToViewStr(getDecimalpointMarkString().toUtf8().constData()));
}
// Takes the unit from the configuration manager's current paper unit, not from the text
// getPaperWidthString returns; length and area do the same.
QString CMConfigManagerWrapper::getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const {
  return QString::fromStdString(m_config->GetCurrentPaperUnit(PAPER_UNIT_WIDTH).GetUnitString(usage));
}
QString CMConfigManagerWrapper::getPaperLengthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const {
  return QString::fromStdString(m_config->GetCurrentPaperUnit(PAPER_UNIT_LENGTH).GetUnitString(usage));
}
QString CMConfigManagerWrapper::getAreaLocalizeString() const {
  return QString::fromStdString(
      m_config->GetCurrentPaperUnit(PAPER_UNIT_AREA).GetUnitString(CLengthAreaUnit::USAGE_RESULT));
}

QString CMConfigManagerWrapper::getLanguage() const { return ToQString(m_config->GetLanguageWrap()); }

// Language ids must fit in 16 bits: a key of 65537 would reach the manager as 1, while the kept
// map holds the full number.
void CMConfigManagerWrapper::setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes,
                                                               const QMap<int, QString>& names) {
  std::map<unsigned short, std::string> codeMap, nameMap;
  for (auto it = codes.begin(); it != codes.end(); ++it)
    codeMap[static_cast<unsigned short>(it.key())] = it.value().toStdString();
  for (auto it = names.begin(); it != names.end(); ++it)
    nameMap[static_cast<unsigned short>(it.key())] = it.value().toStdString();
  m_config->SetSupportedLanguages(codeMap, nameMap);
  m_supportedLanguageInfo = codes;
}

// Searches the codes for an exact match with the current language. The answer is 0 when none
// matches, as before any list was set; if two ids share a code the lower one wins, because QMap
// iterates in key order.
int CMConfigManagerWrapper::currentLanguageID() const {
  const QString language = getLanguage();
  for (auto it = m_supportedLanguageInfo.begin(); it != m_supportedLanguageInfo.end(); ++it)
    if (it.value() == language) return it.key();
  return 0;
}

QList<CMCategorysData> CMConfigManagerWrapper::getJobCost() const {
  // Runs before the count is asked, so that the count and the records are read from the same
  // state.
  m_config->SetDefaultSetting(false);
  QList<CMCategorysData> columns;
  auto get = m_config->Functions().CC_GetJobCostIF;
  for (int i = 0, n = getJobCostColumnCount(); i < n; ++i) {
    // Zeroed anew for each column, so a missing getter yields id 0, an empty name, hidden and
    // width 0 rather than leftovers from the column before.
    tagJOBCOST_VIEWDATA_t record{};
    if (get) get(i, &record);
    // The name is read as a zero-ended text twice below, so its end is forced here.
    record.name[sizeof record.name - 1] = '\0';
    CMCategorysData column;
    column.setCategoryId(record.id);
    column.setCategoryName(QString::fromUtf8(record.name));
    column.setCategoryDisplayName(ToQString(m_config->GetJobCostHeaderLocalizeString(record.name)));
    column.setCategoryStatus(record.visible);
    column.setCategoryWidth(record.width);
    columns.append(column);
  }
  return columns;
}

// Writes the columns in list order, and the order is what gets stored: a column moved from third
// to first place is written with id 0, whatever its categoryId says.
void CMConfigManagerWrapper::setJobCost(const QList<CMCategorysData>& columns) {
  auto set = m_config->Functions().CC_SetJobCostIF;
  for (int i = 0; i < columns.size(); ++i) {
    const CMCategorysData& column = columns[i];
    const QByteArray name = column.categoryName().toUtf8();
    tagJOBCOST_VIEWDATA_t record{};
    record.id = i;
    // The UTF-8 name and its end must fit in record.name; strcpy_s treats a longer text as an
    // error instead of cutting it.
    strcpy_s(record.name, sizeof record.name, name.constData());
    record.visible = column.categoryStatus();
    record.width = column.categoryWidth();
    if (set) set(&record);
    // The configuration manager receives the same values, also when the core lacks its setter.
    m_config->SetColumn(i, {i, record.name, record.visible, record.width});
  }
}

// Compares position by position with a fresh read, so swapping two columns counts as a change
// because their names no longer line up. Widths and ids take no part: a list that differs only in
// width gives false.
bool CMConfigManagerWrapper::isModifyCategory(const QList<CMCategorysData>& columns) const {
  const QList<CMCategorysData> stored = getJobCost();
  if (stored.size() != columns.size()) return true;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].categoryName() != stored[i].categoryName() ||
        columns[i].categoryStatus() != stored[i].categoryStatus() ||
        columns[i].categoryDisplayName() != stored[i].categoryDisplayName())
      return true;
  }
  return false;
}
