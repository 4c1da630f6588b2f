/*
 * Carries each call of the main window's interface to one of four shared objects: the facade, the
 * cost manager behind it, the configuration manager or the configuration wrapper. The adapter
 * keeps no state; the helpers below fetch the singletons anew on every call and fix the order in
 * which they come into being. Methods that need the cost manager itself check it for null and fall
 * back to doing nothing, zero, false or an empty value. The rest forward their arguments,
 * converting between Qt and core text where the target is the core.
 */
#include "MainFacadeAdapter.h"

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "QtText.h"

namespace {

// The configuration is requested first on every call; only the first request matters, since later
// ones find the singletons in place.
CMCostCalculateManager& Facade() {
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  return *CMCostCalculateManager::sharedCostCalculateManager();
}
// Going through Facade() first keeps the same creation order for callers that want the manager
// directly. The result may be null, and each caller tests it.
CCostCalculateManager* Manager() {
  Facade();
  return CCostCalculateManager::getInstance();
}
CMConfigManagerWrapper& Configuration() { return *CMConfigManagerWrapper::sharedConfigManagerWrap(); }

}  // namespace

bool MainFacadeAdapter::collectJobCostListHeader() { return Facade().collectJobCostListHeader(); }
bool MainFacadeAdapter::collectJobCostListVisibleState() { return Facade().collectJobCostListVisibleState(); }
int64_t MainFacadeAdapter::createCacheOnFilterWithIndex(int start, int onePageMax, int* jobCostCount,
                                                        const char* sortKey, int sortOrder) {
  return Facade().createCacheOnFilterWithIndex(start, onePageMax, jobCostCount, sortKey, sortOrder);
}
QVariantMap MainFacadeAdapter::jobCostDataAtIndex(int position) { return Facade().jobCostDataAtIndex(position); }
void MainFacadeAdapter::setJobLogFilter() { Facade().setJobLogFilter(); }
// The rows per page are a setting, so this asks the configuration wrapper, unlike its neighbours,
// which ask the facade.
int MainFacadeAdapter::getJobCostCount() const { return Configuration().getJobCostCount(); }
int MainFacadeAdapter::jobCostHeaderCount() const { return Facade().jobCostHeaderCount(); }
CMJobCostListHeaderData MainFacadeAdapter::jobCostListHeaderDataAtIndex(int position) const {
  return Facade().jobCostListHeaderDataAtIndex(position);
}
int MainFacadeAdapter::jobCostListVisibleStateCountAtIndex(int id) const {
  return Facade().jobCostListVisibleStateCountAtIndex(id);
}
bool MainFacadeAdapter::jobCostListVisibleStateAtIndex(int id) { return Facade().jobCostListVisibleStateAtIndex(id); }
QStringList MainFacadeAdapter::inkCostHeader() const { return Facade().inkCostHeader(); }
QStringList MainFacadeAdapter::inkUsedHeader() const { return Facade().inkUsedHeader(); }
QString MainFacadeAdapter::inkCostDetailHeaderName(const QString& name) const {
  return Facade().inkCostDetailHeaderName(name);
}
QString MainFacadeAdapter::inkUsedDetailHeaderName(const QString& name) const {
  return Facade().inkUsedDetailHeaderName(name);
}
void MainFacadeAdapter::insertViewItemListWithJobName(const QString& name, bool visible, double width) {
  Facade().insertViewItemListWithJobName(name, visible, width);
}
QStringList MainFacadeAdapter::unKnownFindList() const { return Facade().unKnownFindList(); }
void MainFacadeAdapter::updateUnknownDataSize(int size) { Facade().updateUnknownDataSize(size); }

// The columns are keyed by 32-bit ids, hence the narrowing before the lookup. An id without a
// column gives an empty string, and find() is used so that asking adds no entry.
QString MainFacadeAdapter::columnNameForItemID(int64_t itemID) const {
  const auto& columns = CConfigManager::getInstance()->Columns();
  const auto found = columns.find(static_cast<int32_t>(itemID));
  return found == columns.end() ? QString() : ToQString(found->second.name);
}
QString MainFacadeAdapter::itemNameOfID(int id) const { return ToQString(CConfigManager::getInstance()->GetItemNameBy(id)); }
// The answer is whether the configuration finds a view setting under this name, so the name must
// be the internal one and not the localized heading.
bool MainFacadeAdapter::isStandardJobCostItemName(const QString& name) const {
  return CConfigManager::getInstance()->FindViewStringSetting(ToCString(name));
}
QString MainFacadeAdapter::jobCostHeaderLocalizeString(const QString& name) const {
  return ToQString(CConfigManager::getInstance()->GetJobCostHeaderLocalizeString(ToCString(name)));
}

