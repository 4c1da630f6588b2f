// The resident service window's widget over a CMResidentServiceWindowController: the status
// line, Start, Stop and Close. It ends through finished(0); Esc and the close box close it too,
// and every close stops the 2-second refresh.
#pragma once

#include <QDialog>

class CMResidentServiceWindowController;

class CMResidentServiceWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its loading runs here.
  explicit CMResidentServiceWindow(CMResidentServiceWindowController* controller, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  CMResidentServiceWindowController* m_controller;
};
