/*
 * Shows the registered printers and runs the dialogs that add, remove, configure and import them.
 * The controller holds the rows and the selection; the window mirrors them in a table, reports
 * selection changes back and follows the controller's signals for rows, buttons, hiding and
 * closing. Each sub-dialog opens without blocking and hands its result to the controller when it
 * finishes. All signals are connected before windowDidLoad(), so that what the loading emits
 * reaches the widgets.
 */
#include "CMPrinterManagementWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMAddPrinterWindow.h"
#include "CMAddPrinterWindowController.h"
#include "CMAdvancedSettingsPrinterWindow.h"
#include "CMAdvancedSettingsPrinterWindowController.h"
#include "CMPrinterManagementWindowController.h"
#include "CMPrinterRowsModel.h"
#include "CMPrinterWindowButton.h"
#include "CMPrinterTable.h"
#include "CMProgressWindowPresenter.h"
#include "CMSelectPrinterWindow.h"
#include "CMSelectPrinterWindowController.h"
#include "CMUnregisterPrinterWindow.h"
#include "CMUnregisterPrinterWindowController.h"

CMPrinterManagementWindow::CMPrinterManagementWindow(IPrinterFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                                     QWidget* parent)
    : QDialog(parent),
      m_facade(facade),
      m_alerts(alerts),
      m_controller(new CMPrinterManagementWindowController(facade, alerts, files)) {
  // The parent link makes the window own the controller; the destructor therefore deletes only the
  // table and the model by hand.
  m_controller->setParent(this);
  setObjectName("CMPrinterManagementWindow");
  setWindowTitle(m_controller->windowTitle());
  // Each column pairs a title with the key it reads from a row's map. The rows are fetched from
  // the controller through the callback, so a change there must be followed by reload().
  m_model = new CMPrinterRowsModel(
      {{m_controller->printerNameColumnTitle(), "tempPrinterName", {}},
       {m_controller->connectionColumnTitle(), "connection", {}},
       {m_controller->scheduledAcquisitionColumnTitle(), "scheduledAcquisition", "BoolValueTransformer"},
       {m_controller->memoColumnTitle(), "memo", {}}},
      [this]() -> const QList<QVariantMap>& { return m_controller->rows(); }, {}, {}, this);
  m_table = new CMPrinterTable(m_model, "printerListTableView", this);
  // Gives the controller the rows in the order the table shows them, which can differ from its own
  // once the user has sorted.
  m_controller->setDisplayOrder([this] { return m_table->sourceOrder(); });
  m_controller->setShowProgress([this](CMProgressWindowController& progress) { ShowProgressWindow(progress, this); });

  auto* description = new QLabel(m_controller->printerManagementDescription(), this);
  description->setObjectName("printerManagementDescription");
  auto* listTitle = new QLabel(m_controller->printerListTitle(), this);
  listTitle->setObjectName("printerListTitle");
  m_add = CMPrinterWindowButton("addPrinterButton", m_controller->addPrinterButtonTitle(), this);
  m_remove = CMPrinterWindowButton("removeButton", m_controller->unregisterButtonTitle(), this);
  m_setting = CMPrinterWindowButton("settingButton", m_controller->advancedSettingsButtonTitle(), this);
  m_import = CMPrinterWindowButton("importButton", m_controller->importButtonTitle(), this);
  m_export = CMPrinterWindowButton("exportButton", m_controller->exportButtonTitle(), this);
  m_ok = CMPrinterWindowButton("okButton", m_controller->okButtonTitle(), this);
  m_cancel = CMPrinterWindowButton("cancelButton", m_controller->cancelButtonTitle(), this);

  auto* rowButtons = new QHBoxLayout;
  for (QPushButton* button : {m_add, m_remove, m_setting}) rowButtons->addWidget(button);
  rowButtons->addStretch();
  rowButtons->addWidget(m_import);
  rowButtons->addWidget(m_export);
  auto* endButtons = new QHBoxLayout;
  endButtons->addStretch();
  endButtons->addWidget(m_ok);
  endButtons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(listTitle);
  layout->addWidget(m_table, 1);
  layout->addLayout(rowButtons);
  layout->addLayout(endButtons);
  resize(720, 420);

  connect(m_controller, &CMPrinterManagementWindowController::rowsChanged, this, [this] {
    // The table keeps the rows the logic still has selected.
    const QList<int> selected = m_controller->selectedRows();
    // The selection was copied before this call. A selection change during the reload would run
    // setSelectedRows() and replace what the controller holds, and the rows to select again would
    // be lost.
    m_model->reload();
    m_table->selectSourceRows(selected);
  });
  connect(m_controller, &CMPrinterManagementWindowController::buttonsChanged, this,
          &CMPrinterManagementWindow::UpdateButtons);
  connect(m_controller, &CMPrinterManagementWindowController::hideRequested, this, &QWidget::hide);
  connect(m_controller, &CMPrinterManagementWindowController::closeRequested, this, [this](int code) { done(code); });
  // This is tied to the table's present selection model; if the table were given another one, the
  // controller would no longer hear of selections.
  connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { m_controller->setSelectedRows(m_table->selectedSourceRows()); });
  connect(m_add, &QPushButton::clicked, this, &CMPrinterManagementWindow::OpenAddSheet);
  connect(m_remove, &QPushButton::clicked, this, &CMPrinterManagementWindow::Unregister);
  connect(m_setting, &QPushButton::clicked, this, &CMPrinterManagementWindow::OpenSettingsSheet);
  connect(m_import, &QPushButton::clicked, this, &CMPrinterManagementWindow::Import);
  connect(m_export, &QPushButton::clicked, m_controller, &CMPrinterManagementWindowController::exportPrinter);
  connect(m_ok, &QPushButton::clicked, m_controller, &CMPrinterManagementWindowController::ok);
  connect(m_cancel, &QPushButton::clicked, m_controller, &CMPrinterManagementWindowController::cancel);

  // Comes last because the rowsChanged and buttonsChanged handlers use the model, the table and
  // the buttons. UpdateButtons() then sets the first state even if loading emitted nothing.
  m_controller->windowDidLoad();
  UpdateButtons();
}

