/*
 * Mirrors a controller's state into a label, a bar and a Cancel button. The constructor connects
 * the signals, copies the current state and then lets the controller load, so changes made while
 * loading reach the widgets. User input flows the other way: Cancel, Esc and the close box all end
 * in the controller's pushCancel. The dialog closes only through done(), when the controller
 * reports the end of its session.
 */
#include "CMProgressWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "CMProgressWindowController.h"

namespace {
// The bar's steps per unit of the controller's values, so that 1 % of a step still shows.
constexpr double kStepsPerUnit = 100;
}  // namespace

CMProgressWindow::CMProgressWindow(CMProgressWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName("CMProgressWindow");
  m_description = new QLabel(controller->progressDescription(), this);
  m_description->setObjectName("progressDescription");
  m_description->setWordWrap(true);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName("progressIndicator");
  m_bar->setTextVisible(false);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName("cancelButton");
  m_cancel->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_description);
  layout->addWidget(m_bar);
  layout->addWidget(m_cancel, 0, Qt::AlignRight);
  setMinimumWidth(360);

  connect(m_cancel, &QPushButton::clicked, controller, &CMProgressWindowController::pushCancel);
  connect(controller, &CMProgressWindowController::progressDescriptionChanged, m_description, &QLabel::setText);
  connect(controller, &CMProgressWindowController::cancelButtonEnabledChanged, m_cancel, &QPushButton::setEnabled);
  connect(controller, &CMProgressWindowController::cancelButtonHiddenChanged, m_cancel, &QPushButton::setHidden);
  // The window title and Cancel's text are set nowhere else, so both stay empty until this signal
  // comes.
  connect(controller, &CMProgressWindowController::titlesChanged, this, [this] {
    setWindowTitle(m_controller->windowTitle());
    m_cancel->setText(m_controller->cancelButtonTitle());
  });
  // Rounds instead of truncating: 0.29 * 100 is slightly below 29 in floating point, and a plain
  // cast would show 28.
  connect(controller, &CMProgressWindowController::progressValueChanged, this,
          [this](double value) { m_bar->setValue(static_cast<int>(std::lround(value * kStepsPerUnit))); });
  connect(controller, &CMProgressWindowController::animatingChanged, this, [this](bool animating) {
    // A range of 0 to 0 makes QProgressBar show its busy animation; a real maximum brings back the
    // measured bar.
    if (animating) m_bar->setRange(0, 0);
    else m_bar->setRange(0, static_cast<int>(m_controller->maxValue() * kStepsPerUnit));
  });
  connect(controller, &CMProgressWindowController::modalSessionBegan, this, [this] {
    setWindowModality(Qt::ApplicationModal);
    show();
  });
  // done() is called directly because reject() is overridden here and does not close the dialog.
  // The code becomes the argument of finished().
  connect(controller, &CMProgressWindowController::modalSessionEnded, this,
          [this](long code) { done(static_cast<int>(code)); });

  // The signals report later changes, so the present state has to be read once by hand.
  m_cancel->setEnabled(controller->cancelButtonEnabled());
  m_cancel->setHidden(controller->cancelButtonHidden());
  m_bar->setRange(static_cast<int>(controller->minValue() * kStepsPerUnit),
                  static_cast<int>(controller->maxValue() * kStepsPerUnit));
  // Must come after the connections above, or whatever the controller emits while loading would be
  // lost.
  controller->windowDidLoad();
}

// isVisible() is also false while the window itself is hidden, so nothing is cancelled before the
// session opens it. click() takes the same path as a mouse press.
void CMProgressWindow::PressCancelIfShown() {
  if (m_cancel->isVisible() && m_cancel->isEnabled()) m_cancel->click();
}

void CMProgressWindow::reject() { PressCancelIfShown(); }

void CMProgressWindow::closeEvent(QCloseEvent* event) {
  // done() at the session's end hides the window without a close event.
  event->ignore();
  PressCancelIfShown();
}
