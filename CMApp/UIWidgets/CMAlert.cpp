/*
 * Shows a message box, waits for the answer and turns the clicked button into a number. One
 * function does the work, and a macro generates the named variants, which differ in icon and
 * button titles.
 */
#include "CMAlert.h"

#include <QMessageBox>
#include <QPushButton>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMWindowParts.h"

namespace {

constexpr long kFirstButton = 1000, kSecondButton = 1001;

// A style outside the three values gets the warning icon.
QMessageBox::Icon IconOf(CMAlertStyle style) {
  switch (style) {
    case CMAlertStyleInformational: return QMessageBox::Information;
    case CMAlertStyleCritical: return QMessageBox::Critical;
    default: return QMessageBox::Warning;
  }
}

}  // namespace

long CMAlertWithTwoButtons(CMAlertStyle style, const QString& message, const QString& first, const QString& second) {
  QMessageBox box;
  box.setObjectName("CMAlert");
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowTitle(CMLocalizedString(CMAppDialogCaptionKey));
  CMFitWindowTitle(&box);
  box.setIcon(IconOf(style));
  box.setText(message);
  QPushButton* firstButton = box.addButton(first, QMessageBox::AcceptRole);
  firstButton->setObjectName("firstButton");
  QPushButton* secondButton = nullptr;
  // Tests for null, not for empty: an empty but non-null title would still add a second button.
  if (!second.isNull()) {
    secondButton = box.addButton(second, QMessageBox::RejectRole);
    secondButton->setObjectName("secondButton");
  }
  box.setDefaultButton(firstButton);
  // Set explicitly, so that Esc has an answer with one button as well as with two.
  box.setEscapeButton(secondButton ? secondButton : firstButton);
  // Runs a nested event loop: timers and other events are still handled before it returns.
  box.exec();
  // Anything but a click on an existing second button counts as the first, so a one-button box
  // gives 1000.
  return secondButton && box.clickedButton() == secondButton ? kSecondButton : kFirstButton;
}

// ButtonTitle is defined further down; that works because the macro is expanded after it.
#define CM_ALERT(name, style, firstKey, secondKey)                                                       \
  long name(const QString& message) {                                                                   \
    return CMAlertWithTwoButtons(style, message, ButtonTitle(firstKey), ButtonTitle(secondKey));       \
  }

namespace {
// A null key becomes a null title, which leaves the second button out.
constexpr const char* kNoSecond = nullptr;
// Null for no button.
QString ButtonTitle(const char* key) { return key ? CMLocalizedString(key) : QString(); }
}  // namespace

CM_ALERT(CMAlert, CMAlertStyleWarning, CMOKKey, kNoSecond)
CM_ALERT(CMAlertOkCancel, CMAlertStyleWarning, CMOKKey, CMCancelKey)
CM_ALERT(CMAlertYesNo, CMAlertStyleWarning, CMYesKey, CMNoKey)
CM_ALERT(CMInformationalAlert, CMAlertStyleInformational, CMOKKey, kNoSecond)
CM_ALERT(CMInformationalAlertOkCancel, CMAlertStyleInformational, CMOKKey, CMCancelKey)
CM_ALERT(CMInformationalAlertYesNo, CMAlertStyleInformational, CMYesKey, CMNoKey)
CM_ALERT(CMCriticalAlert, CMAlertStyleCritical, CMOKKey, kNoSecond)
CM_ALERT(CMCriticalAlertOkCancel, CMAlertStyleCritical, CMOKKey, CMCancelKey)
CM_ALERT(CMCriticalAlertYesNo, CMAlertStyleCritical, CMYesKey, CMNoKey)
#undef CM_ALERT
