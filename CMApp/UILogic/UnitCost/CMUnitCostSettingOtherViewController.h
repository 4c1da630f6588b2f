// The other-cost tab's logic: Add and Edit through the sheet, Delete, a unit cost typed in the
// table, the add-up choice of a row, the refills after a copy or an import, and the error and
// warning checks the unit-cost settings window asks before it commits. Rows are addressed by
// their position in the table's arranged (sorted) order; the widget says how that maps onto the
// view model's content.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "CMUnitCostSettingOtherViewModel.h"

class CMUnitCostSettingOtherViewController {
 public:
  // Opens the add (mode 0) or edit (mode 1) sheet on a row; the sheet's end comes back through
  // sheetDidEnd.
  using SheetOpener = std::function<void(const CMUnitCostSettingOtherModel& row, int mode)>;

  CMUnitCostSettingOtherViewController(IOtherCostFacade& facade, CMUnitCostSettingOtherViewModel& model);

  void setSheetOpener(SheetOpener opener) { m_openSheet = std::move(opener); }
  // Arranged row -> content row and back (-1: none); identity until set.
  void setArrangement(std::function<int(int)> toContent, std::function<int(int)> toArranged);
  // Called after every refill of the rows.
  void setRefilled(std::function<void()> refilled) { m_refilled = std::move(refilled); }

  void addUnitCost();
  // The first selected row, when its item is found exactly once.
  void editUnitCost(const QList<int>& selectedRows);
  void deleteUnitCost(const QList<int>& selectedRows);
  // A unit cost typed into the table; always accepted (values are checked when the window is
  // confirmed).
  bool textShouldEndEditing(int row, const QString& text);
  // The add-up choice of a row, by the chosen item's title.
  void changeAddUp(int row, const QString& title);

  void showOtherAddWindow(const CMUnitCostSettingOtherModel& row, int mode);
  void sheetDidEnd(int returnCode, const CMUnitCostSettingOtherModel& row, int mode);
  void updateOtherModel(const CMUnitCostSettingOtherModel& row, int mode);
  bool hasOpenSheet() const { return m_sheetOpen; }

  // After a copy between printers: collected again, unchanged.
  void updateOther();
  // After a unit-cost file import: read again, isChange kept.
  void importOther();
  // True with the arranged row to select (when there is one) and the message to show.
  bool isErrorOther(int* row, QString* alertMessage) const;
  bool isWarningOther(QString* alertMessage);

  CMUnitCostSettingOtherViewModel& model() { return m_model; }

 private:
  void Refill();
  int ContentRow(int row) const;
  int ArrangedRowOfListId(uint64_t listId) const;
  QString LimitMessage(int limitIndex) const;

  IOtherCostFacade& m_facade;
  CMUnitCostSettingOtherViewModel& m_model;
  SheetOpener m_openSheet;
  std::function<int(int)> m_toContent, m_toArranged;
  std::function<void()> m_refilled;
  bool m_sheetOpen = false;
};
