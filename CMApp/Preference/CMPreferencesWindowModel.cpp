/*
 * Builds the preferences window's choice lists and translates between the positions in a CMConfig
 * and the values the settings store. The constructor makes the lists first, then getConfig looks
 * each stored value up in them, and the result is kept as a backup. Field edits go through setters
 * that share SetField; commitConfig writes the record and renews the backup, while cancelConfig
 * writes the backup. getConfig and setConfig undo each other through the same lists, so a change
 * to a row's stored form or order affects both.
 */
#include "CMPreferencesWindowModel.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include "CLogManager.h"
#include "CMConfigManagerWrapper.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "QtText.h"

namespace {

QString Text(const char* id) { return ToQString(CConfigManager::GetResourceString(id)); }

// The resource text is a format that takes one integer, such as 5 for the fifth day's row.
QString NumberedText(const char* id, uint64_t number) {
  return QString::fromStdString(
      FormatOrLog(CConfigManager::GetResourceString(id).str(), {static_cast<int64_t>(number)}, id));
}

// Numbers each row with the list's size before it is added, so index and position are equal: "1m",
// third in the span list, gets 2. PositionOf relies on this.
QList<CMConfigArrayData> Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
  QList<CMConfigArrayData> list;
  for (const auto& [saveName, textId] : rows)
    list.append(CMConfigArrayData(static_cast<uint64_t>(list.size()), saveName, Text(textId)));
  return list;
}

// The position of the row whose stored form is `saved`, 0 when no single row has it.
template <typename Row>
qint64 PositionOf(const QList<Row>& rows, const QString& saved) {
  // The result is the row's index, which is a position only in lists made by Rows; the day and
  // month lists number from 1 and are not searched this way.
  const auto row = CMPreferencesWindowModel::chooseArray(rows, [](const Row& r) { return r.saveName(); }, saved);
  return row ? static_cast<qint64>(row->index()) : 0;
}

// The row at a position of the record; the first row (logged) for a position outside the list.
template <typename Row>
const Row* RowAt(const QList<Row>& rows, qint64 position, const char* field) {
  // Null is returned for an empty list alone, which is why callers test the pointer before using
  // it.
  if (rows.isEmpty()) return nullptr;
  // A position equal to the size is already outside: in a list of five rows, 5 is logged and gives
  // the first row.
  if (position < 0 || position >= rows.size()) {
    const std::string message = std::string("index out of range. ") + field + "[" + std::to_string(position) + "]";
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 8, 'e', "", "", message.c_str());
    return &rows.front();
  }
  return &rows[position];
}

}  // namespace

CMPreferencesWindowModel::CMPreferencesWindowModel(QObject* parent, ColumnSource columns, TextWidth width)
    : QObject(parent), m_columns(std::move(columns)), m_width(std::move(width)) {
  // Both defaults must be in place before getConfig runs, because createCategoryList calls them.
  // The column source reads the settings at each call, not here.
  if (!m_columns) m_columns = [] { return CMConfigManagerWrapper::sharedConfigManagerWrap()->getJobCost(); };
  if (!m_width) m_width = ApplicationFontWidth;
  // The lists have to exist before getConfig, which searches them and indexes m_startDateList by
  // period.
  createShownPerPageList();
  createSpanList();
  createStartDateList();
  // Left empty at this point; getConfig fills it by way of createCategoryList.
  m_categoryList.clear();
  createDateFormatList();
  createSeparatorList();
  createDecimalSeparatorList();
  m_lengthFormatList = createLengthFormatList();
  m_widthUnitStringList = createUnitStringList(CLengthAreaUnit::PHYSICAL_WIDTH);
  m_heightUnitStringList = createUnitStringList(CLengthAreaUnit::PHYSICAL_LENGTH);
  createUnitAreaList();
  getConfig(&m_config);
  // The state that cancelConfig writes until the first commit.
  m_backup = m_config;
}

