/*
 * Sets up tables, button rows and minimum widths, and keeps one table column filling the spare
 * room. The functions measure what is there when they are called, so titles, models and header
 * settings must be in place first. CMColumnFiller stays active instead: it follows viewport and
 * column resizes and remembers the width its column has without the filling.
 */
#include "CMWindowParts.h"

#include <algorithm>

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

// The proxy and the table both belong to `parent`. The table's row numbers are the proxy's, so a
// caller must map them to reach rows of `model`.
QTableView* CMSortableTableView(QAbstractItemModel* model, const QString& objectName, QWidget* parent) {
  auto* sorted = new QSortFilterProxyModel(parent);
  sorted->setSourceModel(model);
  auto* table = new QTableView(parent);
  table->setObjectName(objectName);
  table->setModel(sorted);
  table->setSortingEnabled(true);
  // Enabling sorting sorts at once by the header's current section; column -1 returns to the
  // model's own order.
  table->sortByColumn(-1, Qt::AscendingOrder);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSortIndicatorShown(true);
  table->verticalHeader()->hide();
  CMFitColumnTitles(table->horizontalHeader());
  return table;
}

// The table needs its model by now, as the mode is set on an existing section. The user can no
// longer drag this column.
void CMFitItemColumn(QTableView* table) {
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// The buttons come back unconnected, in the order given, so a caller can pick them by position.
QList<QPushButton*> CMAddButtonRow(QBoxLayout* layout, const QList<QPair<QString, QString>>& buttons, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QList<QPushButton*> made;
  for (const auto& [name, title] : buttons) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    row->addWidget(button);
    made.append(button);
  }
  layout->addLayout(row);
  return made;
}

void CMFitWindowTitle(QWidget* window) {
  QFont bold = window->font();
  bold.setBold(true);
  // The title is centred, so the room for the buttons is kept on both sides. With a bar height of
  // 30, a margin of 10 and a title 200 wide: 3 * 30 = 90, then 200 + 2 * (90 + 10) = 400.
  const int buttons = 3 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const int margin = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window);
  const int width = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 2 * (buttons + margin);
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    // A message box sizes itself from its contents and ignores a minimum width: a spacer across
    // its grid holds it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
      grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    grid->columnCount());
    return;
  }
  // A larger minimum set earlier is kept.
  window->setMinimumWidth(std::max(window->minimumWidth(), width));
}

void CMFitColumnTitles(QHeaderView* header) {
  for (int section = 0; section < header->count(); ++section) {
    const int needed = header->sectionSizeHint(section);
    if (!header->isSectionHidden(section) && header->sectionSize(section) < needed)
      header->resizeSection(section, needed);
  }
}

// Belongs to the table and goes with it. Nothing is filled yet: the first fill comes with a
// viewport resize or a call of refill().
CMColumnFiller::CMColumnFiller(QTableView* table, std::function<int()> column)
    : QObject(table), m_table(table), m_viewport(table->viewport()), m_column(std::move(column)) {
  m_viewport->installEventFilter(this);
  // m_filling marks the resize made by Fill() itself, which must not be taken for the user's. A
  // resize of the filled column sets its new own width; one of another column queues a fill, to
  // run after the header has finished the current resize.
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (m_filling) return;
    if (section == m_filled) m_ownWidth = size;
    else QMetaObject::invokeMethod(this, [this] { Fill(); }, Qt::QueuedConnection);
  });
}

// Forgetting the column makes Fill() read its width afresh. Call it after the columns have their
// own widths again, or a width already widened by filling becomes the new lower bound.
void CMColumnFiller::refill() {
  m_filled = -1;
  Fill();
}

bool CMColumnFiller::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_viewport && event->type() == QEvent::Resize) Fill();
  return QObject::eventFilter(watched, event);
}

void CMColumnFiller::Fill() {
  QHeaderView* header = m_table->horizontalHeader();
  const int column = m_column();
  if (column < 0 || column >= header->count()) {
    m_filled = -1;
    return;
  }
  if (column != m_filled) {
    m_filled = column;
    m_ownWidth = header->sectionSize(column);
  }
  // With columns 400 wide in all, 150 of them this one's own, the others take 250. A viewport of
  // 600 gives it max(150, 350) = 350; one of 350 gives max(150, 100) = 150, and the table scrolls.
  const int others = header->length() - header->sectionSize(column);
  m_filling = true;
  header->resizeSection(column, std::max(m_ownWidth, m_viewport->width() - others));
  m_filling = false;
}
