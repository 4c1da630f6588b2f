// The program's window factory: About shows the standard About box and a progress window its
// widget; the other windows have no opener yet and are counted.
#pragma once

#include <QPointer>

#include "CMWindowFactory.h"

class QWidget;

class CMApplicationWindows : public CMWindowFactory {
 public:
  void setMainWindow(QWidget* window) { m_mainWindow = window; }
  void openWindow(const QString& name) override;
  void showProgressWindow(CMProgressWindowController& progress) override;

 private:
  QPointer<QWidget> m_mainWindow;
};
