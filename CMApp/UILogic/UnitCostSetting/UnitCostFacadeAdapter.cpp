/*
 * Forwards the calls of the unit-cost window, its tabs and sheets to one of two managers: Facade()
 * reaches CMCostCalculateManager, Manager() reaches CCostCalculateManager. Both look up their
 * target on every call, and Manager() passes through Facade() first. The adapter keeps nothing but
 * an optional facade pointer, so whatever one call leaves for the next, such as collected rows
 * waiting to be fetched, is held behind the managers. Arguments change only in form on the way:
 * some texts become CString, and printer ids bound for Manager() become a vector of CString.
 */
#include "UnitCostFacadeAdapter.h"

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "QtText.h"

namespace {
// Converts one to one and in order, so duplicates and empty ids go through as they are, and an
// empty list gives an empty vector.
std::vector<CString> Ids(const QStringList& ids) {
  std::vector<CString> out;
  out.reserve(ids.size());
  for (const QString& id : ids) out.push_back(ToCString(id));
  return out;
}
}  // namespace

// Null is allowed and means that the shared manager is looked up at each call. Any other pointer
// is dereferenced at each call, so its object must outlive the use of the adapter.
UnitCostFacadeAdapter::UnitCostFacadeAdapter(CMCostCalculateManager* facade) : m_facade(facade) {}

// The configuration instance is requested only for its side effect, and it must come before the
// shared manager is asked for, since that request may be what makes the manager. It is requested
// even when a facade was given.
CMCostCalculateManager& UnitCostFacadeAdapter::Facade() const {
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  return m_facade ? *m_facade : *CMCostCalculateManager::sharedCostCalculateManager();
}
// Facade() is called for its effect alone: configuration first, then the facade manager, and only
// then the core instance. A facade given to the constructor redirects only the calls that go
// through Facade(); this one returns the CCostCalculateManager singleton in either case.
CCostCalculateManager& UnitCostFacadeAdapter::Manager() const {
  Facade();
  return *CCostCalculateManager::getInstance();
}

void UnitCostFacadeAdapter::ALM_CountUp(const QString& name) { Facade().ALM_CountUp(name); }
void UnitCostFacadeAdapter::progressNormaling() { Facade().progressNormaling(); }
void UnitCostFacadeAdapter::progressDidCancel() { Facade().progressDidCancel(); }
// The three progress hooks are plain function pointers. A lambda with captures does not convert to
// one, so a callback has to find its target by other means, such as a static.
void UnitCostFacadeAdapter::entryProgressForward(void (*forward)(int)) { Facade().entryProgressForward(forward); }
void UnitCostFacadeAdapter::entryProgressMaxCount(void (*maximum)(int)) { Facade().entryProgressMaxCount(maximum); }
void UnitCostFacadeAdapter::entryCancelButtonEnabled(void (*enabled)(int)) {
  Facade().entryCancelButtonEnabled(enabled);
}
int UnitCostFacadeAdapter::getPPStatusInfoWithPrinterId(const QString& printerID) {
  return Facade().getPPStatusInfoWithPrinterId(printerID);
}
// Five flags of the same type in a row: swapping two of them still compiles, so the order here
// must match the interface and the manager.
int UnitCostFacadeAdapter::updateWithLoadPrinterList(bool loadPrinterList, bool filterFromView, bool requestBNT,
                                                     bool queryPrinter, bool notifyToJobLog) {
  return Facade().updateWithLoadPrinterList(loadPrinterList, filterFromView, requestBNT, queryPrinter, notifyToJobLog);
}
int UnitCostFacadeAdapter::unitCostImport(const QList<CMPrinter>& printers, const QString& path) {
  return Facade().unitCostImport(printers, path);
}
int UnitCostFacadeAdapter::unitCostExport(const QVariantList& printers, const QString& path) {
  return Facade().unitCostExport(printers, path);
}
// Takes no printers, so what it acts on is decided by the state of the core manager, not by the
// caller.
void UnitCostFacadeAdapter::CleanUpUnitCosts() { Manager().CleanUpUnitCosts(); }
void UnitCostFacadeAdapter::GetLimitedDatas(int index, QString* item, QString* minimum, QString* maximum) {
  Facade().getLimitedDatas(index, item, minimum, maximum);
}

