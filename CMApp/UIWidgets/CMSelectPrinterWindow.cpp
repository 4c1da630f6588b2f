/*
 * Shows the controller's rows in a checkable table and hands ticks, Add and Cancel back to it. The
 * row data stays in the controller: the model reads it through a callback and reloads on
 * rowsChanged. Neither button closes the dialog itself; the controller asks for that with
 * closeRequested, whose code becomes the result. Loading comes last, once the table, the order
 * callback and the connections exist.
 */
#include "CMSelectPrinterWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMPrinterRowsModel.h"
#include "CMPrinterTable.h"
#include "CMSelectPrinterWindowController.h"

CMSelectPrinterWindow::CMSelectPrinterWindow(IPrinterFacade& facade, QWidget* parent)
    : QDialog(parent), m_controller(new CMSelectPrinterWindowController(facade, this)) {
  setObjectName("CMSelectPrinterWindow");
  setWindowTitle(m_controller->windowTitle());
  // Each column pairs a title with the key of its value in the row map. The first callback returns
  // the controller's list by reference, so the controller must outlive any reading by the model;
  // the second passes a tick on to the controller.
  auto* model = new CMPrinterRowsModel(
      {{m_controller->printerColumnTitle(), "printerName", {}},
       {m_controller->serialNumberColumnTitle(), "serialNumber", {}},
       {m_controller->connectionColumnTitle(), "connection", {}}},
      [this]() -> const QList<QVariantMap>& { return m_controller->rows(); }, "checked",
      [this](int row, bool on) { m_controller->selectPrinter(row, on); }, this);
  m_table = new CMPrinterTable(model, "printerListTable", this);
  // Lets the controller ask for the source rows as currently sorted, at the moment it needs them.
  m_controller->setDisplayOrder([this] { return m_table->sourceOrder(); });
  auto* description = new QLabel(m_controller->selectPrinterDescription(), this);
  description->setObjectName("selectPrinterDescription");
  auto* listTitle = new QLabel(m_controller->printerListTitle(), this);
  listTitle->setObjectName("printerListTitle");
  auto* add = new QPushButton(m_controller->addButtonTitle(), this);
  add->setObjectName("addButton");
  auto* cancel = new QPushButton(m_controller->cancelButtonTitle(), this);
  cancel->setObjectName("cancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(listTitle);
  layout->addWidget(m_table, 1);
  layout->addLayout(buttons);
  resize(560, 360);
  connect(m_controller, &CMSelectPrinterWindowController::rowsChanged, model, &CMPrinterRowsModel::reload);
  // Add's state follows this signal alone; it is not set when the button is created.
  connect(m_controller, &CMSelectPrinterWindowController::stateChanged, add,
          [this, add] { add->setEnabled(m_controller->isSelectedPrinter()); });
  connect(add, &QPushButton::clicked, m_controller, &CMSelectPrinterWindowController::addPrinter);
  connect(cancel, &QPushButton::clicked, m_controller, &CMSelectPrinterWindowController::cancelSelection);
  connect(m_controller, &CMSelectPrinterWindowController::closeRequested, this, [this](int code) { done(code); });
  // Kept last so that the signals sent while loading find the model, the button and the dialog
  // connected.
  m_controller->windowDidLoad();
}

// The table goes while this window is whole: it asks the rows as it goes.
CMSelectPrinterWindow::~CMSelectPrinterWindow() {
  // Cuts the controller's connections to this window, so a late closeRequested cannot call done()
  // on a dialog being destroyed.
  m_controller->disconnect(this);
  // Deleting a child also removes it from its parent, so the base destructor does not delete the
  // table a second time.
  delete m_table;
}

// Does not close by itself: the controller answers with closeRequested, and done() follows from
// there.
void CMSelectPrinterWindow::reject() { m_controller->cancelSelection(); }
