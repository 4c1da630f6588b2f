#include "CMWindowParts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

QTableView* CMSortableTableView(QAbstractItemModel* model, const QString& objectName, QWidget* parent) {
  auto* sorted = new QSortFilterProxyModel(parent);
  sorted->setSourceModel(model);
  auto* table = new QTableView(parent);
  table->setObjectName(objectName);
  table->setModel(sorted);
  table->setSortingEnabled(true);
  table->sortByColumn(-1, Qt::AscendingOrder);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  return table;
}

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
