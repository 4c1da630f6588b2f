/*
 * Passes the printer windows' requests on to the cost logic, so that the windows depend only on
 * the interface. Calls go either to the shared facade or, for the support check, the job-log
 * request and response and the export lookup, to the core manager through Core(). A few go
 * straight to the configuration manager or the common utility. Methods that use Core() have an
 * answer of their own for a missing manager.
 */
#include "PrinterFacadeAdapter.h"

#include "MacUtility.h"

#include "CCommonUtility.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "QtText.h"

namespace {

CMCostCalculateManager& Shared() { return FacadeAdapter::SharedFacade(); }
// The facade must be touched first, because getInstance could otherwise run before the manager has
// been created. The result can still be null, so callers check it.
CCostCalculateManager* Core() {
  Shared();  // creating the facade creates the manager
  return CCostCalculateManager::getInstance();
}

}  // namespace

bool PrinterFacadeAdapter::collectPrinterManageDataList() { return Shared().collectPrinterManageDataList(); }
void PrinterFacadeAdapter::removeAllPrinterManageInfos() { Shared().removeAllPrinterManageInfos(); }
QVariantList PrinterFacadeAdapter::printerManageInfos() const { return Shared().printerManageInfos(); }
// The facade takes a pointer where the interface takes a reference. The entry belongs to the
// caller and may be a temporary, so the address is good only for the length of this call.
void PrinterFacadeAdapter::addPrinterManageData(const QVariantMap& entry) { Shared().addPrinterManageData(&entry); }
void PrinterFacadeAdapter::modifyPrinterManageDataForPrinterID(const QString& printerID, const QVariantMap& entry) {
  Shared().modifyPrinterManageDataForPrinterID(printerID, &entry);
}
void PrinterFacadeAdapter::removePrinterManageData(const QVariantMap& entry) {
  Shared().removePrinterManageData(&entry);
}
int PrinterFacadeAdapter::importPrinterFile(const QString& path, const QString& lang) {
  return Shared().importPrinterFile(path, lang);
}
bool PrinterFacadeAdapter::collectPrinterImportDataList(int64_t unused) {
  return Shared().collectPrinterImportDataList(unused);
}
QVariantList PrinterFacadeAdapter::importedPrinterInfos() const { return Shared().importedPrinterInfos(); }
int PrinterFacadeAdapter::exportPrinterFile(const QString& path, const QString& lang) {
  return Shared().exportPrinterFile(path, lang);
}
void PrinterFacadeAdapter::clearExportPrinterID() { Shared().clearExportPrinterID(); }
int PrinterFacadeAdapter::callCompPrinterDatas() { return Shared().callCompPrinterDatas(); }
// Null comes back when the manager, its module handle or the named export is missing. The caller
// must test for it and cast the address to the export's exact type before calling, as
// CMSelectPrinterWindowController::DeleteImport does.
void* PrinterFacadeAdapter::CoreSymbol(const char* name) const {
  const CCostCalculateManager* core = Core();
  HMODULE module = core ? core->GetLibWrapper().GetInstanceHandle() : nullptr;
  return module ? GetProcAddress(module, name) : nullptr;
}
// Read from the configuration on each call, so a caller that asks again gets the language then in
// force.
QString PrinterFacadeAdapter::currentLanguage() const {
  return ToQString(CConfigManager::getInstance()->GetLanguageWrap());
}
int PrinterFacadeAdapter::addPrinter(tagPRINTER_ADD_INFO_t* info) { return Shared().addPrinter(info); }
int PrinterFacadeAdapter::deletePrinter(const QString& printerID) { return Shared().deletePrinter(printerID); }
void PrinterFacadeAdapter::getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv,
                                         unsigned locationId, int nicIndex, unsigned* resultMacAddr,
                                         unsigned* resultZeph) {
  Shared().getDeviceInfo(portType, portName, macAddr, zephCsv, locationId, nicIndex, resultMacAddr, resultZeph);
}
int PrinterFacadeAdapter::checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* connection, const QString& password) {
  return Shared().checkPasswordForPrinter(connection, password);
}
void PrinterFacadeAdapter::progressNormaling() { Shared().progressNormaling(); }
int PrinterFacadeAdapter::getPPStatusInfoWithPrinterId(const QString& printerID) {
  return Shared().getPPStatusInfoWithPrinterId(printerID);
}
// Without a manager the answer is false, the same as for an unsupported printer.
bool PrinterFacadeAdapter::IsSupportPrinter(const std::string& services) {
  CCostCalculateManager* core = Core();
  return core && core->IsSupportPrinter(services);
}
void PrinterFacadeAdapter::setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify,
                                                    int64_t cancelInterval, const std::string& communityName) {
  Shared().setPrinterSearchPortType(portType, ipAddr, eachNotify, cancelInterval, communityName);
}
// The caller must keep its own shared_ptr for as long as it wants results, since a weakly held
// delegate disappears with its last owner.
bool PrinterFacadeAdapter::searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate) {
  return Shared().searchPrinter(delegate);
}
void PrinterFacadeAdapter::cancelSearchPrinter() { Shared().cancelSearchPrinter(); }
// Without a manager no request is made and the result is 1. The set is passed on by non-const
// reference, so the caller should not count on finding it unchanged.
int PrinterFacadeAdapter::RequestJobLogAcquisitionByPrinterId(std::set<std::string>& printerIds) {
  CCostCalculateManager* core = Core();
  return core ? core->RequestJobLogAcquisitionByPrinterId(printerIds) : 1;
}
bool PrinterFacadeAdapter::ReceiveResponseFromBnt() {
  CCostCalculateManager* core = Core();
  return core && core->ReceiveResponseFromBnt();
}
bool PrinterFacadeAdapter::IsJobLogDBMoving() const { return CCommonUtility::IsJobLogDBMoving(); }
// The leading :: selects the global function; without it the name would find this method itself.
// The UTF-8 bytes are a temporary that lasts only until the call returns.
bool PrinterFacadeAdapter::DeleteConnectionJobLog(const QString& printerID) {
  return ::DeleteConnectionJobLog(printerID.toUtf8().constData());
}
// Five bools in a row are passed by position, so a swapped pair would still compile; keep the
// order the same as in the interface.
int PrinterFacadeAdapter::updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT,
                                                    bool queryPrinter, bool notifyToJobLog) {
  return Shared().updateWithLoadPrinterList(loadPrinterList, filterFromView, requestBNT, queryPrinter, notifyToJobLog);
}
void PrinterFacadeAdapter::ALM_CountUp(const QString& name) { Shared().ALM_CountUp(name); }
