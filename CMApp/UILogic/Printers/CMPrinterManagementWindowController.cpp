/*
 * Keeps the window's printer rows and the facade's list in step while the user adds, unregisters
 * and edits printers. windowDidLoad fills the rows and takes the snapshot that later tells new
 * printers from old ones. The sheet handlers then change m_rows and the facade together, record
 * removals in m_deletePrinters and set m_dataChanged. Nothing reaches the core's printer list
 * through these handlers; that waits for OK or Export, while cancel() drops the recorded removals.
 */
#include "CMPrinterManagementWindowController.h"

#include "CMDisplayOrder.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMPrinterReSearchReceiver.h"
#include "CostCalcLibWrapper.h"
#include "IAlerts.h"
#include "IFileDialogs.h"
#include "IPrinterFacade.h"
#include "zarvetCoreIF.h"

// The facade, alerts, file dialogs and clock are held by reference and must outlive the window.
// The receiver sits in a shared_ptr because it is also handed to the facade for a search.
CMPrinterManagementWindowController::CMPrinterManagementWindowController(IPrinterFacade& facade, IAlerts& alerts,
                                                                         IFileDialogs& files, const IClock& clock,
                                                                         std::chrono::milliseconds reSearchBound,
                                                                         QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_alerts(alerts),
      m_files(files),
      m_clock(clock),
      m_reSearchBound(reSearchBound),
      m_reSearch(std::make_shared<CMPrinterReSearchReceiver>()) {}

CMPrinterManagementWindowController::~CMPrinterManagementWindowController() = default;

// The title getters look their text up on each call and cache nothing.
QString CMPrinterManagementWindowController::windowTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowTitleKey);
}
QString CMPrinterManagementWindowController::printerManagementDescription() const {
  return CMLocalizedString(CMPrinterManagementWindowDescriptionKey);
}
QString CMPrinterManagementWindowController::printerListTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowPrinterListKey);
}
QString CMPrinterManagementWindowController::printerNameColumnTitle() const {
  return CMLocalizedString(CMPreferencesWindowPrinterKey);
}
QString CMPrinterManagementWindowController::connectionColumnTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowConnectToKey);
}
QString CMPrinterManagementWindowController::scheduledAcquisitionColumnTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowIsPeriodicalKey);
}
QString CMPrinterManagementWindowController::memoColumnTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowMemoKey);
}
QString CMPrinterManagementWindowController::addPrinterButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowAddPrinterKey);
}
QString CMPrinterManagementWindowController::unregisterButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowRemovePrinterKey);
}
QString CMPrinterManagementWindowController::advancedSettingsButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowDetailKey);
}
QString CMPrinterManagementWindowController::importButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowImportKey);
}
QString CMPrinterManagementWindowController::exportButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowExportKey);
}
QString CMPrinterManagementWindowController::okButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowOKKey);
}
QString CMPrinterManagementWindowController::cancelButtonTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowCancelKey);
}

// Only the displayed name gets the unregistered prefix; printerName stays plain, so the prefix
// cannot pile up when this is called again.
QString CMPrinterManagementWindowController::TempPrinterName(const QVariantMap& row) {
  const QString name = row.value("printerName").toString();
  if (row.value("entryCancel").toBool())
    return CMLocalizedString(CMPrinterManagementWindowUnregisterdMessageKey) + name;
  return name;
}

// CMDisplayOrder checks only the length of the widget's answer, so the widget must supply valid
// indices into m_rows; callers index with them directly.
QList<int> CMPrinterManagementWindowController::displayOrder() const {
  return CMDisplayOrder(m_displayOrder, m_rows.size());
}

QString CMPrinterManagementWindowController::Language() const { return m_facade.currentLanguage(); }

// ---- opening -----------------------------------------------------------------------------------

