#include "CMUnitCostSettingCellDelegate.h"

#include <QLineEdit>

CMUnitCostSettingCellDelegate::CMUnitCostSettingCellDelegate(EditEnded ended, QObject* parent)
    : QStyledItemDelegate(parent), m_ended(std::move(ended)) {}

QWidget* CMUnitCostSettingCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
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
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
