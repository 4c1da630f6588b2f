// The ink tab: colour (icon and name), tank capacity and unit price per row; capacity and price
// are typed into the table and handed on when the cell's edit ends; Apply-all copies the selected
// row's capacity and price to the others. Values are judged only by the window's checks.
#pragma once

#include "CMUnitCostSettingInkViewModel.h"
#include "CMUnitCostSettingViewController.h"

class CMUnitCostSettingInkViewController : public CMUnitCostSettingViewController {
  Q_OBJECT
 public:
  // Column identifiers; the table's columns are name, capacity, unit price in this order.
  static constexpr const char* kNameColumn = "name";
  static constexpr const char* kCapacityColumn = "capacity";
  static constexpr const char* kUnitCostColumn = "unitCost";

  // `model` is the window's ink data (not owned).
  CMUnitCostSettingInkViewController(CMUnitCostSettingInkViewModel& model, IUnitCostFacade& facade,
                                     QObject* parent = nullptr);

  CMUnitCostSettingInkViewModel& model() override { return *m_model; }
  const CMUnitCostSettingInkViewModel& model() const override { return *m_model; }
  void setContent() override;
  // The shown row at that arranged position (valid until the next reload).
  const CMUnitCostSettingInkModel& arrangedRow(int arrangedRow) const;

  void updateInk();
  void printerInfoFetched();
  void importInk();
  bool isErrorInk(int* row, QString* message);
  bool isWarningInk(QString* message);
  int findUnsettingInkCostSettingData() const;
  bool canApplyAll() const { return arrangedCount() > 1; }
  // The table's edit in progress must have ended before (the widget commits its editor first).
  void applyAllInk();
  // A cell's edit ends with `text` at that arranged row and column; always YES.
  bool textShouldEndEditing(int arrangedRow, int column, const QString& text);
  std::optional<CMFieldKind> fieldKindOfColumn(int column) const override;

 signals:
  void canApplyAllChanged(bool enabled);

 protected:
  int64_t rowId(int sourceRow) const override;

 private:
  QVariant Cell(int row, int column, int role) const;
  bool Editable(int row, int column) const;

  CMUnitCostSettingInkViewModel* m_model;
  QList<CMUnitCostSettingInkModel> m_rows;
};