QVariantList MainFacadeAdapter::printerDatas() const { return Facade().printerDatas(); }
void MainFacadeAdapter::updatePrinterFilter() {
  // The null argument means no printer names are collected; filterDialogLists() makes the same
  // call with a list to receive them.
  if (CCostCalculateManager* manager = Manager()) manager->UpdatePrinterFilter(nullptr);
}
void MainFacadeAdapter::updateSpanFilter() {
  if (CCostCalculateManager* manager = Manager()) manager->UpdateSpanFilter();
}
// Fixed to the job-list filter kind; filterDialogLists() takes the kind from its caller. The dates
// stay text and are not parsed, and the entries keep the order of the configuration's list.
QList<CMSpanFilterEntry> MainFacadeAdapter::jobListSpanFilter() const {
  QList<CMSpanFilterEntry> entries;
  for (const auto& [dates, checked] : CConfigManager::getInstance()->GetSpanDateFilter(FILTERING_TYPE_JOBLOG))
    entries.append({QString::fromStdString(dates.first), QString::fromStdString(dates.second), checked});
  return entries;
}
QString MainFacadeAdapter::convertDateString(const QString& date, const QString& separator) const {
  return Facade().convertDateString(date, separator);
}

int MainFacadeAdapter::updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT,
                                                 bool queryPrinter, bool notifyToJobLog) {
  return Facade().updateWithLoadPrinterList(loadPrinterList, filterFromView, requestBNT, queryPrinter, notifyToJobLog);
}
int MainFacadeAdapter::exportPath(const QString& path) { return Configuration().exportPath(path); }
void MainFacadeAdapter::ALM_CountUp(const QString& name) { Facade().ALM_CountUp(name); }
int MainFacadeAdapter::joblogErrorCheckInterval() const { return Configuration().joblogErrorCheckInterval(); }
void MainFacadeAdapter::ALM_Initialize() { Facade().ALM_Initialize(); }
void MainFacadeAdapter::ALM_Terminate() { Facade().ALM_Terminate(); }
// The name's UTF-8 buffer is a temporary that lives until the call returns, so the pointer is
// valid just that long. The value is passed as unsigned: 0 to 4294967295 go through unchanged
// where unsigned has 32 bits.
void MainFacadeAdapter::ALM_SetCountEx(const QString& name, int64_t value, uint32_t mask, int flag) {
  if (const CCostCalculateManager* manager = Manager())
    manager->ALM_SetCountEx(name.toUtf8().constData(), static_cast<unsigned>(value), mask, static_cast<unsigned>(flag));
}
bool MainFacadeAdapter::sendBnt() { return Facade().sendBnt(); }
bool MainFacadeAdapter::receiveBnt() { return Facade().receiveBnt(); }
// The section filter is rebuilt once for each of its two kinds, then the owner filter. Printer and
// period filters are left alone; they have methods of their own.
void MainFacadeAdapter::updateOtherFilters() {
  CCostCalculateManager* manager = Manager();
  if (!manager) return;
  manager->UpdateSectionFilter(OTHER_FILTER_TYPE_SECTION);
  manager->UpdateSectionFilter(OTHER_FILTER_TYPE_ACCOUNTID2);
  manager->UpdateOwnerFilter();
}
int MainFacadeAdapter::registeredPrinterCount() const {
  const CCostCalculateManager* manager = Manager();
  return manager ? static_cast<int>(manager->PrinterList().GetCount()) : 0;
}
// The key is looked up in the list, not used as a position. A missing manager and an unknown key
// both give an empty string, so a caller cannot tell them apart.
QString MainFacadeAdapter::registeredPrinterIdAt(int key) const {
  const CCostCalculateManager* manager = Manager();
  CCostCalculateManager::CPrinterListData row;
  if (!manager || !manager->PrinterList().Lookup(key, row)) return {};
  return ToQString(row.printerID);
}
// The printer list holds one pair, the id with its flag set, so an id "P1" is counted through
// {{"P1", true}}. The four empty lists are the remaining filters. Zero is returned without a
// manager as well as for a printer without job logs.
int MainFacadeAdapter::jobLogCountOfPrinter(const QString& printerId) const {
  const CCostCalculateManager* manager = Manager();
  if (!manager) return 0;
  const BasicFilterList printers = {{printerId.toStdString(), true}};
  return static_cast<int>(manager->GetJobLogCountWithFilter(printers, {}, {}, {}, {}, static_cast<OTHER_FILTER_TYPE>(0)));
}
void MainFacadeAdapter::updateDefaultCostFile() { Facade().updateDefaultCostFile(); }
void MainFacadeAdapter::updateDefaultCapsFile() { Facade().updateDefaultCapsFile(); }
bool MainFacadeAdapter::getJobLogErrorNotify() const { return Configuration().getJobLogErrorNotify(); }
// Both pointers are written only when the row is found, and they must not be null then. On false
// the caller's variables keep their old values.
bool MainFacadeAdapter::printerRowOfListID(int listId, QString* printerId, bool* registered) const {
  const CCostCalculateManager* manager = Manager();
  CCostCalculateManager::CPrinterListData row;
  if (!manager || !manager->PrinterList().Lookup(listId, row)) return false;
  *printerId = ToQString(row.printerID);
  *registered = row.entryRegister;
  return true;
}

