/*
 * Edits a cell with a combo box whose choice goes straight to a callback, together with the row
 * the editor was opened on.
 */
#include "CMUnitCostSettingAddUpDelegate.h"

#include <QComboBox>

#include <utility>

CMUnitCostSettingAddUpDelegate::CMUnitCostSettingAddUpDelegate(QStringList titles, Chosen chosen, QObject* parent)
    : QStyledItemDelegate(parent), m_titles(std::move(titles)), m_chosen(std::move(chosen)) {}

QWidget* CMUnitCostSettingAddUpDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                      const QModelIndex& index) const {
  auto* popUp = new QComboBox(parent);
  popUp->setObjectName(QStringLiteral("recodeTypePopUp"));
  popUp->addItems(m_titles);
  const int row = index.row();
  // activated comes from the user's choice alone, so the setCurrentIndex() in setEditorData() does
  // not call back.
  connect(popUp, &QComboBox::activated, this, [this, popUp, row](int item) {
    if (m_chosen && item >= 0) m_chosen(row, popUp->itemText(item));
  });
  return popUp;
}

// A cell text that is not among the titles gives -1, which leaves the box without a choice.
void CMUnitCostSettingAddUpDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QComboBox*>(editor)->setCurrentIndex(static_cast<int>(m_titles.indexOf(index.data().toString())));
}

// Left empty because the base would write the box's text into the model.
void CMUnitCostSettingAddUpDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}
