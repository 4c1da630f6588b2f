// The application program: one copy per user on a supported system, the core loaded and the
// data folders in place, then the main window. Every quit path (Quit, closing the main window,
// SIGTERM, SIGINT, SIGHUP) goes through the application delegate, which lets a running refresh
// finish. SIGQUIT keeps its default: an end with a core dump, as a Linux user asks it.
#include <QApplication>
#include <QMap>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "AlertsAdapter.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMAppStartup.h"
#include "CMApplicationWindows.h"
#include "FileDialogsAdapter.h"
#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "CMSingleInstance.h"
#include "CMStartupSteps.h"
#include "CMValueTransformer.h"
#include "MainFacadeAdapter.h"

namespace {

int g_quitPipe[2] = {-1, -1};
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnQuitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_quitPipe[1], &byte, 1);
  errno = saved;
}

// Set first thing, so that no moment of the start ends the program without its quit path: a
// signal that comes before the event loop runs waits in the pipe and is taken once it does.
bool CatchQuitSignals() {
  if (pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kQuitSignals) sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool catchingQuitSignals = CatchQuitSignals();
  CMAppDelegate* quitPath = nullptr;  // set once the quit path can close the main window
  bool quitDuringStart = false;
  QApplication application(argc, argv);
  QApplication::setApplicationName("zarvet");
  QApplication::setQuitOnLastWindowClosed(false);
  // Read from here on: a signal during a launch alert would otherwise wait in the pipe while the
  // alert waits for the user. Before the quit path is in place it ends the alert's loop, and the
  // start, if it goes on, quits as soon as the main loop runs.
  if (catchingQuitSignals) {
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&quitPath, &quitDuringStart] {
      char byte;
      while (read(g_quitPipe[0], &byte, 1) > 0) {
      }
      if (quitPath) {
        quitPath->applicationShouldTerminate();
        return;
      }
      quitDuringStart = true;
      QApplication::exit(0);
    });
  }
  CMRegisterValueTransformers();

  // Launch checks: a second copy hands over silently; an unsupported system is refused.
  CMSingleInstance single;
  if (!single.start()) return 0;
  AlertsAdapter alerts;
  if (!CMCheckLaunchSystem(CMSupportListPath(), alerts)) return 1;
  CMCopySystemSettings();

  // Normal start: the configuration's first use loads the core.
  MainFacadeAdapter mainFacade;
  CMAppDelegate delegate(mainFacade);
  CMStartupSteps steps;
  if (!delegate.applicationDidFinishLaunching(steps)) return 1;

  CMApplicationWindows windows;
  CMAppMainWindowController controller(mainFacade, &windows);
  windows.attachWindows(controller, mainFacade);
  delegate.openMainWindow(controller);
  CMAppMainWindow window(controller);
  // A quit by the menu or by SIGTERM closes the window too, which saves its state (once).
  QObject::connect(&delegate, &CMAppDelegate::terminateNow, &application, [&window] {
    window.close();
    QApplication::exit(0);
  });
  windows.setMainWindow(&window);
  FileDialogsAdapter fileDialogs(&window);
  controller.setDialogs(&alerts, &fileDialogs);
  QObject::connect(&single, &CMSingleInstance::activateRequested, &window, [&window] {
    window.show();
    window.raise();
    window.activateWindow();
  });
  quitPath = &delegate;
  if (quitDuringStart)
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationShouldTerminate(); }, Qt::QueuedConnection);
  window.show();
  const int status = application.exec();
  quitPath = nullptr;
  return status;
}
