// The other-cost tab's table: the view model's rows as item, unit cost and added-up columns. A
// unit cost or an add-up choice set in the table is announced for the tab's logic; the view
// queues the refill that follows, so no editor is reset under itself.
#pragma once

#include <QAbstractTableModel>

class CMUnitCostSettingOtherViewController;

class CMUnitCostSettingOtherTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ItemColumn, UnitCostColumn, AddUpColumn, ColumnCount };
  explicit CMUnitCostSettingOtherTableModel(CMUnitCostSettingOtherViewController& tab, QObject* parent = nullptr);

  // Shows the view model's rows as they are now.
  void refill();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // The logic asked a change of the row shown at this model row (the view maps it to its
  // arranged row).
  void unitCostEdited(int row, const QString& text);
  void addUpChosen(int row, const QString& title);

 private:
  CMUnitCostSettingOtherViewController& m_tab;
  int m_rows = 0;
};
