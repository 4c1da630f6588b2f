// The preferences window: three tabs (View, Unit, Others) over a CMPreferencesWindowController.
// Each menu writes its position into the model's record; the column list is a checkable list.
// It ends through finished(code) with the controller's close code; Esc and the close box act as
// Cancel.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QPushButton;
class QTabWidget;
class CMPreferencesWindowController;

class CMPreferencesWindow : public QDialog {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window.
  explicit CMPreferencesWindow(CMPreferencesWindowController* controller, QWidget* parent = nullptr);

  CMPreferencesWindowController* controller() const { return m_controller; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Show();
  // The typed currency text reaches the record before a button acts.
  void EndEditing();

  CMPreferencesWindowController* m_controller;
  bool m_showing = false;
  QTabWidget* m_tabs;
  QComboBox *m_shownPerPage, *m_period, *m_start, *m_dateFormat, *m_separator, *m_decimal, *m_lengthFormat, *m_width,
      *m_height, *m_area;
  QTreeWidget* m_categories;
  QLineEdit* m_currency;
  QCheckBox* m_notify;
  QPushButton *m_up, *m_down, *m_import, *m_export, *m_ok, *m_cancel;
};
