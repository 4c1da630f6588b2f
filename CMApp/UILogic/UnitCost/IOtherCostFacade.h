// What the other-cost tab and its sheet, the unit-cost copy sheet and the specified unit-cost
// window ask of the cost logic: CMCostCalculateManager's and CCostCalculateManager's members under
// the same names and types. The application passes OtherCostFacadeAdapter; tests the adapter over
// the fake core or a recording fake.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>
#include <vector>

#include "CMPrinter.h"
#include "CMUnitCostSettingOtherModel.h"

class IOtherCostFacade {
 public:
  virtual ~IOtherCostFacade() = default;

  // ---- the printer's set prices (keys "ListId", "item", "value", "cost", "AddUp") ----------------
  virtual bool collectCostConfList(const QString& printerId) = 0;
  virtual QVariantList costConfList() const = 0;

  // ---- registered printers and the copy between them -------------------------------------------
  // Dictionaries with "PrinterId" and "PrinterName", in the printer list's order.
  virtual QVariantList printerDatas() const = 0;
  virtual void copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy,
                                       bool isPaperCopy, bool isOtherCopy) = 0;

  // ---- input rules --------------------------------------------------------------------------------
  // 0 valid, 1 valid with surplus decimals (a warning text), 2 invalid (an error text).
  virtual int checkOtherName(const QString& value, QString* errorString) const = 0;
  virtual int checkOtherCost(const QString& value, QString* errorString) const = 0;
  virtual bool CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) const = 0;
  virtual QString GetDecimalLimitedValue(const QString& value, int limitPoint) const = 0;
  virtual double calcInternalCost(const QString& price) const = 0;
  virtual QString createCostFromInternalCost(double cost) const = 0;
  // The limit row's field name and limits as shown.
  virtual void GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) const = 0;

  // ---- the merged other-cost rows -----------------------------------------------------------------
  virtual void collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) = 0;
  virtual QList<CMUnitCostSettingOtherModel> getOtherCostSettingDataList() const = 0;
  virtual void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) = 0;
  virtual void updateEtcEditResult(const CMUnitCostSettingOtherModel* model) = 0;
  // Column 2 the price, 3 the add-up text.
  virtual void updateEtcDispDataByEdit(int listId, int column, const QString& text) = 0;
  virtual void deleteEtcDispData(int listId) = 0;
  virtual bool AnalyzeEtcErrData(std::vector<std::pair<int, int>>* errors, bool* ok) const = 0;
  virtual bool AnalyzeEtcWrnData(std::vector<std::pair<int, int>>* warnings) = 0;
  virtual int GetOtherTabIndexToLimitIndex(int column) const = 0;
  virtual void UpdateEtcSettingDataEveryPrinter() = 0;
  virtual void CommitEtcCostSetting(const QList<CMPrinter>& printers) = 0;
};