// Collecting names the printers, while fetchInkCostSettingDataList takes none. The rows fetched
// therefore depend on the calls made before, and a change of printers needs a new collection
// first.
void UnitCostFacadeAdapter::collectInkCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  Facade().collectInkCostSettingDataListWithPrinters(printers);
}
bool UnitCostFacadeAdapter::collectInkCostSettingDataHeader() { return Facade().collectInkCostSettingDataHeader(); }
QList<CMUnitCostSettingInkModel> UnitCostFacadeAdapter::fetchInkCostSettingDataList() {
  return Facade().fetchInkCostSettingDataList();
}
// The edit methods of the facade take CString, unlike its check methods, which take the QString as
// it is; hence the conversion here.
void UnitCostFacadeAdapter::updateInkDispDataByEdit(int listId, int type, const QString& text) {
  Facade().updateInkDispDataByEdit(listId, type, ToCString(text));
}
void UnitCostFacadeAdapter::UpdateIncTabList(const QStringList& printerIds) { Manager().UpdateIncTabList(Ids(printerIds)); }
// Only the row's list id is passed. The rows it is applied to come from what the core manager
// already holds.
void UnitCostFacadeAdapter::ApplyAllInkCostBy(int32_t listId) { Manager().ApplyAllInkCostBy(listId); }
// The outcome comes back in three parts: the return value, the cells and the outsideLimits flag.
// They are handed over without interpretation, so the caller has to read them together.
bool UnitCostFacadeAdapter::AnalyzeInkErrData(Cells* errors, bool* outsideLimits) {
  return Manager().AnalyzeInkErrData(errors, outsideLimits);
}
bool UnitCostFacadeAdapter::AnalyzeInkWrnData(Cells* warnings) { return Manager().AnalyzeInkWrnData(warnings); }
int32_t UnitCostFacadeAdapter::FindUnsettingInkCostSettingData() { return Manager().FindUnsettingInkCostSettingData(); }
int UnitCostFacadeAdapter::GetInkTabIndexToLimitIndex(int column) { return Manager().GetInkTabIndexToLimitIndex(column); }
// This step and CommitInkCostSetting are separate calls, and the adapter does not chain them: the
// caller is responsible for running both in the right order. This one takes no printers, the
// commit takes their ids.
void UnitCostFacadeAdapter::UpdateInkSettingDataEveryPrinter() { Manager().UpdateInkSettingDataEveryPrinter(); }
void UnitCostFacadeAdapter::CommitInkCostSetting(const QStringList& printerIds) {
  Manager().CommitInkCostSetting(Ids(printerIds));
}

