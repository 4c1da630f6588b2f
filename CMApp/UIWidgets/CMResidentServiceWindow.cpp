/*
 * Builds the window from a controller that is loaded first, then keeps the status text and the
 * Start and Stop states in step with its changed signal. The buttons call the controller directly
 * and alter no widget themselves; their effect comes back through that signal. Every way of
 * closing meets in reject(), which lets the controller wind up before the dialog ends.
 */
#include "CMResidentServiceWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMResidentServiceWindowController.h"
#include "CMWindowParts.h"

CMResidentServiceWindow::CMResidentServiceWindow(CMResidentServiceWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMResidentServiceWindow"));
  // Runs before any title is read, since the titles are copied into the widgets once and not
  // refreshed later.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  CMFitWindowTitle(this);
  auto* layout = new QVBoxLayout(this);
  auto* status = new QLabel(this);
  status->setObjectName(QStringLiteral("statusDescription"));
  layout->addWidget(status);
  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton(controller->startButtonTitle, this);
  start->setObjectName(QStringLiteral("startServiceButton"));
  auto* stop = new QPushButton(controller->stopButtonTitle, this);
  stop->setObjectName(QStringLiteral("stopServiceButton"));
  auto* close = new QPushButton(controller->closeButtonTitle, this);
  close->setObjectName(QStringLiteral("closeButton"));
  buttons->addWidget(start);
  buttons->addWidget(stop);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Captures the pointers by value, so the copy held by the connection stays usable after the
  // constructor returns. The name hides QWidget::show() here: the call below fills the widgets and
  // does not open the window.
  auto show = [controller, status, start, stop] {
    status->setText(controller->statusDescription);
    start->setEnabled(controller->startServiceButtonEnabled);
    stop->setEnabled(controller->stopServiceButtonEnabled);
  };
  show();
  connect(controller, &CMResidentServiceWindowController::changed, this, show);
  connect(start, &QPushButton::clicked, controller, &CMResidentServiceWindowController::startService);
  connect(stop, &QPushButton::clicked, controller, &CMResidentServiceWindowController::stopService);
  connect(close, &QPushButton::clicked, this, &CMResidentServiceWindow::reject);
}

// QDialog's own close event and Esc handling call reject(), so the controller's closing step runs
// for them as for the Close button, and its return value becomes the result.
void CMResidentServiceWindow::reject() { done(m_controller->windowWillClose()); }
