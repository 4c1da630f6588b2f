// Forwards every IOtherCostFacade call to the shared CMCostCalculateManager and its manager
// (created on first use, which loads the core).
#pragma once

#include "IOtherCostFacade.h"

// Forward declarations are enough, since this header names the two managers only by pointer and
// reference; code including it does not need their headers.
class CMCostCalculateManager;
class CCostCalculateManager;

// Paired calls depend on state kept in the managers: collectCostConfList goes before costConfList,
// and collectOtherCostSettingDataListWithPrinters before getOtherCostSettingDataList.
class OtherCostFacadeAdapter final : public IOtherCostFacade {
 public:
  // Null: the shared facade.
  explicit OtherCostFacadeAdapter(CMCostCalculateManager* facade = nullptr);

  bool collectCostConfList(const QString& printerId) override;
  QVariantList costConfList() const override;
  QVariantList printerDatas() const override;
  void copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy, bool isPaperCopy,
                               bool isOtherCopy) override;
  int checkOtherName(const QString& value, QString* errorString) const override;
  int checkOtherCost(const QString& value, QString* errorString) const override;
  bool CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) const override;
  QString GetDecimalLimitedValue(const QString& value, int limitPoint) const override;
  double calcInternalCost(const QString& price) const override;
  QString createCostFromInternalCost(double cost) const override;
  void GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) const override;
  void collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) override;
  QList<CMUnitCostSettingOtherModel> getOtherCostSettingDataList() const override;
  void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) override;
  void updateEtcEditResult(const CMUnitCostSettingOtherModel* model) override;
  void updateEtcDispDataByEdit(int listId, int column, const QString& text) override;
  void deleteEtcDispData(int listId) override;
  // Answers true when there is no manager, as AnalyzeEtcWrnData does.
  bool AnalyzeEtcErrData(std::vector<std::pair<int, int>>* errors, bool* ok) const override;
  bool AnalyzeEtcWrnData(std::vector<std::pair<int, int>>* warnings) override;
  int GetOtherTabIndexToLimitIndex(int column) const override;
  void UpdateEtcSettingDataEveryPrinter() override;
  void CommitEtcCostSetting(const QList<CMPrinter>& printers) override;

 private:
  // Const, yet it hands out a changeable manager, which lets the const overrides above call its
  // members whether or not those are const.
  CMCostCalculateManager& Facade() const;
  // Null while the core is not loaded.
  CCostCalculateManager* Manager() const;
  // Not owned: a manager passed in has to outlive the adapter. Null is kept as null and resolved
  // at each call, so making an adapter does not yet create the shared manager.
  CMCostCalculateManager* m_facade;
};
