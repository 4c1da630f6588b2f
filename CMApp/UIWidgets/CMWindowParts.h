// Pieces the information windows share: a read-only table sorted by the column the user clicks,
// and the row of buttons at the window's foot.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QHeaderView;
class QBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

// Over `model` through a sort proxy (unsorted at first), whole rows selected.
QTableView* CMSortableTableView(QAbstractItemModel* model, const QString& objectName, QWidget* parent);
// Keeps the first column of `table` as wide as its widest item: an item names an ink or paper with
// its unit, the figures beside it need far less room.
void CMFitItemColumn(QTableView* table);
// Right-aligned buttons (objectName, title) added to `layout`, in order.
QList<QPushButton*> CMAddButtonRow(QBoxLayout* layout, const QList<QPair<QString, QString>>& buttons, QWidget* parent);

// Makes `window` wide enough for its title as a window manager shows it: in bold, centred between
// three buttons of the title bar's height on either side. Call it once the title is set.
void CMFitWindowTitle(QWidget* window);

// Widens every section of `header` that is narrower than its title needs (with the room of a sort
// indicator when the header shows one).
void CMFitColumnTitles(QHeaderView* header);

// Gives the room a table has beyond its columns to one of them (its main text column), never
// making it narrower than it was set or resized by the user. `column` answers the logical
// column, -1 for none; the table's columns are looked at again by refill().
class CMColumnFiller : public QObject {
  Q_OBJECT
 public:
  CMColumnFiller(QTableView* table, std::function<int()> column);
  // The columns were built anew: the filled column's own width is taken again.
  void refill();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();

  QTableView* m_table;
  // Kept apart: the viewport's events also come while the table is being destroyed, when the
  // table can no longer be asked for it.
  QWidget* m_viewport;
  std::function<int()> m_column;
  int m_filled = -1, m_ownWidth = 0;
  bool m_filling = false;
};
