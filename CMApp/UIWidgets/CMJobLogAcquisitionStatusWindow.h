// The acquisition status window's widget over a CMJobLogAcquisitionStatusWindowController: the
// sortable list, Confirm and Close. It ends through finished(1), also by Esc or the close box.
#pragma once

#include <QDialog>

class CMJobLogAcquisitionStatusWindowController;

class CMJobLogAcquisitionStatusWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its loading runs here.
  explicit CMJobLogAcquisitionStatusWindow(CMJobLogAcquisitionStatusWindowController* controller,
                                           QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  CMJobLogAcquisitionStatusWindowController* m_controller;
};
