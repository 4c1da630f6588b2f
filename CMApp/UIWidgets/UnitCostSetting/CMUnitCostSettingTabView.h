// The view of one unit-cost tab: the tab's description, its table over the tab's arranged rows
// and selection, the cell delegate that hands edits to the tab, and a row of buttons the tab adds.
#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QTableView;
class CMUnitCostSettingCellDelegate;
class CMUnitCostSettingViewController;

class CMUnitCostSettingTabView : public QWidget {
  Q_OBJECT
 public:
  using EditEnded = std::function<void(int row, int column, const QString& text)>;
  // The controller is not owned and outlives the view.
  CMUnitCostSettingTabView(const QString& objectName, CMUnitCostSettingViewController& controller,
                           EditEnded edited, QWidget* parent = nullptr);

  QTableView* tableView() const { return m_table; }
  // Ends the cell edit in progress, handing its text to the tab.
  void endEditing();
  // A button of the tab's button row.
  QPushButton* addButton(const QString& objectName, const QString& title, std::function<void()> action);

 private:
  QTableView* m_table;
  CMUnitCostSettingCellDelegate* m_delegate;
  QHBoxLayout* m_buttons;
};
