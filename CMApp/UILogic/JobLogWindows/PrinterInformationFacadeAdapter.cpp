/*
 * Forwards printer information requests to the shared CMCostCalculateManager, whose methods take
 * and return the same Qt types, so nothing is converted. Facade() fetches it and touches the
 * configuration first; SetTime and DecimalMark go to CCostCalculateManager instead.
 */
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "IPrinterInformationFacade.h"

namespace {
CMCostCalculateManager& Facade() {
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  return *CMCostCalculateManager::sharedCostCalculateManager();
}
}  // namespace

void PrinterInformationFacadeAdapter::progressNormaling() { Facade().progressNormaling(); }
int PrinterInformationFacadeAdapter::collectPrinterUsedList(const QString& printerId, const QString& connectName,
                                                            const QString& connectType, uint32_t locationId,
                                                            int nicIndex) {
  return Facade().collectPrinterUsedList(printerId, connectName, connectType, locationId, nicIndex);
}
QVariantList PrinterInformationFacadeAdapter::printerUsedInfos() const { return Facade().printerUsedInfos(); }
bool PrinterInformationFacadeAdapter::collectPrinterInfoConfDataList() {
  return Facade().collectPrinterInfoConfDataList();
}
QVariantList PrinterInformationFacadeAdapter::printerInfoConfDataList() const {
  return Facade().printerInfoConfDataList();
}
QString PrinterInformationFacadeAdapter::convertDateString(const QString& date, const QString& separator) const {
  return Facade().convertDateString(date, separator);
}
// Facade() runs for its set-up alone, before CCostCalculateManager is asked for its instance. With
// no instance the time is dropped without notice.
void PrinterInformationFacadeAdapter::SetTime(long time) {
  Facade();
  if (CCostCalculateManager* manager = CCostCalculateManager::getInstance()) manager->SetTime(time);
}
// A static call, so it needs no set-up. The cast picks the string's char pointer, whose bytes are
// read as UTF-8.
QString PrinterInformationFacadeAdapter::DecimalMark() const {
  return QString::fromUtf8(static_cast<const char*>(CCostCalculateManager::DecimalMark()));
}
void PrinterInformationFacadeAdapter::progressDidCancel() { Facade().progressDidCancel(); }
