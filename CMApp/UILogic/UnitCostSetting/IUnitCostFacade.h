// The cost logic as the unit-cost window and its tabs and sheets see it: the CMCostCalculateManager
// members they call under the same names and types, and the CCostCalculateManager members they
// reach (printer lists as identifiers). The application passes UnitCostFacadeAdapter; tests pass
// the adapter over the fake core, or a subclass of it that watches a call.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <utility>
#include <vector>

#include "CMPaperSize.h"
#include "CMPaperType.h"
#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "CMUnitCostSettingInkModel.h"
#include "CMUnitCostSettingOtherModel.h"

class IUnitCostFacade {
 public:
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  virtual ~IUnitCostFacade() = default;

  // ---- the window ---------------------------------------------------------------------------------
  virtual void ALM_CountUp(const QString& name) = 0;
  virtual void progressNormaling() = 0;
  virtual void progressDidCancel() = 0;
  virtual void entryProgressForward(void (*forward)(int)) = 0;
  virtual void entryProgressMaxCount(void (*maximum)(int)) = 0;
  virtual void entryCancelButtonEnabled(void (*enabled)(int)) = 0;
  virtual int getPPStatusInfoWithPrinterId(const QString& printerID) = 0;
  virtual int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                        bool notifyToJobLog) = 0;
  virtual int unitCostImport(const QList<CMPrinter>& printers, const QString& path) = 0;
  virtual int unitCostExport(const QVariantList& printers, const QString& path) = 0;
  virtual void CleanUpUnitCosts() = 0;
  // The item label and the lower and upper limit of a limit row, as shown.
  virtual void GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) = 0;

  // ---- ink ---------------------------------------------------------------------------------------
  virtual void collectInkCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) = 0;
  virtual bool collectInkCostSettingDataHeader() = 0;
  virtual QList<CMUnitCostSettingInkModel> fetchInkCostSettingDataList() = 0;
  virtual void updateInkDispDataByEdit(int listId, int type, const QString& text) = 0;
  virtual void UpdateIncTabList(const QStringList& printerIds) = 0;
  virtual void ApplyAllInkCostBy(int32_t listId) = 0;
  virtual bool AnalyzeInkErrData(Cells* errors, bool* outsideLimits) = 0;
  virtual bool AnalyzeInkWrnData(Cells* warnings) = 0;
  virtual int32_t FindUnsettingInkCostSettingData() = 0;
  virtual int GetInkTabIndexToLimitIndex(int column) = 0;
  virtual void UpdateInkSettingDataEveryPrinter() = 0;
  virtual void CommitInkCostSetting(const QStringList& printerIds) = 0;

  // ---- paper -------------------------------------------------------------------------------------
  virtual void collectPaperCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) = 0;
  virtual bool collectPaperCostSettingDataHeader() = 0;
  virtual QList<CMPaperUnitPrice> fetchPaperCostSettingDataList() = 0;
  virtual void UpdatePaperDispDataByEdit(int listId, int type, const QString& text) = 0;
  virtual void UpdatePaperAddResult(const CMPaperUnitPrice& model) = 0;
  virtual void UpdatePaperEditResult(const CMPaperUnitPrice& model) = 0;
  virtual void DeletePaperDispData(int listId) = 0;
  virtual void UpdatePaperTabList(const QStringList& printerIds) = 0;
  virtual int FindUnsettingPaperCostSettingData() = 0;
  virtual bool AnalyzePaperErrData(const QStringList& printerIds, Cells* errors, bool* outsideLimits) = 0;
  virtual bool AnalyzePaperWrnData(Cells* warnings) = 0;
  virtual int GetPaperTabIndexToLimitIndex(int column) = 0;
  virtual void UpdatePaperSettingDataEveryPrinter() = 0;
  virtual void CommitPaperCostSetting(const QStringList& printerIds) = 0;
  // The media sheet's lists.
  virtual bool collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers) = 0;
  virtual QList<CMPaperType> fetchPaperTypes() = 0;
  virtual QList<CMPaperSize> fetchRollPapers() = 0;
  virtual QList<CMPaperSize> fetchCutPapers() = 0;
  virtual QList<CMPaperSize> fetchRollPapersOnFile() = 0;
  virtual QList<CMPaperSize> fetchCutPapersOnFile() = 0;
  // The sheet's value checks: 0 valid, 1 valid with surplus decimals, 2 invalid; the text is set
  // for 1 and 2.
  virtual int checkMediaWidth(const QString& value, QString* errorString) = 0;
  virtual int checkMediaHeight(const QString& value, QString* errorString) = 0;
  virtual int checkMediaNeed(const QString& value, QString* errorString) = 0;
  virtual int checkMediaCost(const QString& value, QString* errorString) = 0;
  virtual bool CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) = 0;
  virtual QString GetDecimalLimitedValue(const QString& value, int limitPoint) = 0;
  virtual double calcInternalPaperWidth(const QString& width) = 0;
  virtual double calcInternalPaperHeight(const QString& length) = 0;
  virtual double calcInternalCost(const QString& price) = 0;
  virtual QString createPaperWidthFromInternalPaperWidth(double width) = 0;
  virtual QString createPaperHeightFromInternalPaperHeight(double length) = 0;
  virtual QString createCostFromInternalCost(double cost) = 0;

  // ---- other costs -------------------------------------------------------------------------------
  virtual void collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) = 0;
  virtual QList<CMUnitCostSettingOtherModel> getOtherCostSettingDataList() = 0;
  virtual bool AnalyzeEtcErrData(Cells* errors, bool* outsideLimits) = 0;
  virtual bool AnalyzeEtcWrnData(Cells* warnings) = 0;
  virtual void UpdateEtcSettingDataEveryPrinter() = 0;
  virtual void CommitEtcCostSetting(const QStringList& printerIds) = 0;
  // The add and edit sheet's row, merged into the row of its name or appended.
  virtual void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) = 0;
  virtual void updateEtcEditResult(const CMUnitCostSettingOtherModel* model) = 0;
  // Column 2 the price, 3 the add-up text.
  virtual void updateEtcDispDataByEdit(int listId, int column, const QString& text) = 0;
  virtual void deleteEtcDispData(int listId) = 0;
  virtual int GetOtherTabIndexToLimitIndex(int column) = 0;
  // The sheet's input rules: 0 valid, 1 valid with surplus decimals (a warning text), 2 invalid
  // (an error text).
  virtual int checkOtherName(const QString& value, QString* errorString) = 0;
  virtual int checkOtherCost(const QString& value, QString* errorString) = 0;

  // ---- copy between printers -------------------------------------------------------------------
  // Dictionaries with "PrinterId" and "PrinterName" of every registered printer, in list order.
  virtual QVariantList printerDatas() = 0;
  virtual void copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy,
                                       bool isPaperCopy, bool isOtherCopy) = 0;

  // ---- one printer's set prices (keys "ListId", "item", "value", "cost", "AddUp") ---------------
  virtual bool collectCostConfList(const QString& printerId) = 0;
  virtual QVariantList costConfList() = 0;
};
