// Shows a CMProgressWindow for a progress session that window logic runs; the window goes when
// the session ends or its controller does.
#pragma once

class CMProgressWindowController;
class QWidget;

void ShowProgressWindow(CMProgressWindowController& progress, QWidget* parent);
