// The job property window's widget over a CMJobPropertyWindowController: the property text, the
// sortable detail table and Close. It ends through finished(0), also by Esc or the close box.
#pragma once

#include <QDialog>

class CMJobPropertyWindowController;

class CMJobPropertyWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its loading runs here.
  explicit CMJobPropertyWindow(CMJobPropertyWindowController* controller, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  CMJobPropertyWindowController* m_controller;
};
