// The job-log filter dialog's widget over a CMJobLogFilteringWindowController: the description,
// the three lists, OK and Cancel. It ends through finished(code): 1 after OK, 0 after Cancel,
// Esc or the close box (nothing stored then).
#pragma once

#include <QDialog>

class CMJobLogFilteringWindowController;

class CMJobLogFilteringWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its set-up runs here.
  explicit CMJobLogFilteringWindow(CMJobLogFilteringWindowController* controller, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  CMJobLogFilteringWindowController* m_controller;
};
