#include "CMApplicationWindows.h"

#include <QMessageBox>

#include "CMLocalizedString.h"
#include "CMProgressWindow.h"
#include "CMProgressWindowController.h"

void CMApplicationWindows::openWindow(const QString& name) {
  CMWindowFactory::openWindow(name);
  if (name != QStringLiteral("About")) return;
  auto* about = new QMessageBox(QMessageBox::Information, CMLocalizedString("IDC_APP_NAME_LABEL"),
                                CMLocalizedString("IDC_APP_NAME_LABEL"), QMessageBox::Ok, m_mainWindow);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

void CMApplicationWindows::showProgressWindow(CMProgressWindowController& progress) {
  CMWindowFactory::showProgressWindow(progress);
  // The window lives as long as the session: it closes when the session ends.
  auto* window = new CMProgressWindow(&progress, m_mainWindow);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(&progress, &QObject::destroyed, window, &QObject::deleteLater);
}
