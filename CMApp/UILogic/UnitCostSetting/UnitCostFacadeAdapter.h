// Forwards every IUnitCostFacade call to the shared CMCostCalculateManager and its manager. The
// members stay overridable, so that a test can watch one call and pass it on.
#pragma once

#include "IUnitCostFacade.h"

// Gives the unit cost windows a single object to talk to for ink, paper and other costs. Calls
// come in through the IUnitCostFacade interface, and the two protected accessors at the end supply
// the objects that do the work. The one field is a pointer chosen at construction, so the cost
// data itself is held elsewhere and is shared by callers that use the same facade. The two classes
// are only declared here, because pointers and references to them need no definition.
class CMCostCalculateManager;
class CCostCalculateManager;

// Left open for derivation, unlike a final adapter: a subclass can override one call, record it,
// then call the base version.
class UnitCostFacadeAdapter : public IUnitCostFacade {
 public:
  // Null: the shared facade.
  explicit UnitCostFacadeAdapter(CMCostCalculateManager* facade = nullptr);

  void ALM_CountUp(const QString& name) override;
  void progressNormaling() override;
  void progressDidCancel() override;
  // A plain function pointer, so a lambda with captures does not convert to it. The receiver has
  // to be reached through static or global state.
  void entryProgressForward(void (*forward)(int)) override;
  void entryProgressMaxCount(void (*maximum)(int)) override;
  void entryCancelButtonEnabled(void (*enabled)(int)) override;
  int getPPStatusInfoWithPrinterId(const QString& printerID) override;
  // Five bools in a row: the compiler accepts them in a wrong order too, so keep the order equal
  // in the interface, here and at the calls.
  int updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT, bool queryPrinter,
                                bool notifyToJobLog) override;
  int unitCostImport(const QList<CMPrinter>& printers, const QString& path) override;
  int unitCostExport(const QVariantList& printers, const QString& path) override;
  void CleanUpUnitCosts() override;
  void GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) override;

  void collectInkCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) override;
  bool collectInkCostSettingDataHeader() override;
  // The list comes back by value. Rows added to or removed from the returned copy do not change
  // the source; edits go in through updateInkDispDataByEdit.
  QList<CMUnitCostSettingInkModel> fetchInkCostSettingDataList() override;
  void updateInkDispDataByEdit(int listId, int type, const QString& text) override;
  void UpdateIncTabList(const QStringList& printerIds) override;
  void ApplyAllInkCostBy(int32_t listId) override;
  // Two separate results: the cells found, and a flag through outsideLimits. The warning variant
  // below has no such flag.
  bool AnalyzeInkErrData(Cells* errors, bool* outsideLimits) override;
  bool AnalyzeInkWrnData(Cells* warnings) override;
  int32_t FindUnsettingInkCostSettingData() override;
  int GetInkTabIndexToLimitIndex(int column) override;
  void UpdateInkSettingDataEveryPrinter() override;
  void CommitInkCostSetting(const QStringList& printerIds) override;

  void collectPaperCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) override;
  bool collectPaperCostSettingDataHeader() override;
  QList<CMPaperUnitPrice> fetchPaperCostSettingDataList() override;
  void UpdatePaperDispDataByEdit(int listId, int type, const QString& text) override;
  void UpdatePaperAddResult(const CMPaperUnitPrice& model) override;
  void UpdatePaperEditResult(const CMPaperUnitPrice& model) override;
  void DeletePaperDispData(int listId) override;
  void UpdatePaperTabList(const QStringList& printerIds) override;
  int FindUnsettingPaperCostSettingData() override;
  // Unlike the ink and other-cost checks, this one also needs the printer IDs.
  bool AnalyzePaperErrData(const QStringList& printerIds, Cells* errors, bool* outsideLimits) override;
  bool AnalyzePaperWrnData(Cells* warnings) override;
  int GetPaperTabIndexToLimitIndex(int column) override;
  void UpdatePaperSettingDataEveryPrinter() override;
  void CommitPaperCostSetting(const QStringList& printerIds) override;
  bool collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers) override;
  QList<CMPaperType> fetchPaperTypes() override;
  QList<CMPaperSize> fetchRollPapers() override;
  QList<CMPaperSize> fetchCutPapers() override;
  QList<CMPaperSize> fetchRollPapersOnFile() override;
  QList<CMPaperSize> fetchCutPapersOnFile() override;
  int checkMediaWidth(const QString& value, QString* errorString) override;
  int checkMediaHeight(const QString& value, QString* errorString) override;
  int checkMediaNeed(const QString& value, QString* errorString) override;
  int checkMediaCost(const QString& value, QString* errorString) override;
  // Has two outputs, the bool and the int written through limitPoint, while limitIndex is input.
  bool CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) override;
  QString GetDecimalLimitedValue(const QString& value, int limitPoint) override;
  // This and the next two turn text into a double; the three create functions after them go from
  // double to text. Change a conversion together with its counterpart.
  double calcInternalPaperWidth(const QString& width) override;
  double calcInternalPaperHeight(const QString& length) override;
  double calcInternalCost(const QString& price) override;
  QString createPaperWidthFromInternalPaperWidth(double width) override;
  QString createPaperHeightFromInternalPaperHeight(double length) override;
  QString createCostFromInternalCost(double cost) override;

  void collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) override;
  QList<CMUnitCostSettingOtherModel> getOtherCostSettingDataList() override;
  bool AnalyzeEtcErrData(Cells* errors, bool* outsideLimits) override;
  bool AnalyzeEtcWrnData(Cells* warnings) override;
  void UpdateEtcSettingDataEveryPrinter() override;
  void CommitEtcCostSetting(const QStringList& printerIds) override;
  // Takes a pointer where the paper counterparts take a reference, so the type lets a null
  // through.
  void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) override;
  void updateEtcEditResult(const CMUnitCostSettingOtherModel* model) override;
  void updateEtcDispDataByEdit(int listId, int column, const QString& text) override;
  void deleteEtcDispData(int listId) override;
  int GetOtherTabIndexToLimitIndex(int column) override;
  int checkOtherName(const QString& value, QString* errorString) override;
  int checkOtherCost(const QString& value, QString* errorString) override;
  QVariantList printerDatas() override;
  void copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy, bool isPaperCopy,
                               bool isOtherCopy) override;
  bool collectCostConfList(const QString& printerId) override;
  QVariantList costConfList() override;

 protected:
  // Const, yet it hands out a non-const reference: a const member can still change the shared cost
  // data through it.
  CMCostCalculateManager& Facade() const;
  // The two class names differ by one letter. This one returns the manager, not the facade object
  // above.
  CCostCalculateManager& Manager() const;

 private:
  // Not owned: the class declares no destructor that would delete it, so an object passed in has
  // to outlive the adapter.
  CMCostCalculateManager* m_facade;
};
