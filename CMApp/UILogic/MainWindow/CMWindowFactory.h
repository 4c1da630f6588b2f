// Opens the windows the main window starts (preferences, printer management, job-log windows,
// unit costs, job properties, progress windows, ...). This one opens none yet: it counts each
// request by window name, so the main window's commands can be followed until each window has
// its opener.
#pragma once

#include <QMap>
#include <QString>

class CMProgressWindowController;

class CMWindowFactory {
 public:
  virtual ~CMWindowFactory() = default;
  virtual void openWindow(const QString& name) { ++m_opened[name]; }
  // Shows the window of a progress session the caller runs (counted as "ProgressWindow").
  virtual void showProgressWindow(CMProgressWindowController&) { ++m_opened[QStringLiteral("ProgressWindow")]; }
  int openedCount(const QString& name) const { return m_opened.value(name); }

 private:
  QMap<QString, int> m_opened;
};
