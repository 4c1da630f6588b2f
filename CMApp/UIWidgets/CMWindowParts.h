// Pieces the information windows share: a read-only table sorted by the column the user clicks,
// and the row of buttons at the window's foot.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QAbstractItemModel;
class QBoxLayout;
class QPushButton;
class QTableView;
class QWidget;

// Over `model` through a sort proxy (unsorted at first), whole rows selected.
QTableView* CMSortableTableView(QAbstractItemModel* model, const QString& objectName, QWidget* parent);
// Right-aligned buttons (objectName, title) added to `layout`, in order.
QList<QPushButton*> CMAddButtonRow(QBoxLayout* layout, const QList<QPair<QString, QString>>& buttons, QWidget* parent);
