// The application's launch state and its quit: while launching, a quit is immediate and does no
// shutdown work; afterwards a quit waits for the main window's running refresh (one turn of the
// event loop later, so the asking command returns first), then saves the printers' unit-cost and
// capability files, records the largest job-log count of one printer and ends usage counting.
#pragma once

#include <QObject>

class CMAppMainWindowController;
class IMainFacade;
class IStartupSteps;

class CMAppDelegate : public QObject {
  Q_OBJECT
 public:
  explicit CMAppDelegate(IMainFacade& facade, QObject* parent = nullptr);

  bool isLaunching() const { return m_isLaunching; }
  void setLaunching(bool on) { m_isLaunching = on; }

  // The normal start: the core loaded through the configuration, its folders and files, the view
  // settings and the languages; then launching ends. False when the core did not load (written
  // to the system log): the program ends with 1, still launching, so without shutdown work.
  bool applicationDidFinishLaunching(IStartupSteps& steps);
  // Starts usage counting for the opened main window (whose quit wait this delegate then uses).
  void openMainWindow(CMAppMainWindowController& window);
  // Every quit path (Quit, closing the main window, SIGTERM) comes here.
  void applicationShouldTerminate();
  void applicationWillTerminate();
  void ALMSetCountMaxJoblog();

 signals:
  // The application may end now (after applicationWillTerminate when running).
  void terminateNow();

 private:
  IMainFacade& m_facade;
  CMAppMainWindowController* m_window = nullptr;
  bool m_isLaunching = true;
  bool m_terminating = false;
};