// Font metrics need a QGuiApplication. Without one the width is 0, and createCategoryList then
// gets its fixed margin alone.
double CMPreferencesWindowModel::ApplicationFontWidth(const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  return QFontMetricsF(QGuiApplication::font()).horizontalAdvance(text);
}

// ---- the record's fields ------------------------------------------------------------------------

void CMPreferencesWindowModel::setShownPerPageCountIndex(qint64 v) {
  // The first argument tells whether the value differs, the second is the field's key, and the
  // third writes the value into the record it is handed. The setters below follow the same
  // pattern.
  SetField(m_config.shownPerPageCountIndex() != v, "shownPerPageCountIndex", [v](CMConfig& c) { c.setShownPerPageCountIndex(v); });
}
void CMPreferencesWindowModel::setTabulationPeriodIndex(qint64 v) {
  // The start position is not adjusted here. If the new period's list is too short for it, as with
  // day 31 (position 30) after a switch to months, setConfig falls back to that list's first row.
  SetField(m_config.tabulationPeriodIndex() != v, "tabulationPeriodIndex", [v](CMConfig& c) { c.setTabulationPeriodIndex(v); });
}
void CMPreferencesWindowModel::setTabulationStartDateIndex(qint64 v) {
  SetField(m_config.tabulationStartDateIndex() != v, "tabulationStartDateIndex",
           [v](CMConfig& c) { c.setTabulationStartDateIndex(v); });
}
void CMPreferencesWindowModel::setCategorys(const QList<CMCategorysData>& v) {
  // Columns have no equality of their own: every list given counts as a change.
  SetField(true, "categorys", [&v](CMConfig& c) { c.setCategorys(v); });
}
void CMPreferencesWindowModel::setDateFormatIndex(qint64 v) {
  SetField(m_config.dateFormatIndex() != v, "dateFormatIndex", [v](CMConfig& c) { c.setDateFormatIndex(v); });
}
void CMPreferencesWindowModel::setCurrencyUnitString(const QString& v) {
  // Null and empty texts compare equal, so the isNull test is what makes a switch between them a
  // change.
  SetField(m_config.currencyUnitString() != v || m_config.currencyUnitString().isNull() != v.isNull(),
           "currencyUnitString", [&v](CMConfig& c) { c.setCurrencyUnitString(v); });
}
void CMPreferencesWindowModel::setThousandsSeparatorIndex(qint64 v) {
  SetField(m_config.thousandsSeparatorIndex() != v, "thousandsSeparatorIndex",
           [v](CMConfig& c) { c.setThousandsSeparatorIndex(v); });
}
void CMPreferencesWindowModel::setDecimalSeparatorIndex(qint64 v) {
  SetField(m_config.decimalSeparatorIndex() != v, "decimalSeparatorIndex", [v](CMConfig& c) { c.setDecimalSeparatorIndex(v); });
}
void CMPreferencesWindowModel::setLengthFormatIndex(qint64 v) {
  SetField(m_config.lengthFormatIndex() != v, "lengthFormatIndex", [v](CMConfig& c) { c.setLengthFormatIndex(v); });
}
void CMPreferencesWindowModel::setPaperWidthIndex(qint64 v) {
  SetField(m_config.paperWidthIndex() != v, "paperWidthIndex", [v](CMConfig& c) { c.setPaperWidthIndex(v); });
}
void CMPreferencesWindowModel::setPaperHeighIndex(qint64 v) {
  SetField(m_config.paperHeighIndex() != v, "paperHeighIndex", [v](CMConfig& c) { c.setPaperHeighIndex(v); });
}
void CMPreferencesWindowModel::setAreaDisplayFormatIndex(qint64 v) {
  SetField(m_config.areaDisplayFormatIndex() != v, "areaDisplayFormatIndex",
           [v](CMConfig& c) { c.setAreaDisplayFormatIndex(v); });
}
void CMPreferencesWindowModel::setJobLogAcquisitionStatus(bool v) {
  SetField(m_config.jobLogAcquisitionStatus() != v, "jobLogAcquisitionStatus",
           [v](CMConfig& c) { c.setJobLogAcquisitionStatus(v); });
}

