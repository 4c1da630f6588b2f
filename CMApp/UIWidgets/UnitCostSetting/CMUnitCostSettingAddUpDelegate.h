// The add-up cell of the other-cost tab: a pop-up with the yes and no texts; choosing one hands
// its title to the tab at once (the table itself is never written).
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class CMUnitCostSettingAddUpDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // (arranged row, chosen title).
  using Chosen = std::function<void(int row, const QString& title)>;
  CMUnitCostSettingAddUpDelegate(QStringList titles, Chosen chosen, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QStringList m_titles;
  Chosen m_chosen;
};
