// The program's main window as its main() puts it together: the window factory with every window
// attached, the controller, the window, and the alerts and file panels its commands use, showing
// their values through the named transformers main() registers.
#pragma once

#include <memory>

#include "AlertsAdapter.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMApplicationWindows.h"
#include "CMValueTransformer.h"
#include "FileDialogsAdapter.h"
#include "MainFacadeAdapter.h"

namespace zarvet::test {

struct ProgramWindowStack {
  explicit ProgramWindowStack(MainFacadeAdapter& facade) : delegate(facade), controller(facade, &windows) {
    CMRegisterValueTransformers();
    delegate.setLaunching(false);
    windows.attachWindows(controller, facade);
    delegate.openMainWindow(controller);
    window = std::make_unique<CMAppMainWindow>(controller);
    windows.setMainWindow(window.get());
    files = std::make_unique<FileDialogsAdapter>(window.get());
    controller.setDialogs(&alerts, files.get());
  }

  CMAppDelegate delegate;
  CMApplicationWindows windows;
  CMAppMainWindowController controller;
  std::unique_ptr<CMAppMainWindow> window;
  AlertsAdapter alerts;
  std::unique_ptr<FileDialogsAdapter> files;
};

}  // namespace zarvet::test
