// The main window's central view: the period above, the printer table on the left and the
// job-cost table on the right, over CMMainViewController.
#pragma once

#include <QWidget>

class CMMainViewController;
class CMTableView;
class QLabel;
class QMenu;
class QPushButton;

class CMMainView : public QWidget {
  Q_OBJECT
 public:
  explicit CMMainView(CMMainViewController& controller, QWidget* parent = nullptr);

  CMTableView* printerListTableView() const { return m_printerTable; }
  CMTableView* jobCostTableView() const { return m_jobCostTable; }

 private:
  void Refresh();

  CMMainViewController& m_controller;
  QLabel* m_periodTitle;
  QLabel* m_period;
  QPushButton* m_filterButton;
  CMTableView* m_printerTable;
  CMTableView* m_jobCostTable;
  QMenu* m_printerMenu;
  QMenu* m_jobCostMenu;
};