QString MainFacadeAdapter::getAggregationPeriodString() const { return Configuration().getAggregationPeriodString(); }
int MainFacadeAdapter::getAggregationStartIndex() const { return Configuration().getAggregationStartIndex(); }
// Unlike setJobLogFilter(), which goes through the facade, this calls the manager directly and
// does nothing without one.
void MainFacadeAdapter::updateJobLogFilter() {
  if (CCostCalculateManager* manager = Manager()) manager->SetJobLogFilter();
}
// Works in two stages: the manager rebuilds its filters, then the configuration is read. Keep that
// order, so that whatever the rebuild changes in the configuration is in the lists returned.
// Without a manager the first stage is skipped: printerNames stays empty, while the other lists
// still come from the configuration.
CMFilterDialogLists MainFacadeAdapter::filterDialogLists(FILTERING_TYPE type) {
  CMFilterDialogLists lists;
  if (CCostCalculateManager* manager = Manager()) {
    manager->UpdatePrinterFilter(&lists.printerNames);
    manager->UpdateSpanFilter();
    manager->UpdateSectionFilter(OTHER_FILTER_TYPE_SECTION);
    manager->UpdateSectionFilter(OTHER_FILTER_TYPE_ACCOUNTID2);
    manager->UpdateOwnerFilter();
  }
  const CConfigManager* config = CConfigManager::getInstance();
  // All the reads use the same filter kind, so the printers, periods and other lists belong to one
  // dialog.
  lists.printers = config->GetPrinterFilter(type);
  lists.spans = config->GetSpanDateFilter(type);
  lists.otherFilterType = config->GetSelectedOtherFilterType(type);
  lists.sections = config->GetSectionFilter(type);
  lists.accountId2s = config->GetAccountId2Filter(type);
  lists.owners = config->GetOwnerFilter(type);
  return lists;
}
// The set sorts the ids and drops duplicates. The order is by character and not by number, so
// "A10" comes before "A2".
QStringList MainFacadeAdapter::currentPrinterIdList() const {
  std::set<std::string> ids;
  Facade().currentPrinterIdList(&ids);
  QStringList list;
  for (const std::string& id : ids) list.append(QString::fromStdString(id));
  return list;
}
bool MainFacadeAdapter::exportJobCostInformaion(const QString& path, const std::set<int>& selectIndexs) {
  return Facade().exportJobCostInformaion(path, selectIndexs);
}
// The language is read at each call, so a change of language takes effect the next time help is
// opened.
void MainFacadeAdapter::showHelp() { Facade().showHelpWithLanguageID(Configuration().currentLanguageID()); }
