/*
 * Runs one import choice on copies of the facade's imported printers. The ticks live in the rows
 * themselves, and m_isSelectedPrinter is derived from them after each load or tick. Both endings
 * settle the core's import list through DeleteImport and store their results before emitting
 * closeRequested, so a listener can read them at once.
 */
#include "CMSelectPrinterWindowController.h"

#include "CMDisplayOrder.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IPrinterFacade.h"
#include "zarvetCoreIF.h"

namespace {
constexpr char kPrinterColumnKey[] = "IDS_CM057";  // CMJobPropertyWindowPrinterKey
}  // namespace

CMSelectPrinterWindowController::CMSelectPrinterWindowController(IPrinterFacade& facade, QObject* parent)
    : QObject(parent), m_facade(facade) {}

QString CMSelectPrinterWindowController::windowTitle() const {
  return CMLocalizedString(CMSelectPrinterWindowTitleKey);
}
QString CMSelectPrinterWindowController::selectPrinterDescription() const {
  return CMLocalizedString(CMSelectPrinterWindowDescriptionKey);
}
QString CMSelectPrinterWindowController::printerListTitle() const {
  return CMLocalizedString(CMSelectPrinterWindowPrinterListKey);
}
QString CMSelectPrinterWindowController::printerColumnTitle() const { return CMLocalizedString(kPrinterColumnKey); }
QString CMSelectPrinterWindowController::serialNumberColumnTitle() const {
  return CMLocalizedString(CMAddPrinterWindowSerialNumberKey);
}
QString CMSelectPrinterWindowController::connectionColumnTitle() const {
  return CMLocalizedString(CMPrinterManagementWindowConnectToKey);
}
QString CMSelectPrinterWindowController::addButtonTitle() const {
  return CMLocalizedString(CMSelectPrinterWindowAddKey);
}
QString CMSelectPrinterWindowController::cancelButtonTitle() const {
  return CMLocalizedString(CMSelectPrinterWindowCancelKey);
}

void CMSelectPrinterWindowController::windowDidLoad() {
  m_importedPrinterInfos.clear();
  m_isSelectedPrinter = false;
  m_rows.clear();
  // Collecting comes before the read of importedPrinterInfos. The rows are copies, so ticks set
  // later do not reach the facade's list.
  m_facade.collectPrinterImportDataList(0);
  for (const QVariant& entry : m_facade.importedPrinterInfos()) m_rows.append(entry.toMap());
  emit rowsChanged();
  updateControl();
}

void CMSelectPrinterWindowController::updateControl() {
  // Starting from false lets the flag fall back when the last tick is removed or the list is
  // empty.
  m_isSelectedPrinter = false;
  for (const QVariantMap& row : m_rows)
    if (row.value("checked").toBool()) {
      m_isSelectedPrinter = true;
      break;
    }
  emit stateChanged();
}

void CMSelectPrinterWindowController::selectPrinter(int row, bool on) {
  // Rows outside the list, such as -1, change nothing and emit nothing.
  if (row < 0 || row >= m_rows.size()) return;
  m_rows[row]["checked"] = on;
  updateControl();
}

void CMSelectPrinterWindowController::DeleteImport(const char* printerID) {
  // The export is looked up on each call; when it is missing, nothing is dropped and the caller
  // carries on.
  if (auto remove = reinterpret_cast<decltype(&::DeleteImportPrinterIF)>(m_facade.CoreSymbol("DeleteImportPrinterIF")))
    remove(printerID);
}

void CMSelectPrinterWindowController::addPrinter() {
  QList<QVariantMap> kept;
  // The kept printers follow the display order: with order 2, 0, 1 and rows 0 and 2 ticked, the
  // result is row 2, then row 0.
  for (int index : CMDisplayOrder(m_displayOrder, m_rows.size())) {
    QVariantMap row = m_rows[index];
    if (row.value("checked").toBool()) {
      // The tick belongs to this sheet only, so the record handed back goes without it; m_rows
      // keeps its own copy.
      row.remove("checked");
      kept << row;
    } else {
      DeleteImport(row.value("printerID").toString().toUtf8().constData());
    }
  }
  m_importedPrinterInfos = kept;
  m_resultCode = 1;
  emit closeRequested(1);
}

void CMSelectPrinterWindowController::cancelSelection() {
  // Null stands for the whole import list, where addPrinter passes one ID at a time.
  DeleteImport(nullptr);
  m_resultCode = 0;
  emit closeRequested(0);
}
