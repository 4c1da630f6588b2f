/*
 * Opens the standard cell editor, limits its input by the column's kind and passes the finished
 * text to a callback instead of the model.
 */
#include "CMUnitCostSettingCellDelegate.h"

#include <QLineEdit>

#include "CMTextFiledFormatter.h"

CMUnitCostSettingCellDelegate::CMUnitCostSettingCellDelegate(EditEnded ended, KindOfColumn kindOf, QObject* parent)
    : QStyledItemDelegate(parent), m_ended(std::move(ended)), m_kindOf(std::move(kindOf)) {}

QWidget* CMUnitCostSettingCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  auto* line = qobject_cast<QLineEdit*>(editor);
  // Without a kind for the column the editor takes any text.
  if (const auto kind = m_kindOf ? m_kindOf(index.column()) : std::nullopt; line && kind)
    line->setValidator(CMNewFieldFormatter(*kind, line));
  // The guarded pointer turns null once the view deletes the editor, so endEditing() then does
  // nothing.
  m_editor = editor;
  return editor;
}

void CMUnitCostSettingCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line || !index.isValid()) return;
  if (m_ended) m_ended(index.row(), index.column(), line->text());
}

void CMUnitCostSettingCellDelegate::endEditing() {
  QWidget* editor = m_editor;
  if (!editor) return;
  // The view answers commitData by calling setModelData(), which needs the editor; closing it
  // first would lose the text.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