// ---- reading and writing ------------------------------------------------------------------------

void CMPreferencesWindowModel::getConfig(CMConfig* record) {
  if (!record) return;
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  const CConfigManager* config = CConfigManager::getInstance();
  // The count is matched by its decimal text: 2500 finds position 2, and a count without a row,
  // such as 0, gives position 0.
  record->setShownPerPageCountIndex(PositionOf(m_shownPerPageList, QString::number(wrapper->getJobCostCount())));
  const qint64 period = PositionOf(m_spanList, wrapper->getAggregationPeriodString());
  record->setTabulationPeriodIndex(period);
  qint64 start = wrapper->getAggregationStartIndex();
  // Days and months are stored from 1 but listed from position 0, so day 15 becomes position 14.
  // Weekdays (period 1) are stored from 0 and need no shift.
  if (start > 0 && period > 1) start -= 1;
  // A start its period's list does not hold (an imported file's weekday 9) would be read past
  // the list's end when written back.
  const StartDateList& starts = m_startDateList[static_cast<size_t>(period)];
  // The daily period has no list, so its start is kept as read.
  if (starts && (start < 0 || start >= starts->size())) start = 0;
  record->setTabulationStartDateIndex(start);
  // Also renews m_categoryList and m_columnWidth, even when the record being filled is a local
  // one, as in updateConfig.
  record->setCategorys(createCategoryList());
  record->setDateFormatIndex(PositionOf(m_dateFormatList, wrapper->getDateString()));
  record->setCurrencyUnitString(wrapper->getCurrencyString());
  record->setThousandsSeparatorIndex(PositionOf(m_separatorList, wrapper->getSeparatorString()));
  record->setDecimalSeparatorIndex(PositionOf(m_decimalSeparatorList, wrapper->getDecimalpointMarkString()));
  // Finds units and systems by their enum value instead of a stored text; as with PositionOf, no
  // match gives 0.
  const auto first = [](const auto& rows, auto matches) {
    for (qint64 i = 0; i < rows.size(); ++i)
      if (matches(rows[i])) return i;
    return qint64{0};
  };
  // The fallback is a millimetre width for all three kinds. The area list has no millimetre row,
  // so an area then ends at position 0.
  const auto unitOf = [&](PAPER_UNIT kind) {
    return config ? config->GetCurrentPaperUnit(kind)
                  : CLengthAreaUnit(CLengthAreaUnit::UNIT_MM, CLengthAreaUnit::PHYSICAL_WIDTH);
  };
  const CLengthAreaUnit width = unitOf(PAPER_UNIT_WIDTH), length = unitOf(PAPER_UNIT_LENGTH),
                        area = unitOf(PAPER_UNIT_AREA);
  // The width's unit alone decides the system shown, which suffices because setConfig gives the
  // same system to width, length and area.
  record->setLengthFormatIndex(
      first(m_lengthFormatList, [&](const auto& row) { return row.systemType() == width.GetSystemType(); }));
  const auto unitPosition = [&](const QList<CMConfigLengthAreaArrayData>& rows, const CLengthAreaUnit& unit) {
    return first(rows, [&](const auto& row) { return row.unitType() == unit.GetUnitType(CLengthAreaUnit::USAGE_RESULT); });
  };
  record->setPaperWidthIndex(unitPosition(m_widthUnitStringList, width));
  record->setPaperHeighIndex(unitPosition(m_heightUnitStringList, length));
  record->setAreaDisplayFormatIndex(unitPosition(m_unitAreaList, area));
  record->setJobLogAcquisitionStatus(wrapper->getJobLogErrorNotify());
}

