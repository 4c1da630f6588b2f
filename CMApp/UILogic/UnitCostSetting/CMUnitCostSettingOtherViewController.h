// The other-cost tab: one row per other cost (item name, unit cost, added up or not). Add and
// Edit go through the add and edit sheet, Delete removes the selected rows, a unit cost is typed
// into the table and the add-up choice is a pop-up of the row; each change goes to the merged
// rows at once. The unit-cost window asks it for errors and warnings before it commits.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "CMUnitCostSettingOtherViewModel.h"
#include "CMUnitCostSettingViewController.h"

class CMUnitCostSettingOtherViewController : public CMUnitCostSettingViewController {
  Q_OBJECT
 public:
  static constexpr const char* kItemColumn = "item";
  static constexpr const char* kUnitCostColumn = "unitCost";
  static constexpr const char* kAddUpColumn = "addUp";
  static constexpr int kAddMode = 0, kEditMode = 1;

  // `model` is the window's other-cost data (not owned).
  CMUnitCostSettingOtherViewController(CMUnitCostSettingOtherViewModel& model, IUnitCostFacade& facade,
                                       QObject* parent = nullptr);

  CMUnitCostSettingOtherViewModel& model() override { return *m_model; }
  const CMUnitCostSettingOtherViewModel& model() const override { return *m_model; }
  void setContent() override;

  // Opens the add or edit sheet window-modally on a copy of the row; its end comes back through
  // sheetDidEnd. At most one is open.
  using SheetOpener = std::function<void(const CMUnitCostSettingOtherModel& row, int mode)>;
  void setSheetOpener(SheetOpener opener) { m_sheetOpener = std::move(opener); }
  bool hasOpenSheet() const { return m_sheetOpen; }

  void addUnitCost();
  // The first selected row, when its item is found exactly once.
  void editUnitCost();
  void deleteUnitCost();
  // An edit of the table ends (arranged row, column): a unit cost is passed on as typed (values
  // are checked when the window is confirmed); the tab is changed and shown anew in any case.
  bool textShouldEndEditing(int row, int column, const QString& text);
  std::optional<CMFieldKind> fieldKindOfColumn(int column) const override;
  // The row's add-up pop-up chose the item with this title.
  void changeAddUp(int row, const QString& title);
  void showOtherAddWindow(const CMUnitCostSettingOtherModel& row, int mode);
  void sheetDidEnd(int returnCode, const CMUnitCostSettingOtherModel& row, int mode);
  void updateOtherModel(const CMUnitCostSettingOtherModel& row, int mode);

  // After a copy between printers: collected again, unchanged.
  void updateOther();
  // After a unit-cost file import: read again, isChange kept.
  void importOther();
  bool isErrorOther(int* row, QString* message);
  bool isWarningOther(QString* message);

 protected:
  int64_t rowId(int sourceRow) const override;

 private:
  // The shown row at this arranged position, or null.
  const CMUnitCostSettingOtherModel* ShownRow(int arrangedRow) const;
  QString AddUpText(const CMUnitCostSettingOtherModel& row) const;

  CMUnitCostSettingOtherViewModel* m_model;
  QList<CMUnitCostSettingOtherModel> m_rows;
  SheetOpener m_sheetOpener;
  bool m_sheetOpen = false;
};
