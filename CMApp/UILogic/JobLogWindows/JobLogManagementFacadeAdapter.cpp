/*
 * Forwards each call to the one shared manager, which Facade() fetches anew every time. The
 * adapter holds nothing itself, so callbacks registered through it, the operations that follow and
 * a cancel all reach the same manager, even from different adapter objects. Arguments and integer
 * results pass through unchanged; only the printer list is converted.
 */
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "IJobLogManagementFacade.h"

namespace {
CMCostCalculateManager& Facade() {
  // Called for its side effect alone, so the unused result is no reason to remove it. It has to
  // stay ahead of the next line, which may create the manager.
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  return *CMCostCalculateManager::sharedCostCalculateManager();
}
}  // namespace

int64_t JobLogManagementFacadeAdapter::jobLogOldestTime() const { return Facade().jobLogOldestTime(); }
int64_t JobLogManagementFacadeAdapter::jobLogLatestTime() const { return Facade().jobLogLatestTime(); }
std::vector<IJobLogManagementFacade::PrinterRow> JobLogManagementFacadeAdapter::getPrinterListForManagement() const {
  std::vector<CCostCalculateManager::CPrinterListData> printers;
  // The manager fills a local vector, and the loop copies it into rows that own their text, so the
  // result does not depend on the core's data. No printers gives an empty list.
  Facade().getPrinterListForManagement(&printers);
  std::vector<PrinterRow> rows;
  for (const auto& printer : printers)
    rows.push_back({QString::fromUtf8(static_cast<const char*>(printer.printerName)),
                    QString::fromUtf8(static_cast<const char*>(printer.printerID))});
  return rows;
}
int JobLogManagementFacadeAdapter::jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* filter) const {
  return Facade().jobLogCountForFilter(filter);
}
int JobLogManagementFacadeAdapter::importJobLog(const QString& path) { return Facade().importJobLog(path); }
int JobLogManagementFacadeAdapter::exportJobLog(const QString& path, const QString& printerID, const QString& from,
                                                const QString& to) {
  // The range texts are not parsed or checked here, so they must already be in the form the
  // manager expects; the same holds for the delete below.
  return Facade().exportJobLog(path, printerID, from, to);
}
int JobLogManagementFacadeAdapter::deleteJobLogForPrinter(const QString& printerID, const QString& from,
                                                          const QString& to) {
  return Facade().deleteJobLogForPrinter(printerID, from, to);
}
void JobLogManagementFacadeAdapter::progressNormaling() { Facade().progressNormaling(); }
void JobLogManagementFacadeAdapter::entryProgressForward(void (*forward)(int)) { Facade().entryProgressForward(forward); }
void JobLogManagementFacadeAdapter::entryProgressMaxCount(void (*maximum)(int)) {
  Facade().entryProgressMaxCount(maximum);
}
void JobLogManagementFacadeAdapter::entryCancelButtonEnabled(void (*enabled)(int)) {
  Facade().entryCancelButtonEnabled(enabled);
}
void JobLogManagementFacadeAdapter::ALM_CountUp(const QString& name) { Facade().ALM_CountUp(name); }
// Only passes the request on; stopping the running operation is left to the manager.
void JobLogManagementFacadeAdapter::progressDidCancel() { Facade().progressDidCancel(); }
