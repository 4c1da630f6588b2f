// The progress window: an application-modal dialog showing a CMProgressWindowController. It opens
// when the controller's session begins and ends through finished(code) when the session ends.
// Esc and the close box press Cancel while it is shown and enabled, else do nothing; neither ends
// the session.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class CMProgressWindowController;

class CMProgressWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window.
  explicit CMProgressWindow(CMProgressWindowController* controller, QWidget* parent = nullptr);

  CMProgressWindowController* controller() const { return m_controller; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PressCancelIfShown();

  CMProgressWindowController* m_controller;
  QLabel* m_description;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
};
