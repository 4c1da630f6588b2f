// Alerts that need an answer: an application-modal message box with localized buttons. Each of
// the nine functions takes the message (already localized) and gives 1000 for the first button
// (OK, Yes) and 1001 for the second (Cancel, No). Esc and the close box answer with the second
// button, or with the only one. Main thread only; these are the only modal runs of the windows.
#pragma once

#include <QString>

enum CMAlertStyle { CMAlertStyleWarning = 0, CMAlertStyleInformational = 1, CMAlertStyleCritical = 2 };

// `second` null: one button only.
long CMAlertWithTwoButtons(CMAlertStyle style, const QString& message, const QString& first, const QString& second);

long CMAlert(const QString& message);
long CMAlertOkCancel(const QString& message);
long CMAlertYesNo(const QString& message);
long CMInformationalAlert(const QString& message);
long CMInformationalAlertOkCancel(const QString& message);
long CMInformationalAlertYesNo(const QString& message);
long CMCriticalAlert(const QString& message);
long CMCriticalAlertOkCancel(const QString& message);
long CMCriticalAlertYesNo(const QString& message);
