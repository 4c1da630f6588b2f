/*
 * Builds the printer search dialog and ties its widgets to a controller that holds the state.
 * Clicks and edits go to the controller; it answers with rowsChanged, stateChanged and
 * closeRequested, and the window then reads the new values back. The controller is made first
 * because titles and rows come from it, and it is told that the window has loaded only after the
 * connections exist. The search options run in a second dialog with a presenter of its own.
 */
#include "CMAddPrinterWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMAddPrinterWindowController.h"
#include "CMPrinterRowsModel.h"
#include "CMPrinterWindowButton.h"
#include "CMPrinterTable.h"
#include "CMProgressWindowPresenter.h"
#include "CSearchOptionCtrl.h"
#include "IPrinterFacade.h"

CMAddPrinterWindow::CMAddPrinterWindow(IPrinterFacade& facade, QWidget* parent)
    : QDialog(parent), m_facade(facade), m_controller(new CMAddPrinterWindowController(facade)) {
  // The controller's constructor gets no parent, so ownership is set here: it is deleted with the
  // window.
  m_controller->setParent(this);
  setObjectName("CMAddPrinterWindow");
  setWindowTitle(m_controller->windowTitle());
  // The explicit return type on the rows callback matters: without it the lambda would return a
  // copy of the whole list. The key "selected" names the check box value, and a changed check goes
  // back through selectPrinter.
  auto* model = new CMPrinterRowsModel(
      {{m_controller->printerColumnTitle(), "printerName", {}},
       {m_controller->serialNumberColumnTitle(), "serialNumber", {}},
       {m_controller->connectionColumnTitle(), "connection", {}}},
      [this]() -> const QList<QVariantMap>& { return m_controller->rows(); }, "selected",
      [this](int row, bool on) { m_controller->selectPrinter(row, on); }, this);
  m_table = new CMPrinterTable(model, "printerListTableView", this);
  // The user can sort the table, so the controller asks for the order on screen instead of
  // assuming that of its rows.
  m_controller->setDisplayOrder([this] { return m_table->sourceOrder(); });
  m_controller->setShowProgress([this](CMProgressWindowController& progress) { ShowProgressWindow(progress, this); });

  auto* description = new QLabel(m_controller->searchPrinterDescription(), this);
  description->setObjectName("searchPrinterDescription");
  auto* methodTitle = new QLabel(m_controller->searchMethodTitle(), this);
  m_portType = new QComboBox(this);
  m_portType->setObjectName("portTypePopUpButton");
  m_portType->addItems(m_controller->searchMethodList());
  auto* addressTitle = new QLabel(m_controller->ipAddressTitle(), this);
  m_address = new QLineEdit(this);
  m_address->setObjectName("ipAddressTextField");
  m_search = CMPrinterWindowButton("searchButton", m_controller->searchButtonTitle(), this);
  m_stop = CMPrinterWindowButton("stopButton", m_controller->stopSearchingButtonTitle(), this);
  m_option = CMPrinterWindowButton("searchOptionButton", m_controller->searchOptionButtonTitle(), this);
  auto* listTitle = new QLabel(m_controller->printerListTitle(), this);
  listTitle->setObjectName("printerListTitle");
  m_searching = new QLabel(this);
  m_searching->setObjectName("searchingMessage");
  m_add = CMPrinterWindowButton("addButton", m_controller->addButtonTitle(), this);
  m_cancel = CMPrinterWindowButton("cancelButton", m_controller->cancelButtonTitle(), this);

  auto* method = new QHBoxLayout;
  method->addWidget(methodTitle);
  method->addWidget(m_portType, 1);
  method->addWidget(m_option);
  auto* address = new QHBoxLayout;
  address->addWidget(addressTitle);
  address->addWidget(m_address, 1);
  address->addWidget(m_search);
  address->addWidget(m_stop);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_searching, 1);
  buttons->addWidget(m_add);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addLayout(method);
  layout->addLayout(address);
  layout->addWidget(listTitle);
  layout->addWidget(m_table, 1);
  layout->addLayout(buttons);
  resize(600, 420);

  connect(m_controller, &CMAddPrinterWindowController::rowsChanged, model, &CMPrinterRowsModel::reload);
  connect(m_controller, &CMAddPrinterWindowController::stateChanged, this, &CMAddPrinterWindow::UpdateState);
  // Ends with done, not reject: reject is overridden to ask the controller, so it would not close
  // the dialog.
  connect(m_controller, &CMAddPrinterWindowController::closeRequested, this, [this](int code) { done(code); });
  // activated fires for a user's choice and not for setCurrentIndex, so UpdateState can set the
  // box without starting another change.
  connect(m_portType, &QComboBox::activated, this, [this](int index) { m_controller->changeSearchType(index); });
  // The controller returns the text it accepts. If 12a is typed and it returns 12, the field goes
  // back to 12. setText does not emit textEdited, so this does not loop.
  connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString kept = m_controller->controlTextDidChange(text);
    if (kept != text) m_address->setText(kept);
  });
  connect(m_search, &QPushButton::clicked, m_controller, &CMAddPrinterWindowController::searchPrinter);
  connect(m_stop, &QPushButton::clicked, m_controller, &CMAddPrinterWindowController::stopSearching);
  connect(m_add, &QPushButton::clicked, m_controller, &CMAddPrinterWindowController::addPrinter);
  connect(m_cancel, &QPushButton::clicked, this, &CMAddPrinterWindow::reject);
  connect(m_option, &QPushButton::clicked, this, &CMAddPrinterWindow::OpenSearchOption);

  // Comes last, so that signals raised while loading reach the table and UpdateState.
  m_controller->windowDidLoad();
}

