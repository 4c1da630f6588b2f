/*
 * Passes each call on by one of two routes. Facade() leads to a CMCostCalculateManager, the one
 * given to the constructor or else the shared one; the checks of the merged rows, the column
 * lookup and the two commit steps go through Manager() to the CCostCalculateManager, which can be
 * null. Both routes touch the configuration first. The adapter keeps no cost data itself, so what
 * one call collects stays in the managers for the next.
 */
#include "OtherCostFacadeAdapter.h"

#include "CMCostCalculateManager.h"
#include "CTypeUtils.h"
#include "ConfigManager.h"
#include "QtText.h"

OtherCostFacadeAdapter::OtherCostFacadeAdapter(CMCostCalculateManager* facade) : m_facade(facade) {}

CMCostCalculateManager& OtherCostFacadeAdapter::Facade() const {
  // Called for its effect alone, so the result is dropped; it has to stay above the return.
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  // A manager given to the constructor wins, and the shared one is then not even asked for, so it
  // is not created by this line.
  return m_facade ? *m_facade : *CMCostCalculateManager::sharedCostCalculateManager();
}

CCostCalculateManager* OtherCostFacadeAdapter::Manager() const {
  // Run for its effects: the configuration is touched and, when no manager was given, the shared
  // one is made before getInstance is asked. A given manager does not change which
  // CCostCalculateManager comes back.
  Facade();
  return CCostCalculateManager::getInstance();
}

bool OtherCostFacadeAdapter::collectCostConfList(const QString& printerId) {
  return Facade().collectCostConfList(printerId);
}
QVariantList OtherCostFacadeAdapter::costConfList() const { return Facade().costConfList(); }
QVariantList OtherCostFacadeAdapter::printerDatas() const { return Facade().printerDatas(); }
void OtherCostFacadeAdapter::copyCostDataFromPrinter(const QString& source, const QStringList& targets,
                                                     bool isInkCopy, bool isPaperCopy, bool isOtherCopy) {
  Facade().copyCostDataFromPrinter(source, targets, isInkCopy, isPaperCopy, isOtherCopy);
}
int OtherCostFacadeAdapter::checkOtherName(const QString& value, QString* errorString) const {
  return Facade().checkOtherName(value, errorString);
}
int OtherCostFacadeAdapter::checkOtherCost(const QString& value, QString* errorString) const {
  return Facade().checkOtherCost(value, errorString);
}
bool OtherCostFacadeAdapter::CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) const {
  return Facade().CheckDecimalLimit(value, limitIndex, limitPoint);
}
QString OtherCostFacadeAdapter::GetDecimalLimitedValue(const QString& value, int limitPoint) const {
  return Facade().GetDecimalLimitedValue(value, limitPoint);
}
double OtherCostFacadeAdapter::calcInternalCost(const QString& price) const { return Facade().calcInternalCost(price); }
QString OtherCostFacadeAdapter::createCostFromInternalCost(double cost) const {
  return Facade().createCostFromInternalCost(cost);
}
void OtherCostFacadeAdapter::GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) const {
  Facade().getLimitedDatas(index, item, minimum, maximum);
}
void OtherCostFacadeAdapter::collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  Facade().collectOtherCostSettingDataListWithPrinters(printers);
}
QList<CMUnitCostSettingOtherModel> OtherCostFacadeAdapter::getOtherCostSettingDataList() const {
  return Facade().getOtherCostSettingDataList();
}
void OtherCostFacadeAdapter::updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) {
  Facade().updateEtcDispDataByChildDlg(model);
}
void OtherCostFacadeAdapter::updateEtcEditResult(const CMUnitCostSettingOtherModel* model) {
  Facade().updateEtcEditResult(model);
}
void OtherCostFacadeAdapter::updateEtcDispDataByEdit(int listId, int column, const QString& text) {
  // The manager wants a CString here; the other calls made through Facade() pass their arguments
  // on unchanged.
  Facade().updateEtcDispDataByEdit(listId, column, ToCString(text));
}
void OtherCostFacadeAdapter::deleteEtcDispData(int listId) { Facade().deleteEtcDispData(listId); }
bool OtherCostFacadeAdapter::AnalyzeEtcErrData(std::vector<std::pair<int, int>>* errors, bool* ok) const {
  const CCostCalculateManager* manager = Manager();
  // Without a manager the answer is true and neither *errors nor *ok is written, so a caller has
  // to set both beforehand.
  return manager ? manager->AnalyzeEtcErrData(errors, ok) : true;
}
bool OtherCostFacadeAdapter::AnalyzeEtcWrnData(std::vector<std::pair<int, int>>* warnings) {
  CCostCalculateManager* manager = Manager();
  return manager ? manager->AnalyzeEtcWrnData(warnings) : true;
}
int OtherCostFacadeAdapter::GetOtherTabIndexToLimitIndex(int column) const {
  const CCostCalculateManager* manager = Manager();
  return manager ? manager->GetOtherTabIndexToLimitIndex(column) : 0;
}
void OtherCostFacadeAdapter::UpdateEtcSettingDataEveryPrinter() {
  // A null manager turns this into a no-op, as it does for the commit below.
  if (CCostCalculateManager* manager = Manager()) manager->UpdateEtcSettingDataEveryPrinter();
}
void OtherCostFacadeAdapter::CommitEtcCostSetting(const QList<CMPrinter>& printers) {
  std::vector<CString> ids;
  // The manager takes printer ids rather than CMPrinter objects, so the list is reduced to ids
  // first, whether or not there is a manager to receive them.
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  if (CCostCalculateManager* manager = Manager()) manager->CommitEtcCostSetting(ids);
}
