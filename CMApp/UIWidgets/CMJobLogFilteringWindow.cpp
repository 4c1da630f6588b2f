/*
 * Wraps the shared filter lists in a dialog with OK and Cancel. Neither button closes it directly:
 * the controller handles the click, emits closeWindow, and only then does the dialog end with the
 * code from windowWillClose().
 */
#include "CMJobLogFilteringWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMFilterListsView.h"
#include "CMJobLogFilteringWindowController.h"

CMJobLogFilteringWindow::CMJobLogFilteringWindow(CMJobLogFilteringWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMJobLogFilteringWindow"));
  // Runs before any text is read and before the lists are built on the controller's models.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(controller->description, this);
  description->setObjectName(QStringLiteral("description"));
  description->setWordWrap(true);
  layout->addWidget(description);
  layout->addWidget(new CMFilterListsView(controller, this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(controller->okButtonTitle, QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("okButton"));
  // Enter triggers OK.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(controller->cancelButtonTitle, QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  layout->addWidget(buttons);
  // The clicks are connected one by one and the button box's accepted and rejected signals are
  // left unconnected, so each click reaches the controller once.
  connect(ok, &QPushButton::clicked, controller, &CMJobLogFilteringWindowController::ok);
  connect(cancel, &QPushButton::clicked, controller, &CMJobLogFilteringWindowController::cancel);
  connect(controller, &CMJobLogFilteringWindowController::closeWindow, this,
          [this] { done(m_controller->windowWillClose()); });
}

// Esc and the close box: the Cancel path.
void CMJobLogFilteringWindow::reject() { m_controller->cancel(); }
