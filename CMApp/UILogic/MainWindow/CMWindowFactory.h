// Opens the windows the main window starts. Each window is attached by name with a creator that
// makes its dialog (a QDialog or any object with open() and the signal finished(int)); opening
// shows it window-modally over the main window, and the code it finishes with goes to the
// opener's after-effect. A window not attached opens nothing. Every request is counted by name,
// attached or not.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class CMProgressWindowController;

class CMWindowFactory {
 public:
  // Makes the window's dialog, parented to `mainWindow` (may be null), from what the opener
  // hands it; null when there is nothing to show.
  using Creator = std::function<QObject*(QObject* mainWindow, const QVariant& argument)>;
  // What the opener does once its window has ended, with the window's code.
  using AfterEffect = std::function<void(int code)>;

  virtual ~CMWindowFactory() = default;

  void attachWindow(const QString& name, Creator creator) { m_creators[name] = std::move(creator); }
  bool isAttached(const QString& name) const { return m_creators.contains(name); }
  void setMainWindow(QObject* window) { m_mainWindow = window; }
  QObject* mainWindow() const { return m_mainWindow; }

  // Counts the request; opens the attached window and calls `afterEffect` once with the code it
  // finishes with (the dialog is deleted afterwards). False when nothing opened.
  virtual bool openWindow(const QString& name, const QVariant& argument = {}, AfterEffect afterEffect = {});
  // Shows the window of a progress session the caller runs (counted as "ProgressWindow").
  virtual void showProgressWindow(CMProgressWindowController&) { ++m_opened[QStringLiteral("ProgressWindow")]; }
  int openedCount(const QString& name) const { return m_opened.value(name); }

 private:
  QMap<QString, int> m_opened;
  QMap<QString, Creator> m_creators;
  QPointer<QObject> m_mainWindow;
};
