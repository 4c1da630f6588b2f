// The three check lists of a filter dialog (printers, periods, and the further list with its
// popup) over a CMJobLogFilteringWindowControllerBase; a filter window puts it into its layout.
// Named children: printerTitle, periodTitle, printerTableView, periodTableView,
// sectionOwnerButton, sectionOwnerTableView.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QListView;
class CMJobLogFilteringWindowControllerBase;

class CMFilterListsView : public QWidget {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the view; its texts are read now.
  explicit CMFilterListsView(CMJobLogFilteringWindowControllerBase* controller, QWidget* parent = nullptr);

 private:
  QListView* AddList(const char* name);

  CMJobLogFilteringWindowControllerBase* m_controller;
  QComboBox* m_sectionOwnerButton;
};