void CMPrinterManagementWindowController::windowDidLoad() {
  // The result starts at 1, the same code that cancel() gives when nothing has been saved.
  m_result = 1;
  m_processing = false;
  m_dataChanged = false;
  m_deletePrinters.clear();
  m_fixed = false;
  setupPrinterList();
  bool passwordEmpty = false, notSupport = false, overlap = false, connectionError = false;
  // Validation writes memos into the rows. With findings those rows are kept so that the memos
  // show; without any, the list is collected afresh.
  if (validatePrinterLists(&passwordEmpty, &notSupport, &overlap, &connectionError)) setupPrinterList();
  emit rowsChanged();
  // Taken after validation and reloading. printerIdListRegisterdNewly compares against this copy,
  // so it must not follow later edits.
  m_beforePrinterList = m_rows;
  updateButtonState();
}

// Both lists are emptied before collecting, so a failed collection leaves the window with no rows.
// The selection goes too, since its indices belonged to the old rows.
void CMPrinterManagementWindowController::setupPrinterList() {
  m_rows.clear();
  m_facade.removeAllPrinterManageInfos();
  if (m_facade.collectPrinterManageDataList()) {
    for (const QVariant& entry : m_facade.printerManageInfos()) {
      QVariantMap row = entry.toMap();
      row["tempPrinterName"] = TempPrinterName(row);
      m_rows.append(row);
    }
  }
  m_selected.clear();
  emit rowsChanged();
}

void CMPrinterManagementWindowController::setSelectedRows(const QList<int>& rows) {
  m_selected.clear();
  // Indices outside the list are dropped here, which lets later code use the selection without a
  // range check.
  for (int row : rows)
    if (row >= 0 && row < m_rows.size()) m_selected << row;
  updateButtonState();
}

// Gives -1 for no selection and for several rows alike: with rows 2 and 5 selected, the actions on
// a single row are off.
int CMPrinterManagementWindowController::SelectedSourceRow() const {
  return m_selected.size() == 1 ? m_selected.front() : -1;
}

// The pointer refers into m_rows and may dangle once rows are added or removed, so it should be
// used at once.
QVariantMap* CMPrinterManagementWindowController::SelectedRow() {
  const int row = SelectedSourceRow();
  return row < 0 ? nullptr : &m_rows[row];
}

QVariantMap CMPrinterManagementWindowController::selectedRow() const {
  const int row = SelectedSourceRow();
  return row < 0 ? QVariantMap() : m_rows[row];
}

// Indexes m_rows with the stored selection. Code that removes a row must therefore clear
// m_selected before it calls this.
void CMPrinterManagementWindowController::updateButtonState() {
  const int row = SelectedSourceRow();
  m_removeEnabled = row >= 0;
  m_settingEnabled = row >= 0 && !m_rows[row].value("entryCancel").toBool();
  emit buttonsChanged();
}

// ---- sheets ------------------------------------------------------------------------------------

void CMPrinterManagementWindowController::addSheetEnded(const QList<QVariantMap>& selectedPrinterInfos) {
  if (selectedPrinterInfos.isEmpty()) return;
  for (QVariantMap info : selectedPrinterInfos) {
    info["deviceName"] = info.value("printerName");
    info["scheduledAcquisition"] = true;
    // The same result and ID tests as in validatePrinterLists, made early so that the memo shows
    // as soon as the row is added.
    const bool notObtained = info.value("resultMacAddr").toLongLong() != 0 ||
                             info.value("resultZeph").toLongLong() != 0 ||
                             info.value("printerID").toString().isEmpty();
    info["memo"] = notObtained ? CMLocalizedString(CMPrinterManagementWindowNotFoundKey) +
                                     CMLocalizedString(CMPrinterManagementWindowCannotCommunicateKey) +
                                     CMLocalizedString(CMPrinterManagementWindowFailedToAcquireKey)
                               : QString("");
    info["entryCancel"] = false;
    info["password"] = QString("");
    info["passwordOK"] = true;
    // State 1 marks a row added in this window: it counts as an update when applied, and
    // unregister() removes it without a question.
    info["state"] = 1;
    info["tempPrinterName"] = info.value("printerName").toString();
    m_facade.addPrinterManageData(info);
    m_rows.append(info);
  }
  emit rowsChanged();
  updateButtonState();
  m_dataChanged = true;
}