// Writes the whole record whether or not a field changed, turning each position back into its
// row's stored form.
void CMPreferencesWindowModel::setConfig(const CMConfig& record) {
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  if (const auto* row = RowAt(m_shownPerPageList, record.shownPerPageCountIndex(), "shownPerPageCountIndex"))
    wrapper->setJobCostCount(row->saveName().toInt());
  const qint64 period = record.tabulationPeriodIndex();
  // The period goes out as its position, not as its row's text, so the order of the span list must
  // match the core's numbering.
  wrapper->setAggregationPeriodIndex(static_cast<int>(period));
  // Stays 0 for the daily period, which has no start list, and for a period outside the lists.
  int start = 0;
  if (period > 0 && period < static_cast<qint64>(m_startDateList.size()) && m_startDateList[period]) {
    // The row's stored number undoes the shift made in getConfig: position 14 in the day list
    // gives 15, while weekday position 3 gives 3.
    if (const auto* row = RowAt(*m_startDateList[period], record.tabulationStartDateIndex(), "tabulationStartDateIndex"))
      start = row->saveName().toInt();
  }
  wrapper->setAggregationStartIndex(start);
  wrapper->setJobCost(record.categorys());
  if (const auto* row = RowAt(m_dateFormatList, record.dateFormatIndex(), "dateFormatIndex"))
    wrapper->setDateString(row->saveName());
  wrapper->setCurrencyString(record.currencyUnitString().isNull() ? QString("") : record.currencyUnitString());
  if (const auto* row = RowAt(m_separatorList, record.thousandsSeparatorIndex(), "thousandsSeparatorIndex"))
    wrapper->setSeparatorString(row->saveName());
  if (const auto* row = RowAt(m_decimalSeparatorList, record.decimalSeparatorIndex(), "decimalSeparatorIndex"))
    wrapper->setDecimalpointMarkString(row->saveName());
  const auto* system = RowAt(m_lengthFormatList, record.lengthFormatIndex(), "lengthFormatIndex");
  // Rebuilds the unit from the row's type and the chosen system. The system has to be set before
  // the identifier is asked for, and the row's own saveName is not used, since it was made as a
  // unit identifier and not as a setting identifier.
  const auto identifier = [&](const QList<CMConfigLengthAreaArrayData>& rows, qint64 position, const char* field,
                              CLengthAreaUnit::PHYSICAL_CONTEXT context) -> QString {
    const auto* row = RowAt(rows, position, field);
    if (!row) return {};
    CLengthAreaUnit unit(row->unitType(), context);
    unit.SetSystemType(system ? system->systemType() : CLengthAreaUnit::SYSTEM_NONE);
    return QString::fromStdString(unit.GetIdentifier(CLengthAreaUnit::IDENTIFIER_SETTING));
  };
  wrapper->setPaperWidthString(
      identifier(m_widthUnitStringList, record.paperWidthIndex(), "paperWidthIndex", CLengthAreaUnit::PHYSICAL_WIDTH));
  wrapper->setPaperLengthString(
      identifier(m_heightUnitStringList, record.paperHeighIndex(), "paperHeighIndex", CLengthAreaUnit::PHYSICAL_LENGTH));
  wrapper->setAreaString(
      identifier(m_unitAreaList, record.areaDisplayFormatIndex(), "areaDisplayFormatIndex", CLengthAreaUnit::PHYSICAL_AREA));
  wrapper->setJobLogErrorNotify(record.jobLogAcquisitionStatus() ? 1 : 0);
}

void CMPreferencesWindowModel::commitConfig() {
  setConfig(m_config);
  // From here on cancelConfig writes the committed state, not the one read when the model was
  // made.
  m_backup = m_config;
}

// Restores the settings only; m_config is not touched here and keeps its edits until updateConfig
// rereads it.
void CMPreferencesWindowModel::cancelConfig() { setConfig(m_backup); }

