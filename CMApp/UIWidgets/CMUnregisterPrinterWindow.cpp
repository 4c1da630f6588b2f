/*
 * Builds the dialog from the texts its controller supplies and leaves the decisions to that
 * controller. The box's changes and the button clicks go to the controller, and its closeRequested
 * signal brings back the code the dialog ends with.
 */
#include "CMUnregisterPrinterWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMUnregisterPrinterWindowController.h"
#include "CMWindowParts.h"

CMUnregisterPrinterWindow::CMUnregisterPrinterWindow(QWidget* parent)
    : QDialog(parent), m_controller(new CMUnregisterPrinterWindowController(this)) {
  setObjectName("CMUnregisterPrinterWindow");
  setWindowTitle(m_controller->windowTitle());
  // The width is measured from the title, so the title has to be set first.
  CMFitWindowTitle(this);
  auto* description = new QLabel(m_controller->unregisterPrinterDescription(), this);
  description->setObjectName("unregisterPrinterDescription");
  auto* keep = new QCheckBox(m_controller->keepPrinterListButtonTitle(), this);
  keep->setObjectName("keepPrinterListButton");
  auto* execute = new QPushButton(m_controller->executeButtonTitle(), this);
  execute->setObjectName("executeButton");
  auto* cancel = new QPushButton(m_controller->cancelButtonTitle(), this);
  cancel->setObjectName("cancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(execute);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(keep);
  layout->addLayout(buttons);
  // toggled comes on a change, so the box's unchecked start is not sent to the controller.
  connect(keep, &QCheckBox::toggled, this, [this](bool on) { m_controller->setKeepPrinterList(on); });
  connect(execute, &QPushButton::clicked, m_controller, &CMUnregisterPrinterWindowController::executeUnregister);
  connect(cancel, &QPushButton::clicked, m_controller, &CMUnregisterPrinterWindowController::cancelUnregister);
  // done() ends the dialog without passing through reject(), which would call the controller
  // again.
  connect(m_controller, &CMUnregisterPrinterWindowController::closeRequested, this, [this](int code) { done(code); });
}

// The base is not called, so the dialog stays open until the controller answers with
// closeRequested.
void CMUnregisterPrinterWindow::reject() { m_controller->cancelUnregister(); }
