/*
 * Turns the facade's records of failed job-log fetches into a three-column table and lets the user
 * confirm them once. windowDidLoad sets the texts, has the facade collect the records and rebuilds
 * the rows; data and headerData then answer from these stored copies without asking the facade
 * again. confirm passes on the wall-clock time and switches its button off through a signal.
 */
#include "CMJobLogAcquisitionStatusWindowController.h"

#include <QVariantMap>

#include <cstdlib>

#include "CMLocalizedString.h"
#include "CMWindowLog.h"
#include "IClock.h"
#include "IPrinterInformationFacade.h"

namespace {

// The leading integer of a text (blanks before it skipped), as a number reader takes it.
long LeadingInteger(const QString& text) {
  // Held in a variable because strtol reads through a pointer into it. "4003 x" gives 4003, and a
  // text without a leading number gives 0, which has no key in DetailKey.
  const QByteArray bytes = text.toLatin1();
  return std::strtol(bytes.constData(), nullptr, 10);
}

// Gives the message key for a code, or null for an unknown one so that detailString can use its
// fallback text. Several codes share one key.
const char* DetailKey(long code) {
  switch (code) {
    case 4001:
    case 4002:
    case 4004: return "IDS_CM122";
    case 4003: return "IDS_CM123";
    case 4005: return "IDS_CM124";
    case 4006: return "IDS_CM125";
    case 4101: return "IDS_CM126";
    // Both ends of the range count: 4107 still has a key, 4108 gives null.
    default: return code >= 4102 && code <= 4107 ? "IDS_CM127" : nullptr;
  }
}

}  // namespace

CMJobLogAcquisitionStatusWindowController::CMJobLogAcquisitionStatusWindowController(
    IPrinterInformationFacade& facade, const IClock& clock, QObject* parent)
    : QAbstractTableModel(parent), m_facade(facade), m_clock(clock) {}

QString CMJobLogAcquisitionStatusWindowController::detailString(const QString& detail) {
  const QString unknown = QStringLiteral("Unknown Error.");
  if (detail.isEmpty()) return unknown;
  const char* key = DetailKey(LeadingInteger(detail));
  // Both markers are filled in one pass, so a "%1" or "%2" inside the detail is left as it is. A
  // detail of "9999" becomes "Unknown Error.(9999)".
  return QStringLiteral("%1(%2)").arg(key ? CMLocalizedString(key) : unknown, detail);
}

void CMJobLogAcquisitionStatusWindowController::windowDidLoad() {
  windowTitle = CMLocalizedString("IDC_TITLE_INFOOPENDLG");
  acquisitionStatusDescription = CMLocalizedString("IDD_INFO_OPEN_TAB_JOBLOG_ACQUISITION_IDC_INFO_OPEN_LABEL");
  acquisitionStatusTitle = CMLocalizedString("IDD_INFO_OPEN_TAB_JOBLOG_ACQUISITION_IDC_LABEL_ERROR_LIST");
  confirmButtonTitle = CMLocalizedString("IDD_INFO_OPEN_TAB_JOBLOG_ACQUISITION_ID_INFOOPEN_OK");
  closeButtonTitle = CMLocalizedString("ID_INFOOPEN_CANCEL");
  printerColumnTitle = CMLocalizedString("IDS_CM057");
  timeOfErrorColumnTitle = CMLocalizedString("IDS_CM120");
  detailsColumnTitle = CMLocalizedString("IDS_CM121");
  // Has to run before the loop below reads the list.
  m_facade.collectPrinterInfoConfDataList();
  // The column titles are already set here, so a view that rereads its headers after the reset
  // gets the new texts.
  beginResetModel();
  m_rows.clear();
  for (const QVariant& item : m_facade.printerInfoConfDataList()) {
    const QVariantMap record = item.toMap();
    QString time = m_facade.convertDateString(record.value(QStringLiteral("HappenDateTime")).toString(),
                                              QStringLiteral("-"));
    // A date that can't be converted is logged, and the row is kept with an empty time so the user
    // still sees the failure.
    if (time.isEmpty()) {
      CMWindowLog::error(QStringLiteral("convertDateString failed."));
      time = QString();
    }
    m_rows.push_back({record.value(QStringLiteral("PrinterName")).toString(), time,
                      detailString(record.value(QStringLiteral("Detail")).toString())});
  }
  endResetModel();
}

// Works once per object: nothing sets the flag back, not even another windowDidLoad, so later
// calls leave the first confirmed time alone.
void CMJobLogAcquisitionStatusWindowController::confirm() {
  if (!m_confirmEnabled) return;
  m_facade.SetTime(static_cast<long>(m_clock.wallNow()));
  // Cleared before the signal, so a slot that asks confirmButtonEnabled already gets false.
  m_confirmEnabled = false;
  emit confirmButtonEnabledChanged(false);
}

int CMJobLogAcquisitionStatusWindowController::rowCount(const QModelIndex& parent) const {
  // Rows of a table have no children, so a valid parent has to give 0.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}
int CMJobLogAcquisitionStatusWindowController::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}
QVariant CMJobLogAcquisitionStatusWindowController::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = m_rows[static_cast<size_t>(index.row())];
  // The column numbers must agree with headerData and with the 3 in columnCount; a new column
  // needs a change in all three places.
  switch (index.column()) {
    case 0: return row.printerName;
    case 1: return row.happenDateTime;
    case 2: return row.detail;
    default: return {};
  }
}
QVariant CMJobLogAcquisitionStatusWindowController::headerData(int section, Qt::Orientation orientation,
                                                               int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return printerColumnTitle;
    case 1: return timeOfErrorColumnTitle;
    case 2: return detailsColumnTitle;
    default: return {};
  }
}
