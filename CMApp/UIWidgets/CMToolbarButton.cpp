/*
 * Uses one tag for both jobs: a click runs its command and hovering shows its hint, both through
 * the controller, which must outlive the button.
 */
#include "CMToolbarButton.h"

#include "CMAppMainWindowController.h"

CMToolbarButton::CMToolbarButton(int tag, CMAppMainWindowController& controller, QWidget* parent)
    : QToolButton(parent), m_tag(tag), m_controller(controller) {
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setAutoRaise(true);
  connect(this, &QToolButton::clicked, this, [this] { m_controller.performMenuCommand(m_tag); });
}

void CMToolbarButton::enterEvent(QEnterEvent* event) {
  m_controller.showDescriptionMenu(m_tag);
  QToolButton::enterEvent(event);
}

void CMToolbarButton::leaveEvent(QEvent* event) {
  // Sends 0 in place of the button's tag, as the pointer is no longer on a command.
  m_controller.showDescriptionMenu(0);
  QToolButton::leaveEvent(event);
}
