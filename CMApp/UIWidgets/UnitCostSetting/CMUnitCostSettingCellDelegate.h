// The editing delegate of a unit-cost tab's table: a cell's edit ends by handing the typed text to
// the tab (its control:textShouldEndEditing:); the table itself is never written. It keeps the
// open editor so that the window can end the edit in progress before a command.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

#include "CMFieldFormatter.h"

class CMUnitCostSettingCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // (arranged row, column, text) of an edit that ends.
  using EditEnded = std::function<void(int row, int column, const QString& text)>;
  // What a column's cells hold: their editors take only that.
  using KindOfColumn = std::function<std::optional<CMFieldKind>(int column)>;
  CMUnitCostSettingCellDelegate(EditEnded ended, KindOfColumn kindOf, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Hands an open editor's text on and closes it; nothing without one.
  void endEditing();

 private:
  EditEnded m_ended;
  KindOfColumn m_kindOf;
  mutable QPointer<QWidget> m_editor;
};