// Reads into a local record and passes every field through its setter, so that each goes to
// SetField under its own key. The backup is left alone: after an import, cancelConfig still writes
// the values from before it.
void CMPreferencesWindowModel::updateConfig() {
  CMConfig read;
  getConfig(&read);
  setShownPerPageCountIndex(read.shownPerPageCountIndex());
  setTabulationPeriodIndex(read.tabulationPeriodIndex());
  setTabulationStartDateIndex(read.tabulationStartDateIndex());
  setCategorys(read.categorys());
  setDateFormatIndex(read.dateFormatIndex());
  setCurrencyUnitString(read.currencyUnitString());
  setThousandsSeparatorIndex(read.thousandsSeparatorIndex());
  setDecimalSeparatorIndex(read.decimalSeparatorIndex());
  setLengthFormatIndex(read.lengthFormatIndex());
  setPaperWidthIndex(read.paperWidthIndex());
  setPaperHeighIndex(read.paperHeighIndex());
  setAreaDisplayFormatIndex(read.areaDisplayFormatIndex());
  setJobLogAcquisitionStatus(read.jobLogAcquisitionStatus());
}

// The record keeps its old positions after an import until updateConfig is called.
int CMPreferencesWindowModel::importPath(const QString& path) {
  return CMConfigManagerWrapper::sharedConfigManagerWrap()->importPath(path);
}
int CMPreferencesWindowModel::exportPath(const QString& path) {
  return CMConfigManagerWrapper::sharedConfigManagerWrap()->exportPath(path);
}

// ---- the choice lists ---------------------------------------------------------------------------

QList<CMConfigArrayData> CMPreferencesWindowModel::createShownPerPageList() {
  // The stored form must be the plain decimal number, because getConfig searches for
  // QString::number of the count and setConfig reads it back with toInt.
  m_shownPerPageList = Rows({{"500", "IDC_PAGE_500"}, {"1000", "IDC_PAGE_1000"}, {"2500", "IDC_PAGE_2500"},
                             {"5000", "IDC_PAGE_5000"}, {"10000", "IDC_PAGE_10000"}});
  return m_shownPerPageList;
}

QList<CMConfigArrayData> CMPreferencesWindowModel::createSpanList() {
  // The order matters twice: the position is the period index written to the core, and it selects
  // the entry of m_startDateList.
  m_spanList = Rows({{"1d", "IDS_CM131"}, {"1w", "IDS_CM132"}, {"1m", "IDS_CM133"}, {"3m", "IDS_CM134"},
                     {"6m", "IDS_CM135"}, {"1y", "IDS_CM136"}});
  return m_spanList;
}

std::vector<CMPreferencesWindowModel::StartDateList> CMPreferencesWindowModel::createStartDateList() {
  // Weekdays are stored from 0, so stored number and position are the same.
  auto weekdays = std::make_shared<QList<CMConfigArrayData>>(
      Rows({{"0", "IDS_CM148"}, {"1", "IDS_CM149"}, {"2", "IDS_CM150"}, {"3", "IDS_CM151"}, {"4", "IDS_CM152"},
            {"5", "IDS_CM153"}, {"6", "IDS_CM154"}}));
  auto days = std::make_shared<QList<CMConfigArrayData>>();
  // The index here is the day itself, one more than the position: day 1 stands at position 0.
  for (uint64_t d = 1; d <= 31; ++d) days->append(CMConfigArrayData(d, QString::number(d), NumberedText("IDS_CM155", d)));
  auto months = std::make_shared<QList<CMConfigArrayData>>();
  for (uint64_t m = 1; m <= 12; ++m)
    months->append(CMConfigArrayData(m, QString::number(m), NumberedText("IDS_CM156", m)));
  // One entry for each row of the span list, in its order: none for "1d", weekdays for "1w", days
  // for "1m", and one shared month list for "3m", "6m" and "1y". A new span row needs an entry
  // here too, or getConfig would index past the end.
  m_startDateList = {nullptr, weekdays, days, months, months, months};
  return m_startDateList;
}

QList<CMConfigArrayData> CMPreferencesWindowModel::createDateFormatList() {
  // Matched as exact text against the stored date format; a format not listed is shown as the
  // first row.
  m_dateFormatList = Rows({{"YYYY/MM/DD", "IDS_CM157"}, {"MM/DD/YYYY", "IDS_CM158"}, {"DD/MM/YYYY", "IDS_CM159"}});
  return m_dateFormatList;
}

