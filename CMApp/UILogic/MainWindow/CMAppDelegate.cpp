/*
 * Takes the application from launch to quit, with m_isLaunching and m_terminating deciding how
 * much of the quit runs. A quit request leads to the window's terminateWindow; its terminateReady
 * signal then brings the final saving and counting, and terminateNow comes last.
 */
#include "CMAppDelegate.h"

#include <QTimer>

#include <algorithm>

#include "CMAppMainWindowController.h"
#include "CMAppStartup.h"
#include "IMainFacade.h"
#include "IStartupSteps.h"

CMAppDelegate::CMAppDelegate(IMainFacade& facade, QObject* parent) : QObject(parent), m_facade(facade) {}

bool CMAppDelegate::applicationDidFinishLaunching(IStartupSteps& steps) {
  steps.sharedConfigManagerWrap();
  steps.sharedCostCalculateManager();
  // Tested only after the two shared managers were asked for, and before any step that checks
  // files or creates folders.
  if (steps.isCriticalError()) {
    steps.writeSystemLog(kCMPluginLoadFailureMessage);
    return false;
  }
  steps.checkNecessaryFile();
  steps.initializeViewSetting();
  steps.createJoblogFolderIfNotExists();
  QMap<int, QString> codes, names;
  steps.supportedLanguagesWithCodeList(codes, names);
  steps.setSupportedLanguagesWithCodeList(codes, names);
  steps.setCurrentLanguageID(steps.currentLanguageID());
  m_isLaunching = false;
  return true;
}

void CMAppDelegate::openMainWindow(CMAppMainWindowController& window) {
  m_window = &window;
  connect(&window, &CMAppMainWindowController::terminateRequested, this, [this] { applicationShouldTerminate(); });
  connect(&window, &CMAppMainWindowController::terminateReady, this, [this] {
    applicationWillTerminate();
    emit terminateNow();
  });
  m_facade.ALM_Initialize();
  m_facade.ALM_CountUp(QStringLiteral("OpenPG"));
}

void CMAppDelegate::applicationShouldTerminate() {
  if (m_isLaunching || !m_window) {
    emit terminateNow();
    return;
  }
  // Closing the window during the quit asks again; one wait answers both.
  if (m_terminating) return;
  // Not cleared again, so later requests are dropped while the first one is under way.
  m_terminating = true;
  // The window is also the timer's context object, so the call is dropped if the window is
  // destroyed first.
  QTimer::singleShot(0, m_window, [window = m_window] { window->terminateWindow(); });
}

void CMAppDelegate::applicationWillTerminate() {
  if (m_isLaunching) return;
  m_facade.updateDefaultCostFile();
  m_facade.updateDefaultCapsFile();
  ALMSetCountMaxJoblog();
  m_facade.ALM_Terminate();
}

// Goes through the registered printers by index and keeps the highest count: 12, 40 and 7 jobs
// record 40, and no printers record 0.
void CMAppDelegate::ALMSetCountMaxJoblog() {
  int largest = 0;
  for (int key = 0; key < m_facade.registeredPrinterCount(); ++key)
    largest = std::max(largest, m_facade.jobLogCountOfPrinter(m_facade.registeredPrinterIdAt(key)));
  m_facade.ALM_SetCountEx(QStringLiteral("NumJoblogsOfPrinter"), largest, 4294967295u, 0);
}
