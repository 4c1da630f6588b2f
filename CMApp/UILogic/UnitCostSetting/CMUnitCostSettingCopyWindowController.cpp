/*
 * Keeps the copy sheet's choices and runs the copy. The table model and the controller work on the
 * same printer list in m_model: a check goes into it through setData, which calls back into
 * updateControl, and the source and kind setters end there too, so m_enableExecuteButton follows
 * each choice. ok then asks, commits the pending edits, picks the checked printers out of that
 * list and has the source entry copy to them.
 */
#include "CMUnitCostSettingCopyWindowController.h"

#include <algorithm>
#include <utility>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IAlerts.h"

namespace {

constexpr int kMinimumPrinterColumnWidth = 273;
constexpr int kPrinterColumnMargin = 30;
// The one answer ok() takes as consent; whatever else the alert returns stops it.
constexpr long kAlertOK = 1000;

}  // namespace

CMUnitCostSettingCopyPrinterTableModel::CMUnitCostSettingCopyPrinterTableModel(CMUnitCostSettingCopyWindowModel& model,
                                                                               std::function<void()> changed)
    : m_model(model), m_changed(std::move(changed)) {}

int CMUnitCostSettingCopyPrinterTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_model.printerList().size());
}

int CMUnitCostSettingCopyPrinterTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1;
}

QVariant CMUnitCostSettingCopyPrinterTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CMUnitCostSettingCopyModel& printer = m_model.printerList().at(index.row());
  if (role == Qt::DisplayRole) return printer.printerName();
  if (role == Qt::CheckStateRole) return printer.onoff() ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool CMUnitCostSettingCopyPrinterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole) return false;
  // Only Qt::Checked, 2, switches a target on; unchecked, 0, and partially checked, 1, both switch
  // it off.
  m_model.printerList()[index.row()].setOnoff(value.toInt() == Qt::Checked);
  if (m_changed) m_changed();  // the sheet's state before the views hear of the change
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags CMUnitCostSettingCopyPrinterTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QVariant CMUnitCostSettingCopyPrinterTableModel::headerData(int section, Qt::Orientation orientation,
                                                            int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0) return m_model.printerColumnTitle;
  return QAbstractTableModel::headerData(section, orientation, role);
}

// m_model is declared before m_table and so exists when the table takes its reference. The
// callback captures this, so the controller has to stay at one address while the table lives.
CMUnitCostSettingCopyWindowController::CMUnitCostSettingCopyWindowController(IUnitCostFacade& facade,
                                                                             IAlerts& alerts,
                                                                             std::function<void()> commitWindow)
    : m_facade(facade), m_alerts(alerts), m_commitWindow(std::move(commitWindow)), m_model(facade),
      m_table(m_model, [this] { updateControl(); }) {}

void CMUnitCostSettingCopyWindowController::windowDidLoad() {
  m_ink = m_paper = m_other = true;
  // Set directly because printers start unchecked, so a fresh sheet has no target. m_isChange is
  // not touched, so setIsChange may be called before or after.
  m_enableExecuteButton = false;
  m_selectedSrcPrinterIndex = 0;
}

int CMUnitCostSettingCopyWindowController::adjustTableColumnWidth(
    const std::function<int(const QString&)>& textWidth) const {
  // Starting from the minimum, a name 250 wide gives 280 and widens the column, while one 200 wide
  // gives 230 and leaves 273. So does an empty list.
  int width = kMinimumPrinterColumnWidth;
  for (const CMUnitCostSettingCopyModel& printer : m_model.printerList())
    width = std::max(width, textWidth(printer.printerName()) + kPrinterColumnMargin);
  return width;
}

void CMUnitCostSettingCopyWindowController::updateControl() {
  const auto& printers = m_model.printerList();
  // False for an empty printer list, which keeps Execute off whatever kinds are chosen.
  const bool target = std::any_of(printers.begin(), printers.end(), [](const auto& p) { return p.onoff(); });
  m_enableExecuteButton = target && (m_ink || m_paper || m_other);
}

bool CMUnitCostSettingCopyWindowController::ok() {
  // This question is asked only with pending edits, since going on commits them. Refusing either
  // question leaves before anything is committed or copied, with m_returnCode as it was.
  if (m_isChange && m_alerts.CMInformationalAlertOkCancel(CMLocalizedString(CMUnitCostSettingCopyWindowCommitKey)) !=
                        kAlertOK)
    return false;
  if (m_alerts.CMInformationalAlertOkCancel(CMLocalizedString(CMUnitCostSettingCopyWindowConfirmKey)) != kAlertOK)
    return false;
  // Comes before the copy, so that the copy works from the committed costs with the pending edits
  // included.
  if (m_commitWindow) m_commitWindow();
  QList<CMUnitCostSettingCopyModel> targets;
  for (const CMUnitCostSettingCopyModel& printer : m_model.printerList())
    if (printer.onoff()) targets.append(printer);
  // selectPrinter stores its index unchecked, so the range is tested here: -1, or 0 with no
  // printers, is outside what at() accepts.
  if (m_selectedSrcPrinterIndex >= 0 && m_selectedSrcPrinterIndex < m_model.printerList().size())
    m_model.printerList().at(m_selectedSrcPrinterIndex).copyUnitCostPrinter(m_facade, targets, m_ink, m_paper, m_other);
  m_returnCode = 1;
  return true;
}

void CMUnitCostSettingCopyWindowController::selectPrinter(int index) {
  m_selectedSrcPrinterIndex = index;
  updateControl();
}

void CMUnitCostSettingCopyWindowController::setTarget(int row, bool on) {
  // Goes through setData so that a target set by code also updates Execute and the views, as a
  // click does. A row outside the table gives an invalid index and changes nothing.
  m_table.setData(m_table.index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void CMUnitCostSettingCopyWindowController::setInkUnitCostCopyStatus(bool on) {
  m_ink = on;
  updateControl();
}
void CMUnitCostSettingCopyWindowController::setPaperUnitCostCopyStatus(bool on) {
  m_paper = on;
  updateControl();
}
void CMUnitCostSettingCopyWindowController::setOtherUnitCostCopyStatus(bool on) {
  m_other = on;
  updateControl();
}