// The table and the logic go while this window is whole: the table asks the rows as it goes.
CMPrinterManagementWindow::~CMPrinterManagementWindow() {
  // Cut off first, since deleting the table can still change the selection and make the controller
  // signal a window that is being taken down. The table goes before the model it displays.
  m_controller->disconnect(this);
  delete m_table;
  delete m_model;
}

void CMPrinterManagementWindow::UpdateButtons() {
  m_remove->setEnabled(m_controller->removeButtonEnabled());
  m_setting->setEnabled(m_controller->settingButtonEnabled());
}

// While the controller is processing, Esc and the close box do nothing. Otherwise cancel() is
// asked, and the window ends only when closeRequested brings a code to done().
void CMPrinterManagementWindow::reject() {
  if (!m_controller->processing()) m_controller->cancel();
}

void CMPrinterManagementWindow::closeEvent(QCloseEvent* event) {
  // done() hides the window without a close event: this is the close box.
  event->ignore();
  reject();
}

// open() returns at once and blocks only this window, so callers must connect to finished before
// calling this. Delete-on-close defers the deletion to the event loop, which is why the finished
// handlers can still read the sheet's controller.
void CMPrinterManagementWindow::ShowSheet(QDialog* sheet) {
  m_sheet = sheet;
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->open();
}

// The result code is ignored: the handler runs however the sheet ends, and the list of selected
// printers alone tells the controller what to add.
void CMPrinterManagementWindow::OpenAddSheet() {
  auto* sheet = new CMAddPrinterWindow(m_facade, this);
  connect(sheet, &QDialog::finished, this, [this, sheet](int) {
    m_controller->addSheetEnded(sheet->controller()->selectedPrinterInfos());
  });
  ShowSheet(sheet);
}

void CMPrinterManagementWindow::Unregister() {
  // The controller can refuse, and then no sheet opens and unregisterSheetEnded() is not called.
  if (!m_controller->unregister()) return;
  auto* sheet = new CMUnregisterPrinterWindow(this);
  connect(sheet, &QDialog::finished, this, [this, sheet](int) {
    m_controller->unregisterSheetEnded(sheet->controller()->needRemove(), sheet->controller()->isKeepPrinterList());
  });
  ShowSheet(sheet);
}

void CMPrinterManagementWindow::OpenSettingsSheet() {
  // The sheet is given the selected row as it stands when it opens. Its printerInfo() goes back
  // together with needUpdate(), so the controller can tell an accepted change from an abandoned
  // one.
  auto* sheet = new CMAdvancedSettingsPrinterWindow(m_facade, m_alerts, m_controller->selectedRow(), this);
  connect(sheet, &QDialog::finished, this, [this, sheet](int) {
    m_controller->advancedSettingsSheetEnded(sheet->controller()->needUpdate(), sheet->controller()->printerInfo());
  });
  ShowSheet(sheet);
}

// Import has two stages: importPrinter() must succeed before the selection sheet opens, and the
// printers chosen there reach the controller through importSelectionEnded() when it finishes.
void CMPrinterManagementWindow::Import() {
  if (!m_controller->importPrinter()) return;
  auto* sheet = new CMSelectPrinterWindow(m_facade, this);
  connect(sheet, &QDialog::finished, this, [this, sheet](int) {
    m_controller->importSelectionEnded(sheet->controller()->importedPrinterInfos());
  });
  ShowSheet(sheet);
}
