/*
 * Builds the cost tabulation dialog and ties it to its controller in both directions. Button
 * clicks go to the controller; its signals bring back the result text, the export state and the
 * closing code. Two callbacks let the controller ask for windows it does not build itself: the
 * run's progress window and the missing-prices window. The latter starts as a child of this dialog
 * and has to be handed over before the dialog ends, so both the normal close and the destructor do
 * that first.
 */
#include "CMCostTabulationWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

#include "CMCostTabulationWindowController.h"
#include "CMNamedButton.h"
#include "CMFilterListsView.h"
#include "CMProgressWindow.h"
#include "CMUnspecifiedUnitCostWindow.h"
#include "CMUnspecifiedUnitCostWindowController.h"
#include "CMWindowPlacement.h"

CMCostTabulationWindow::CMCostTabulationWindow(CMCostTabulationWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName("CMCostTabulationWindow");
  // Must come first: the texts and the model state read below are taken once, after this set-up
  // has run.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* description = new QLabel(controller->description, this);
  description->setObjectName("description");
  description->setWordWrap(true);
  m_result = new QPlainTextEdit(controller->tabulationResults, this);
  m_result->setObjectName("resultTextField");
  m_result->setReadOnly(true);
  m_export = CMNamedButton(this, "exportButton", controller->exportButtonTitle);
  auto* unspecified = CMNamedButton(this, "unspecifiedUnitCostButton", controller->unspecifiedUnitCostButtonTitle);
  auto* tabulate = CMNamedButton(this, "tabulationButton", controller->tabulationButtonTitle);
  auto* close = CMNamedButton(this, "closeButton", controller->closeButtonTitle);
  // canExportChanged reports only later changes, so the starting state is read here.
  m_export->setEnabled(controller->model().canExport());
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_export);
  buttons->addWidget(unspecified);
  buttons->addStretch();
  buttons->addWidget(tabulate);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(new CMFilterListsView(controller, this));
  layout->addWidget(m_result);
  layout->addLayout(buttons);

  // The empty qOverload picks the tabulate() that takes no arguments, since the name is
  // overloaded.
  connect(tabulate, &QPushButton::clicked, controller, qOverload<>(&CMCostTabulationWindowController::tabulate));
  connect(m_export, &QPushButton::clicked, controller, &CMCostTabulationWindowController::exportResults);
  connect(unspecified, &QPushButton::clicked, controller, &CMCostTabulationWindowController::showUnspecifiedUnitCost);
  // Close does not end the dialog directly: closeWindow() runs first, and the closed signal then
  // carries the code to done().
  connect(close, &QPushButton::clicked, controller, &CMCostTabulationWindowController::closeWindow);
  connect(controller, &CMCostTabulationWindowController::closed, this, [this](int code) { done(code); });
  connect(&controller->model(), &CMCostTabulationWindowModel::canExportChanged, this,
          [this] { m_export->setEnabled(m_controller->model().canExport()); });
  connect(controller, &CMCostTabulationWindowController::tabulateDidEndMessage, this, [this](const QString& text) {
    m_result->setPlainText(text);
    // setPlainText leaves the cursor at the start; moving it to the end scrolls to the last lines
    // of the result.
    m_result->moveCursor(QTextCursor::End);
  });
  controller->setProgressPresenter([this](CMProgressWindowController& progress) {
    // The window lives as long as the session: it closes when the session ends.
    auto* window = new CMProgressWindow(&progress, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Deletes the window even if it was never closed. If the user closes it first, Qt drops this
    // connection along with it.
    QObject::connect(&progress, &QObject::destroyed, window, &QObject::deleteLater);
  });
  controller->setUnspecifiedWindowOpener([this]() -> CMUnspecifiedUnitCostWindowController* {
    auto* logic = new CMUnspecifiedUnitCostWindowController;
    // A tool window over this dialog takes input while the dialog is modal.
    auto* window = new CMUnspecifiedUnitCostWindow(logic, this);
    // The window now owns its controller, so the two go together, also after the handover to
    // another parent.
    logic->setParent(window);
    m_unspecified = window;
    PlaceOverThis(window);
    window->show();
    window->raise();
    window->activateWindow();
    return logic;
  });
}

void CMCostTabulationWindow::PlaceOverThis(QWidget* window) const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // A window not yet shown has no frame: it will have one like this window's.
  const QSize frame = window->isVisible() ? window->frameGeometry().size()
                                          : window->size() + frameGeometry().size() - size();
  const QPoint corner = CMCenteredOver(frameGeometry(), frame, screen ? screen->availableGeometry() : QRect());
  window->move(corner);
}

CMCostTabulationWindow::~CMCostTabulationWindow() {
  // Has to precede the base destructor, which deletes child widgets. The callbacks are cleared
  // because they capture this window and the controller outlives it.
  HandOverUnspecifiedWindow();
  m_controller->setProgressPresenter({});
  m_controller->setUnspecifiedWindowOpener({});
}

void CMCostTabulationWindow::HandOverUnspecifiedWindow() {
  // done() and the destructor both come here; the pointer cleared below makes the second call do
  // nothing.
  if (!m_unspecified) return;
  // It outlives this dialog: the main window keeps it, still shown, still a tool window.
  m_unspecified->setParent(parentWidget(), Qt::Tool);
  // setParent hides a widget, so it has to be shown again.
  m_unspecified->show();
  m_unspecified = nullptr;
}

void CMCostTabulationWindow::done(int code) {
  HandOverUnspecifiedWindow();
  QDialog::done(code);
}

// Skips QDialog::reject, so Esc takes the same route as the Close button.
void CMCostTabulationWindow::reject() { m_controller->closeWindow(); }