// True means that the caller still has to ask the user and report back through
// unregisterSheetEnded. False means that nothing is selected, or that the row was newly added and
// is already gone.
bool CMPrinterManagementWindowController::unregister() {
  m_facade.ALM_CountUp("unregisteredPrinter");
  const int index = SelectedSourceRow();
  if (index < 0) return false;
  if (m_rows[index].value("state").toInt() != 1) return true;
  const QVariantMap row = m_rows.takeAt(index);
  m_facade.removePrinterManageData(row);
  m_deletePrinters << row.value("printerID").toString();
  m_selected.clear();
  emit rowsChanged();
  updateButtonState();
  m_dataChanged = true;
  return false;
}

void CMPrinterManagementWindowController::unregisterSheetEnded(bool needRemove, bool isKeepPrinterList) {
  if (!needRemove) return;
  const int index = SelectedSourceRow();
  if (index >= 0) {
    const QVariantMap row = m_rows[index];
    const QString printerID = row.value("printerID").toString();
    if (isKeepPrinterList) {
      // A row that is already unregistered is left alone, so its ID is not recorded a second time.
      if (!row.value("entryCancel").toBool()) {
        QVariantMap copy = row;
        copy["entryCancel"] = true;
        copy["tempPrinterName"] = TempPrinterName(copy);
        copy["state"] = 3;
        m_facade.modifyPrinterManageDataForPrinterID(printerID, copy);
        m_rows[index] = copy;
        // The row stays listed although its ID is recorded for deletion; updatePrinterListData
        // notices the row and hands it over with regist 0 instead of deleting it.
        m_deletePrinters << printerID;
      }
    } else {
      m_facade.removePrinterManageData(row);
      m_rows.removeAt(index);
      // The index may now point at the following row or past the end, so the selection is cleared
      // before the buttons are updated.
      m_selected.clear();
      m_deletePrinters << printerID;
    }
  }
  emit rowsChanged();
  updateButtonState();
  m_dataChanged = true;
}

void CMPrinterManagementWindowController::advancedSettingsSheetEnded(bool needUpdate, const QVariantMap& printerInfo) {
  if (!needUpdate) return;
  QVariantMap* row = SelectedRow();
  if (!row) return;
  // The ID comes from the existing row, so this has to happen before the row is overwritten below.
  m_facade.modifyPrinterManageDataForPrinterID(row->value("printerID").toString(), printerInfo);
  QVariantMap copy = printerInfo;
  // No unregistered prefix is needed, since the settings button is off for rows marked
  // entryCancel.
  copy["tempPrinterName"] = copy.value("printerName").toString();
  *row = copy;
  emit rowsChanged();
  updateButtonState();
  m_dataChanged = true;
}

// ---- cancel ------------------------------------------------------------------------------------

void CMPrinterManagementWindowController::cancel() {
  // The core's list is reloaded only when the facade answers 1. The clear has to come before the
  // import, and either step is skipped if its function is not found.
  if (m_facade.callCompPrinterDatas() == 1) {
    if (auto clear = reinterpret_cast<decltype(&::ClearPrinterIF)>(m_facade.CoreFunction(CoreFn::ClearPrinterIF)))
      clear();
    if (auto import =
            reinterpret_cast<decltype(&::PrinterImportIF)>(m_facade.CoreFunction(CoreFn::PrinterImportIF)))
      import(Language().toUtf8().constData(), nullptr);
  }
  m_deletePrinters.clear();
  // After an export has saved the list, m_fixed is true and the code is 0; otherwise it is 1.
  CloseWindowWithCode(m_fixed ? 0 : 1);
}

void CMPrinterManagementWindowController::CloseWindowWithCode(int code) {
  // Stored before the signal, so a slot that reads the result while closing sees the new code.
  m_result = code;
  emit closeRequested(code);
}
