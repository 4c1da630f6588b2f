// The job-log management window's widget over a CMJobLogManagementWindowController: the import,
// export, delete and an empty fourth tab, the execute and close buttons. It ends through
// finished(code) with the controller's code (1 after an import or a deletion); Esc and the close
// box close it the same way.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class CMJobLogManagementWindowController;

class CMJobLogManagementWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window; its loading runs here.
  explicit CMJobLogManagementWindow(CMJobLogManagementWindowController* controller, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  void Show();
  void TakeDates();

  CMJobLogManagementWindowController* m_controller;
  QTabWidget* m_tabs;
  QLineEdit *m_importPath, *m_exportPath;
  QComboBox *m_exportPopup, *m_deletePopup;
  QDateEdit *m_exportStart, *m_exportEnd, *m_deleteStart, *m_deleteEnd;
  QPushButton* m_execute;
};
