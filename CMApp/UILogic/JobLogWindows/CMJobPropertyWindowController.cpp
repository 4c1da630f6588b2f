/*
 * Prepares the property view of one or several chosen jobs: a text of labelled lines and a
 * three-column table of ink and paper consumption. SetChooseList() must come first;
 * windowDidLoad() then blanks what the jobs do not share, adds up area and ink, and lets the
 * facade calculate the costs. The same totals feed the text and, through SetList(), the table
 * rows, and are released once both are built. The view reads the rows through the table-model
 * methods at the end. Amounts are unsigned 64-bit numbers that stop at the maximum instead of
 * wrapping.
 */
#include "CMJobPropertyWindowController.h"

#include <cmath>
#include <limits>

#include "CMLocalizedString.h"
#include "CMWindowLog.h"
#include "IJobPropertyFacade.h"
#include "zarvetCoreCostCsvIF.h"

namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// CString text is treated as UTF-8 in both directions.
QString FromC(const CString& text) { return QString::fromUtf8(static_cast<const char*>(text)); }
CString ToC(const QString& text) { return CString(text.toUtf8().constData()); }

// The leading decimal digits of a text as an unsigned number, saturated; 0 without digits.
uint64_t LeadingUnsigned(const QString& text) {
  // The first character that is not a digit ends the scan, so "12.5" gives 12 and "-3" gives 0.
  uint64_t value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    const uint64_t digit = static_cast<uint64_t>(c.unicode() - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap unnoticed. With
    // 1844674407370955161 read so far, a 5 still fits and gives exactly the maximum; a 6 does not,
    // and the maximum is returned in its place.
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

// Compares with the room left, kMax - b, because a + b itself could already have wrapped.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }

QString Digits(uint64_t value) { return QString::asprintf("%llu", static_cast<unsigned long long>(value)); }

// Fills each "%s" of `format` in turn with the next of `values` (missing values are empty);
// filled texts are not searched again.
QString FillFormat(const QString& format, const QStringList& values) {
  // The search goes on in the format behind the placeholder, not in the output, so a value that is
  // itself "%s" survives. windowDidLoad() uses this to fill one format in two passes.
  QString out;
  int from = 0, next = 0;
  for (int at = format.indexOf(QLatin1String("%s")); at >= 0; at = format.indexOf(QLatin1String("%s"), from)) {
    out += format.mid(from, at - from);
    out += values.value(next++);
    from = at + 2;
  }
  return out + format.mid(from);
}

// The property text: each line of `format` takes the next of `values` for its "%s"; a line whose
// value is empty (what several jobs do not share) shows its label alone, without a unit.
QString FillPropertyLines(const QString& format, const QStringList& values) {
  // "Cost : %s[EUR]" becomes "Cost : 12[EUR]" with the value "12" and "Cost : " with an empty one.
  // A line without a placeholder, such as a blank gap line, uses up no value, so the values stay
  // in step with the labels.
  QStringList lines = format.split(QLatin1Char('\n'));
  int next = 0;
  for (QString& line : lines) {
    const int at = line.indexOf(QLatin1String("%s"));
    if (at < 0) continue;
    const QString value = values.value(next++);
    line = value.isEmpty() ? line.left(at) : line.left(at) + value + line.mid(at + 2);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

CMJobPropertyWindowController::CMJobPropertyWindowController(IJobPropertyFacade& facade, QObject* parent)
    : QAbstractTableModel(parent), m_facade(facade) {}

// Copies the list of shared pointers, so the rows themselves stay shared with the caller. Null
// keeps the former choice.
void CMJobPropertyWindowController::SetChooseList(const std::vector<std::shared_ptr<JobRow>>* rows) {
  if (rows) m_ChooseListFromMain = *rows;
}

// For an index past the list or an empty entry *row stays as it was, so the caller must pass an
// initialised row.
void CMJobPropertyWindowController::GetChoseData(JobRow* row, unsigned index) const {
  if (!row || index >= m_ChooseListFromMain.size() || !m_ChooseListFromMain[index]) return;
  *row = *m_ChooseListFromMain[index];
}

// Blanks each listed field of `combined` that differs from `other`. Called once per job, it leaves
// only what all jobs share: a blanked field stays blank, since a later job either differs from it
// or is empty too. Print result, used area and ink total are not listed because windowDidLoad()
// works them out separately.
void CMJobPropertyWindowController::CheckGapData(JobRow* combined, const JobRow& other) {
  CString JobRow::*const fields[] = {&JobRow::jobName,        &JobRow::printerName,    &JobRow::owner,
                                     &JobRow::accountItemId1, &JobRow::accountItemId2, &JobRow::processingTime,
                                     &JobRow::completedTime,  &JobRow::impressions,    &JobRow::printQuality,
                                     &JobRow::dataSizeName,   &JobRow::usedWidth,      &JobRow::usedHeight};
  for (CString JobRow::*field : fields)
    if (std::string((*combined).*field) != std::string(other.*field)) (*combined).*field = CString("");
}

uint64_t CMJobPropertyWindowController::CalcM2AsA4(uint64_t area) {
  // ⌈area × 100 / 62,370⌉ without overflow.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(area) * 100;
  // Adding the divisor less one rounds up: an area of 623 gives (62,300 + 62,369) / 62,370 = 1, an
  // area of 624 gives 2, and 0 stays 0.
  const unsigned __int128 sheets = (scaled + 62369) / 62370;
  return sheets > kMax ? kMax : static_cast<uint64_t>(sheets);
}

// An empty state and one outside the four words both count as unknown; upper and lower case make
// no difference here.
bool CMJobPropertyWindowController::IsPrintResultUnknown(const QString& state) {
  if (state.isEmpty()) return true;
  for (const char* known : {"warning", "success", "cancelled", "error"})
    if (state.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return false;
  return true;
}

// A cost that is not fixed shows the mask text even if it also overflowed, because that test comes
// first. The number is formatted only when both flags allow it.
QString CMJobPropertyWindowController::CreateCostString(uint64_t cost, bool fixed, bool overflow) const {
  if (!fixed) return CMLocalizedString("ID_MASK_STRING");
  if (overflow) return CMLocalizedString("ID_OVERFLOW_STRING");
  return m_facade.GetDelimitCString(m_facade.CalcViewCost(Digits(cost)), true, true, 3);
}

// Turns the output size into display text, preferring the nominal size of the paper ID. True means
// the ID was found and both texts are usable; after false they may already be converted, so the
// caller must discard them, as SizeOf() does by returning the used size instead.
bool CMJobPropertyWindowController::GetOutputImageSize(QString* width, QString* height,
                                                       const QString& paperSizeId) const {
  if (!width || !height || width->isEmpty() || height->isEmpty()) return false;
  *width = m_facade.GetDelimitCString(m_facade.CalcViewUnitLength(*width, IJobPropertyFacade::kWidth), true, true, 3);
  *height =
      m_facade.GetDelimitCString(m_facade.CalcViewUnitLength(*height, IJobPropertyFacade::kLength), true, true, 3);
  double nominalWidth = 0, nominalHeight = 0;
  if (!m_facade.GetPaperSizeFromID(paperSizeId, &nominalWidth, &nominalHeight)) return false;
  const int widthFactor = m_facade.GetMagnifyFactor(2), heightFactor = m_facade.GetMagnifyFactor(3);
  // Tested before the factors are used as divisors.
  if (widthFactor == 0 || heightFactor == 0) return false;
  nominalWidth /= widthFactor;
  nominalHeight /= heightFactor;
  // Each side is replaced on its own: a nominal side of 0 keeps the converted output size. With a
  // nominal width of 2100 and a factor of 10 the text is "210.000"; asprintf() writes a point
  // whatever the locale, and windowDidLoad() puts in the configured mark.
  if (nominalWidth > 0) *width = QString::asprintf("%.3f", nominalWidth);
  if (nominalHeight > 0) *height = QString::asprintf("%.3f", nominalHeight);
  return true;
}

// windowDidLoad() compares these pairs as text, so two jobs share a size when both displayed
// numbers are the same.
std::pair<QString, QString> CMJobPropertyWindowController::SizeOf(const JobRow& row) const {
  QString width = FromC(row.outputWidth), height = FromC(row.outputHeight);
  if (GetOutputImageSize(&width, &height, FromC(row.dataSizeName))) return {width, height};
  return {FromC(row.usedWidth), FromC(row.usedHeight)};
}

QString CMJobPropertyWindowController::AreaText(uint64_t area) const {
  return m_facade.GetDelimitCString(m_facade.CalcViewUnitArea(Digits(area)), true, true, 3);
}

// Builds the 20 labelled lines in a fixed order. windowDidLoad() passes its values by position, so
// a line added, removed or moved here needs the same change in its value list.
void CMJobPropertyWindowController::CreateDispFormat(QString* format) const {
  if (!format) return;
  format->clear();
  const QString currency = QStringLiteral("[%1]").arg(m_facade.GetCurrencyWrap());
  const QString area = QStringLiteral("[%1]").arg(m_facade.GetUnitString(IJobPropertyFacade::kArea));
  const QString width = QStringLiteral("[%1]").arg(m_facade.GetUnitString(IJobPropertyFacade::kWidth));
  const QString length = QStringLiteral("[%1]").arg(m_facade.GetUnitString(IJobPropertyFacade::kLength));
  const struct {
    const char* label;
    QString suffix;
    bool gapAfter;
  } lines[] = {
      {"IDS_CM056", {}, false}, {"IDS_CM057", {}, false}, {"IDS_CM058", {}, false},
      {"IDS_CM059", {}, false}, {"IDS_CM007", {}, false}, {"IDS_ACCOUNT_ID2", {}, false},
      {"IDS_CM060", {}, false}, {"IDS_CM061", {}, false}, {"IDS_CM062", {}, false},
      {"IDS_CM222", {}, false}, {"IDS_CM064", {}, true},  {"IDS_CM065", currency, false},
      {"IDS_CM066", currency, false}, {"IDS_CM067", currency, false}, {"IDS_CM068", currency, true},
      {"IDS_CM069", QStringLiteral("[ml]"), false}, {"IDS_CM070", area, false}, {"IDS_CM072", width, false},
      {"IDS_CM073", length, false}, {"IDS_CM071", {}, false},
  };
  for (const auto& line : lines) {
    *format += CMLocalizedString(line.label) + QStringLiteral(" : %s") + line.suffix + QLatin1Char('\n');
    // The blank line after the size and after the last cost only separates groups; it has no
    // placeholder and therefore takes no value.
    if (line.gapAfter) *format += QLatin1Char('\n');
  }
}

// Rebuilds the table, inks first and papers after them, between beginResetModel() and
// endResetModel(), so that attached views drop their old indexes. The rows hold their own texts
// and need nothing from `totals` afterwards.
void CMJobPropertyWindowController::SetList(const tagPROPERTY_VIEW_DATA_SET_t& totals,
                                            const QMap<QString, QString>& paperNameList) {
  m_headers = m_facade.CostUsedResultHeaders();
  beginResetModel();
  m_rows.clear();
  const QString inkUnit = CMLocalizedString("IDS_CM015").replace(QStringLiteral("%@"), CMLocalizedString("IDS_CM221"));
  // The pointer is part of the loop condition, so a null detail array gives no rows whatever its
  // count says.
  for (int i = 0; totals.inkDetails && i < totals.inkDetailCount; ++i) {
    const tagPROPERTY_VIEW_DETAIL_t& ink = totals.inkDetails[i];
    // strnlen() stops at the end of the array, so a name that fills it without a terminator is
    // still read within bounds.
    const QString key = QString::fromUtf8(ink.name, static_cast<int>(strnlen(ink.name, sizeof ink.name)));
    const QString name = m_facade.GetInkName(key);
    // An ink "C" with the name "Cyan" gives "C(Cyan) " before the unit text; without a name it is
    // "C ".
    const QString item = (name.isEmpty() ? key + QLatin1Char(' ') : QStringLiteral("%1(%2) ").arg(key, name)) + inkUnit;
    m_rows.push_back({item, m_facade.GetDelimitCString(m_facade.CalcViewInk(Digits(ink.used)), true, true, 3),
                      CreateCostString(ink.cost, ink.fixed, ink.overflowed)});
  }
  const QString areaSuffix = QStringLiteral(" %1[%2]").arg(CMLocalizedString("IDS_CM074"),
                                                          m_facade.GetUnitString(IJobPropertyFacade::kArea));
  for (int i = 0; totals.paperDetails && i < totals.paperDetailCount; ++i) {
    const tagPROPERTY_VIEW_DETAIL_t& paper = totals.paperDetails[i];
    const QString media = QString::fromUtf8(paper.name, static_cast<int>(strnlen(paper.name, sizeof paper.name)));
    // A medium that none of the chosen jobs brought into the list is put into a general text
    // instead.
    const QString item = paperNameList.contains(media)
                             ? paperNameList.value(media)
                             : CMLocalizedString("IDS_CM089").replace(QStringLiteral("%@"), media);
    m_rows.push_back({item + areaSuffix, AreaText(paper.used), CreateCostString(paper.cost, paper.fixed, paper.overflowed)});
  }
  endResetModel();
}

void CMJobPropertyWindowController::windowDidLoad() {
  windowTitle = CMLocalizedString("IDD_PROPERTY_CAPTION");
  itemColumnTitle = CMLocalizedString("IDS_CM040");
  amountConsumedColumnTitle = CMLocalizedString("IDS_CM074");
  costColumnTitle = CMLocalizedString("IDS_CM075");
  closeButtonTitle = CMLocalizedString("ID_PROPERTYDLG_OK");
  jobCostConsumptionDetailsTitle = CMLocalizedString("IDC_PROPERTY_DETAIL_LIST_LABEL");
  QString format;
  CreateDispFormat(&format);

  // Starts as a copy of the first job, from which the loop blanks what differs. If the first entry
  // is missing it stays a default row. `first` keeps the untouched values, because the print
  // result is compared with them and translated from them after the loop.
  JobRow combined;
  GetChoseData(&combined, 0);
  const JobRow first = combined;
  const bool unknown0 = IsPrintResultUnknown(FromC(first.completeState));
  const auto [w0, h0] = SizeOf(first);
  bool sameResult = true, sameSize = true;
  uint64_t areaSum = 0, inkSum = 0;
  std::vector<int32_t> indexes;
  QMap<QString, QString> paperNames;
  for (const auto& chosen : m_ChooseListFromMain) {
    if (!chosen) continue;
    const JobRow& r = *chosen;
    indexes.push_back(r.listID);
    const QString media = FromC(r.mediaTypeName);
    // The caps name is looked up once per medium, with the printer of the first job that uses it.
    if (!paperNames.contains(media))
      paperNames.insert(media, m_facade.GetCapsPaperTypeName(FromC(r.printerId), media));
    CheckGapData(&combined, r);
    if (sameResult) {
      const bool unknown = IsPrintResultUnknown(FromC(r.completeState));
      // Two unknown states count as the same result even if their texts differ, and an unknown
      // never equals a known one. Two known states must match exactly. Once a difference is found,
      // later jobs are no longer compared.
      if (unknown || unknown0)
        sameResult = unknown == unknown0;
      else
        sameResult = std::string(r.completeState) == std::string(first.completeState);
    }
    if (sameSize) {
      const auto [w, h] = SizeOf(r);
      sameSize = w == w0 && h == h0;
    }
    // Texts without leading digits add 0, so a job lacking a value does not disturb the sum.
    areaSum = SaturatingAdd(areaSum, LeadingUnsigned(FromC(r.usedArea)));
    inkSum = SaturatingAdd(inkSum, LeadingUnsigned(FromC(r.inkUsedTotal)));
  }

  tagPROPERTY_VIEW_DATA_SET_t totals{};
  // A failure is only logged, and the window still opens with what `totals` holds; it was zeroed
  // above, so fields the call did not fill read as 0 or null.
  const int calculated = m_facade.CalculateSelectedData(indexes, &totals);
  if (calculated != 0) CMWindowLog::error(QStringLiteral("CalculateSelectedData() failed. (ignored)"), calculated);

  combined.completeState = sameResult ? ToC(m_facade.GetPrinterResult(FromC(first.completeState))) : CString("");
  const uint64_t a4 = CalcM2AsA4(areaSum);
  const QString cost = CreateCostString(totals.totalCost, totals.totalFixed, totals.totalOverflowed);
  const QString paperCost = CreateCostString(totals.paperCost, totals.paperFixed, totals.paperOverflowed);
  const QString inkCost = CreateCostString(totals.inkCost, totals.inkFixed, totals.inkOverflowed);
  const QString otherCost = CreateCostString(totals.otherCost, true, false);
  const QString area = AreaText(areaSum);
  const QString ink = m_facade.GetDelimitCString(m_facade.CalcViewCost(Digits(inkSum)), true, true, 3);
  const QString a4Text = m_facade.GetDelimitCString(Digits(a4), false, true, 0);
  QString size;
  // Without a shared size the text stays empty, and its line shows the label alone.
  if (sameSize) {
    const QString mark = m_facade.DecimalMark();
    // The first pass fills only the unit: the two "%s" values put the first two placeholders back
    // for the width and height of the second pass.
    const QString sizeFormat = FillFormat(CMLocalizedString("IDS_CM220"),
                                          {QStringLiteral("%s"), QStringLiteral("%s"),
                                           m_facade.GetUnitString(IJobPropertyFacade::kLength)});
    size = FillFormat(sizeFormat, {QString(w0).replace(QLatin1Char('.'), mark), QString(h0).replace(QLatin1Char('.'), mark)});
  }
  const QString date = m_facade.GetDateCString(FromC(combined.processingTime), QStringLiteral("/"));
  // The order must match the lines of CreateDispFormat(), from the job name to the A4 count.
  // Values blanked as not shared arrive empty and lose their unit.
  m_jobCostProperties = FillPropertyLines(
      format, {FromC(combined.jobName), FromC(combined.printerName), FromC(combined.completeState),
               FromC(combined.owner), FromC(combined.accountItemId1), FromC(combined.accountItemId2), date,
               FromC(combined.completedTime), FromC(combined.impressions), FromC(combined.printQuality), size, cost,
               paperCost, inkCost, otherCost, ink, area, FromC(combined.usedWidth), FromC(combined.usedHeight), a4Text});
  SetList(totals, paperNames);
  // Comes last because SetList() still reads the detail arrays that `totals` points to.
  m_facade.ReleasePropertyData(&totals);
}

// Empties the table but keeps the chosen jobs, so windowDidLoad() can fill it again.
void CMJobPropertyWindowController::closeWindow() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

// A valid parent has no children, which makes this a flat table.
int CMJobPropertyWindowController::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}
int CMJobPropertyWindowController::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }
QVariant CMJobPropertyWindowController::data(const QModelIndex& index, int role) const {
  // Roles other than the display text get an empty value, as do rows past the end.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const DetailRow& row = m_rows[static_cast<size_t>(index.row())];
  return index.column() == 0 ? row.item : index.column() == 1 ? row.amountConsumed : row.cost;
}
// A header text from the facade goes first; where it is missing or empty, the window's own column
// title stands in. Before SetList() has run, the list is empty and the titles are used.
QVariant CMJobPropertyWindowController::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section >= 0 && section < m_headers.size() && !m_headers[section].isEmpty()) return m_headers[section];
  return section == 0 ? itemColumnTitle : section == 1 ? amountConsumedColumnTitle : costColumnTitle;
}
