// The program's window factory: the progress window, the About and disclaimer boxes, and the
// windows attached by attachWindows (one registration each).
#pragma once

#include "CMWindowFactory.h"

class CMAppMainWindowController;
class IMainFacade;

class CMApplicationWindows : public CMWindowFactory {
 public:
  CMApplicationWindows();
  // Attaches the windows that the main window's openers open.
  void attachWindows(CMAppMainWindowController& controller, IMainFacade& facade);
  void showProgressWindow(CMProgressWindowController& progress) override;
};