QList<CMConfigArrayData> CMPreferencesWindowModel::createSeparatorList() {
  // "non" and "sp" are stored as words, not as the character itself, and have to stay as the
  // settings spell them.
  m_separatorList = Rows({{".", "IDS_CM160"}, {",", "IDS_CM161"}, {"'", "IDS_CM162"}, {"non", "IDS_CM163"},
                          {"sp", "IDS_CM164"}});
  return m_separatorList;
}

QList<CMConfigArrayData> CMPreferencesWindowModel::createDecimalSeparatorList() {
  // Holds the first two separator rows again, so positions 0 and 1 mean the same symbol in both
  // lists.
  m_decimalSeparatorList = Rows({{".", "IDS_CM160"}, {",", "IDS_CM161"}});
  return m_decimalSeparatorList;
}

QList<CMConfigLengthFormatArrayData> CMPreferencesWindowModel::createLengthFormatList() const {
  // The rows carry the system type because getConfig searches by it and setConfig applies it to
  // the units.
  return {CMConfigLengthFormatArrayData(0, Text("IDS_LENGTH_UNIT_EACH"), CLengthAreaUnit::SYSTEM_NONE),
          CMConfigLengthFormatArrayData(1, Text("IDS_LENGTH_UNIT_METER"), CLengthAreaUnit::SYSTEM_METER),
          CMConfigLengthFormatArrayData(2, Text("IDS_LENGTH_UNIT_YARDPOUND"), CLengthAreaUnit::SYSTEM_YARD)};
}

namespace {

// Numbers rows by position as Rows does. The type is kept in the row since getConfig finds the row
// by it and setConfig rebuilds the unit from it.
QList<CMConfigLengthAreaArrayData> UnitRows(std::initializer_list<CLengthAreaUnit::UNIT_TYPE> units,
                                            CLengthAreaUnit::PHYSICAL_CONTEXT context) {
  QList<CMConfigLengthAreaArrayData> rows;
  for (CLengthAreaUnit::UNIT_TYPE type : units) {
    const CLengthAreaUnit unit(type, context);
    rows.append(CMConfigLengthAreaArrayData(static_cast<uint64_t>(rows.size()),
                                            QString::fromStdString(unit.GetIdentifier(CLengthAreaUnit::IDENTIFIER_UNIT)),
                                            QString::fromStdString(unit.GetUnitString(CLengthAreaUnit::USAGE_RESULT)),
                                            type));
  }
  return rows;
}

}  // namespace

QList<CMConfigLengthAreaArrayData> CMPreferencesWindowModel::createUnitStringList(
    CLengthAreaUnit::PHYSICAL_CONTEXT context) const {
  // Width and height get the same units in the same order, so position 2 is millimetres in both
  // lists.
  return UnitRows({CLengthAreaUnit::UNIT_M, CLengthAreaUnit::UNIT_CM, CLengthAreaUnit::UNIT_MM, CLengthAreaUnit::UNIT_FT,
                   CLengthAreaUnit::UNIT_INCH},
                  context);
}

QList<CMConfigLengthAreaArrayData> CMPreferencesWindowModel::createUnitAreaList() {
  // An area unit other than these two is read as position 0, square metres.
  m_unitAreaList = UnitRows({CLengthAreaUnit::UNIT_M2, CLengthAreaUnit::UNIT_FT2}, CLengthAreaUnit::PHYSICAL_AREA);
  return m_unitAreaList;
}

// Fetches the columns afresh and remembers both the list and the width its widest header needs;
// with no columns that width is 0.
QList<CMCategorysData> CMPreferencesWindowModel::createCategoryList() {
  QList<CMCategorysData> list;
  double width = 0;
  for (const CMCategorysData& column : m_columns()) {
    list.append(column);
    // The margin is added to every header, so a text 60 wide asks for 95.
    const double needed = m_width(column.categoryDisplayName()) + 35;
    if (needed > width) width = needed;
  }
  m_categoryList = list;
  m_columnWidth = width;
  return list;
}
