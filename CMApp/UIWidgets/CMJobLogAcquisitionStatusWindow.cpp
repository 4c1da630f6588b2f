/*
 * Shows the acquisition status list in a dialog whose content and decisions come from the
 * controller. Confirm only calls the controller and leaves the dialog open as far as this class is
 * concerned; Close, Esc and the close box meet in reject(), which asks the controller for the
 * result code.
 */
#include "CMJobLogAcquisitionStatusWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "CMJobLogAcquisitionStatusWindowController.h"
#include "CMWindowParts.h"

CMJobLogAcquisitionStatusWindow::CMJobLogAcquisitionStatusWindow(CMJobLogAcquisitionStatusWindowController* controller,
                                                                 QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMJobLogAcquisitionStatusWindow"));
  // The texts, the table and the Confirm state below are read after this loading, so it has to
  // stay first.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(controller->acquisitionStatusDescription, this);
  description->setObjectName(QStringLiteral("acquisitionStatusDescription"));
  description->setWordWrap(true);
  layout->addWidget(description);
  auto* title = new QLabel(controller->acquisitionStatusTitle, this);
  title->setObjectName(QStringLiteral("acquisitionStatusTitle"));
  layout->addWidget(title);
  layout->addWidget(CMSortableTableView(controller, QStringLiteral("acquisitionStatusTableView"), this));
  const QList<QPushButton*> buttons =
      CMAddButtonRow(layout,
                     {{QStringLiteral("confirmButton"), controller->confirmButtonTitle},
                      {QStringLiteral("closeButton"), controller->closeButtonTitle}},
                     this);
  // The buttons come back in the order they were listed above, so a reordering there must be
  // repeated in these indexes.
  QPushButton* confirm = buttons[0];
  QPushButton* close = buttons[1];
  confirm->setEnabled(controller->confirmButtonEnabled());
  resize(640, 360);
  connect(confirm, &QPushButton::clicked, controller, &CMJobLogAcquisitionStatusWindowController::confirm);
  // The signal's bool goes straight into setEnabled; the line above it covers the state before the
  // first signal.
  connect(controller, &CMJobLogAcquisitionStatusWindowController::confirmButtonEnabledChanged, confirm,
          &QPushButton::setEnabled);
  connect(close, &QPushButton::clicked, this, &CMJobLogAcquisitionStatusWindow::reject);
}

// windowWillClose() runs before the dialog is hidden, and its return value becomes the finished()
// code.
void CMJobLogAcquisitionStatusWindow::reject() { done(m_controller->windowWillClose()); }
