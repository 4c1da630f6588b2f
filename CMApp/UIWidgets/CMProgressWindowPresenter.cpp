/*
 * Ties a heap-allocated window to its controller; call it before the session begins, because the
 * window shows itself on that signal.
 */
#include "CMProgressWindowPresenter.h"

#include "CMProgressWindow.h"
#include "CMProgressWindowController.h"

void ShowProgressWindow(CMProgressWindowController& progress, QWidget* parent) {
  auto* window = new CMProgressWindow(&progress, parent);
  QObject::connect(&progress, &CMProgressWindowController::modalSessionEnded, window, &QObject::deleteLater);
  QObject::connect(&progress, &QObject::destroyed, window, &QObject::deleteLater);
}