void UnitCostFacadeAdapter::collectPaperCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  Facade().collectPaperCostSettingDataListWithPrinters(printers);
}
bool UnitCostFacadeAdapter::collectPaperCostSettingDataHeader() { return Facade().collectPaperCostSettingDataHeader(); }
QList<CMPaperUnitPrice> UnitCostFacadeAdapter::fetchPaperCostSettingDataList() {
  return Facade().fetchPaperCostSettingDataList();
}
void UnitCostFacadeAdapter::UpdatePaperDispDataByEdit(int listId, int type, const QString& text) {
  Facade().UpdatePaperDispDataByEdit(listId, type, ToCString(text));
}
// The manager takes a pointer, the interface a reference, so a null model cannot come from here.
// If the caller passes a temporary, the pointer is good only until the call returns.
void UnitCostFacadeAdapter::UpdatePaperAddResult(const CMPaperUnitPrice& model) { Facade().UpdatePaperAddResult(&model); }
void UnitCostFacadeAdapter::UpdatePaperEditResult(const CMPaperUnitPrice& model) {
  Facade().UpdatePaperEditResult(&model);
}
// Deleting a paper row goes directly to the core manager, while deleteEtcDispData goes through the
// facade manager.
void UnitCostFacadeAdapter::DeletePaperDispData(int listId) { Manager().DeletePaperDispData(listId); }
void UnitCostFacadeAdapter::UpdatePaperTabList(const QStringList& printerIds) {
  Manager().UpdatePaperTabList(Ids(printerIds));
}
int UnitCostFacadeAdapter::FindUnsettingPaperCostSettingData() { return Manager().FindUnsettingPaperCostSettingData(); }
// Unlike the ink and other-cost checks, the paper check needs the printer ids as well, so the
// caller must pass the printers being edited.
bool UnitCostFacadeAdapter::AnalyzePaperErrData(const QStringList& printerIds, Cells* errors, bool* outsideLimits) {
  return Manager().AnalyzePaperErrData(Ids(printerIds), errors, outsideLimits);
}
bool UnitCostFacadeAdapter::AnalyzePaperWrnData(Cells* warnings) { return Manager().AnalyzePaperWrnData(warnings); }
int UnitCostFacadeAdapter::GetPaperTabIndexToLimitIndex(int column) {
  return Manager().GetPaperTabIndexToLimitIndex(column);
}
void UnitCostFacadeAdapter::UpdatePaperSettingDataEveryPrinter() { Manager().UpdatePaperSettingDataEveryPrinter(); }
void UnitCostFacadeAdapter::CommitPaperCostSetting(const QStringList& printerIds) {
  Manager().CommitPaperCostSetting(Ids(printerIds));
}
// The only call of the media sheet's group that names printers. The fetches after it take no
// arguments and cannot choose printers themselves.
bool UnitCostFacadeAdapter::collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers) {
  return Facade().collectPaperNameDataListWithPrinters(printers);
}
QList<CMPaperType> UnitCostFacadeAdapter::fetchPaperTypes() { return Facade().fetchPaperTypes(); }
QList<CMPaperSize> UnitCostFacadeAdapter::fetchRollPapers() { return Facade().fetchRollPapers(); }
QList<CMPaperSize> UnitCostFacadeAdapter::fetchCutPapers() { return Facade().fetchCutPapers(); }
QList<CMPaperSize> UnitCostFacadeAdapter::fetchRollPapersOnFile() { return Facade().fetchRollPapersOnFile(); }
QList<CMPaperSize> UnitCostFacadeAdapter::fetchCutPapersOnFile() { return Facade().fetchCutPapersOnFile(); }
// For this and the other value checks, a result of 1 still means valid. A caller that tests for
// non-zero would also refuse values that merely have surplus decimals, so compare with 2 to find
// the invalid ones.
int UnitCostFacadeAdapter::checkMediaWidth(const QString& value, QString* errorString) {
  return Facade().checkMediaWidth(value, errorString);
}
int UnitCostFacadeAdapter::checkMediaHeight(const QString& value, QString* errorString) {
  return Facade().checkMediaHeight(value, errorString);
}
int UnitCostFacadeAdapter::checkMediaNeed(const QString& value, QString* errorString) {
  return Facade().checkMediaNeed(value, errorString);
}
int UnitCostFacadeAdapter::checkMediaCost(const QString& value, QString* errorString) {
  return Facade().checkMediaCost(value, errorString);
}
// limitPoint is an output here and an input of GetDecimalLimitedValue, so a caller that hands it
// on must run this check first.
bool UnitCostFacadeAdapter::CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) {
  return Facade().CheckDecimalLimit(value, limitIndex, limitPoint);
}
QString UnitCostFacadeAdapter::GetDecimalLimitedValue(const QString& value, int limitPoint) {
  return Facade().GetDecimalLimitedValue(value, limitPoint);
}
// Width, height and cost each have their own conversion to an internal value and back. All of them
// travel as plain double, so the compiler does not notice when a width is turned back into text by
// the height or cost function.
double UnitCostFacadeAdapter::calcInternalPaperWidth(const QString& width) { return Facade().calcInternalPaperWidth(width); }
double UnitCostFacadeAdapter::calcInternalPaperHeight(const QString& length) {
  return Facade().calcInternalPaperHeight(length);
}
double UnitCostFacadeAdapter::calcInternalCost(const QString& price) { return Facade().calcInternalCost(price); }
QString UnitCostFacadeAdapter::createPaperWidthFromInternalPaperWidth(double width) {
  return Facade().createPaperWidthFromInternalPaperWidth(width);
}
QString UnitCostFacadeAdapter::createPaperHeightFromInternalPaperHeight(double length) {
  return Facade().createPaperHeightFromInternalPaperHeight(length);
}
QString UnitCostFacadeAdapter::createCostFromInternalCost(double cost) { return Facade().createCostFromInternalCost(cost); }