// The table goes while this window is whole: it asks the rows as it goes.
CMAddPrinterWindow::~CMAddPrinterWindow() {
  m_searchOptionPresenter.reset();  // it detaches from its dialog, which is still here
  // The controller is a child and is deleted later, by the base class. Its signals must not reach
  // a window that is partly destroyed.
  m_controller->disconnect(this);
  // Left to the base class, the controller, which became a child earlier, would be deleted before
  // the table, and the row callback reads from the controller.
  delete m_table;
}

void CMAddPrinterWindow::UpdateState() {
  m_portType->setCurrentIndex(m_controller->printerSearchType());
  // Setting the text moves the cursor to the end, so equal text is left alone while the user
  // types.
  if (m_address->text() != m_controller->ipAddressText()) m_address->setText(m_controller->ipAddressText());
  m_address->setEnabled(m_controller->addressFieldEnabled());
  m_stop->setEnabled(m_controller->stopButtonEnabled());
  m_add->setEnabled(m_controller->isAddEnable());
  m_search->setEnabled(!m_controller->isSearching());
  m_searching->setText(m_controller->isSearching() ? m_controller->searchingMessage() : QString());
}

// Does not call QDialog::reject, so the dialog stays open until the controller emits
// closeRequested.
void CMAddPrinterWindow::reject() { m_controller->cancel(); }

void CMAddPrinterWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window on screen; the controller decides whether it closes.
  event->ignore();
  reject();
}

void CMAddPrinterWindow::OpenSearchOption() {
  // Kept in a member because the presenter holds its address after this function has returned.
  m_communityName = CMAddPrinterWindowController::getCommunityName();
  auto* dialog = new CSearchOptionCtrl(this);
  m_searchOptionPresenter = std::make_unique<CSearchOptionPresenter>(
      dialog, &m_communityName, 255, [this](const QString& name) { m_facade.ALM_CountUp(name); });
  dialog->awakeFromNib();
  // A QPointer, which turns null by itself when the dialog is deleted.
  m_searchOption = dialog;
  // The presenter goes before its dialog. The edited name is stored only for code 1; another code
  // drops it. deleteLater is used because the dialog is still emitting this signal.
  connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
    m_searchOptionPresenter.reset();
    if (code == 1) CMAddPrinterWindowController::setCommunityName(m_communityName);
    dialog->deleteLater();
  });
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->open();
}
