// What every tab of the unit-cost window shares: the tab's rows as a table model, the rows as the
// table shows them (its "arranged rows": a sorting proxy over the table model), the table's
// selection, and the answers of the window's checks. The widget's table shows
// unitCostArrayController() and uses selectionModel().
#pragma once

#include <QItemSelectionModel>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "CMFieldFormatter.h"
#include "CMUnitCostSettingTableModel.h"

class CMUnitCostSettingViewModel;
class IUnitCostFacade;

class CMUnitCostSettingViewController : public QObject {
  Q_OBJECT
 public:
  explicit CMUnitCostSettingViewController(IUnitCostFacade& facade, QObject* parent = nullptr);

  virtual CMUnitCostSettingViewModel& model() = 0;
  virtual const CMUnitCostSettingViewModel& model() const = 0;
  // The tab item's label: the model's label.
  QString tabViewItemLabel() const;
  // Shows the model's rows anew (the array controller's content := the model's content).
  virtual void setContent() = 0;
  // What a cell of that column holds as it is typed in; none for a column not typed in.
  virtual std::optional<CMFieldKind> fieldKindOfColumn(int column) const;

  CMUnitCostSettingTableModel& tableModel() { return m_table; }
  const CMUnitCostSettingTableModel& tableModel() const { return m_table; }
  QSortFilterProxyModel& unitCostArrayController() { return m_arranged; }
  const QSortFilterProxyModel& unitCostArrayController() const { return m_arranged; }
  QItemSelectionModel& selectionModel() { return m_selection; }
  int arrangedCount() const { return m_arranged.rowCount(); }
  // The arranged row that shows source row `sourceRow`, -1 for none; and back.
  int arrangedRowOfSource(int sourceRow) const;
  int sourceRowOfArranged(int arrangedRow) const;
  // The first arranged row whose row id is `id`, -1 for none.
  int arrangedRowOfId(int64_t id) const;
  // The arranged rows selected, ascending.
  QList<int> selectedRows() const;
  // The first selected arranged row, -1 for none.
  int selectedRow() const;
  // Selects exactly that arranged row (nothing for a row that is not shown).
  void selectRow(int arrangedRow);
  // The row ids shown now; and selecting the first row shown whose id was not among `before` (a
  // row an add inserted), nothing when there is none.
  QSet<int64_t> shownRowIds() const;
  void selectRowInsertedSince(const QSet<int64_t>& before);
  // The table's sort descriptor changed: the rows are arranged by that column.
  void sortDescriptorsDidChange(int column, Qt::SortOrder order);

 signals:
  // The rows were shown anew.
  void rowsReloaded();

 protected:
  // The id of the shown row `sourceRow` (the key of every edit).
  virtual int64_t rowId(int sourceRow) const = 0;
  // Shows the rows anew once control is back in the event loop: an edit ends inside the table's
  // own call, which must not lose its rows meanwhile. A direct setContent() makes it void.
  void scheduleContentReload();
  void ReloadTable(int rows);
  // The answer of a tab's error question from its analysis: the out row is the arranged row of
  // the first cell's row id (untouched when none shows it), the message the limit text of the
  // first cell's limit row when every error is outside its limits, else the text for a missing
  // value. Answers YES.
  bool AnswerError(const std::vector<std::pair<int32_t, int32_t>>& cells, bool outsideLimits, int limitIndex,
                   int* row, QString* message) const;
  // The warning text for cut fraction digits. Answers YES.
  static bool AnswerWarning(QString* message);

  IUnitCostFacade& m_facade;

 private:
  CMUnitCostSettingTableModel m_table;
  QSortFilterProxyModel m_arranged;
  QItemSelectionModel m_selection;
  bool m_reloadPending = false;
};