// Other costs have no separate header step, unlike ink and paper: after this call the rows are
// read with getOtherCostSettingDataList.
void UnitCostFacadeAdapter::collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  Facade().collectOtherCostSettingDataListWithPrinters(printers);
}
QList<CMUnitCostSettingOtherModel> UnitCostFacadeAdapter::getOtherCostSettingDataList() {
  return Facade().getOtherCostSettingDataList();
}
bool UnitCostFacadeAdapter::AnalyzeEtcErrData(Cells* errors, bool* outsideLimits) {
  return Manager().AnalyzeEtcErrData(errors, outsideLimits);
}
bool UnitCostFacadeAdapter::AnalyzeEtcWrnData(Cells* warnings) { return Manager().AnalyzeEtcWrnData(warnings); }
void UnitCostFacadeAdapter::UpdateEtcSettingDataEveryPrinter() { Manager().UpdateEtcSettingDataEveryPrinter(); }
void UnitCostFacadeAdapter::CommitEtcCostSetting(const QStringList& printerIds) {
  Manager().CommitEtcCostSetting(Ids(printerIds));
}

// Here the interface itself takes a pointer, and it is passed on unchecked, as in
// updateEtcEditResult. The caller must supply a live row, where the paper counterparts get that
// from their reference.
void UnitCostFacadeAdapter::updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) {
  Facade().updateEtcDispDataByChildDlg(model);
}
void UnitCostFacadeAdapter::updateEtcEditResult(const CMUnitCostSettingOtherModel* model) {
  Facade().updateEtcEditResult(model);
}
// A new price for list id 5, for example, arrives as listId 5 and column 2, with the typed text
// still unparsed.
void UnitCostFacadeAdapter::updateEtcDispDataByEdit(int listId, int column, const QString& text) {
  Facade().updateEtcDispDataByEdit(listId, column, ToCString(text));
}
void UnitCostFacadeAdapter::deleteEtcDispData(int listId) { Facade().deleteEtcDispData(listId); }
int UnitCostFacadeAdapter::GetOtherTabIndexToLimitIndex(int column) {
  return Manager().GetOtherTabIndexToLimitIndex(column);
}
int UnitCostFacadeAdapter::checkOtherName(const QString& value, QString* errorString) {
  return Facade().checkOtherName(value, errorString);
}
int UnitCostFacadeAdapter::checkOtherCost(const QString& value, QString* errorString) {
  return Facade().checkOtherCost(value, errorString);
}
QVariantList UnitCostFacadeAdapter::printerDatas() { return Facade().printerDatas(); }
// The ids stay a QStringList because this call goes to the facade manager, not to the core. The
// flags are independent and ordered ink, paper, other: true, false, true asks for ink and other
// costs without paper.
void UnitCostFacadeAdapter::copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool isInkCopy,
                                                    bool isPaperCopy, bool isOtherCopy) {
  Facade().copyCostDataFromPrinter(source, targets, isInkCopy, isPaperCopy, isOtherCopy);
}
// costConfList takes no printer id, so the printer is chosen by this call, which has to come
// first. Check its result before reading the list.
bool UnitCostFacadeAdapter::collectCostConfList(const QString& printerId) {
  return Facade().collectCostConfList(printerId);
}
QVariantList UnitCostFacadeAdapter::costConfList() { return Facade().costConfList(); }
