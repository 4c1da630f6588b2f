/*
 * Hands each call on the unit-cost edit model to the cache, adding no check, log or state of its
 * own, so result codes and false returns reach the caller just as the cache gave them. The calls
 * fall into two groups that work on separate data: the printer-cost map, which goes from Load
 * through the add and delete calls to Commit, and the display rows with their edit flags. Nothing
 * here carries a change from one group to the other; a caller that edits rows has to make the
 * matching map calls itself.
 */
#include "CostSettingModel.h"

int CCostSettingModel::AddInkCost(const char* printerId, const char* colorId, int64_t tankSize, int64_t cost) {
  return m_cache.AddInkCost(printerId, colorId, tankSize, cost);
}
int CCostSettingModel::DeleteInkCost(const char* printerId, const char* colorId) {
  return m_cache.DeleteInkCost(printerId, colorId);
}
// The size id comes before the type id, the reverse of GetPaperDispDataFromEveryPrinter, which
// takes the type name first. The two ids share one type, as do the four numbers, so the compiler
// accepts swapped arguments silently.
int CCostSettingModel::AddPaperCost(const char* printerId, const char* sizeId, const char* typeId, int64_t width,
                                    int64_t length, int64_t needNum, int64_t cost) {
  return m_cache.AddPaperCost(printerId, sizeId, typeId, width, length, needNum, cost);
}
int CCostSettingModel::DeletePaperCost(const char* printerId, const char* sizeId, const char* typeId) {
  return m_cache.DeletePaperCost(printerId, sizeId, typeId);
}
// Works on the printer-cost map for the listed printers. The overload without arguments is a
// different operation: it empties the paper display rows of all printers and leaves the map alone.
void CCostSettingModel::DeletePaperCosts(const std::vector<CString>& printerIds) {
  m_cache.DeletePaperCosts(printerIds);
}
int CCostSettingModel::AddOtherCost(const char* printerId, const tagMEDIA_NAMES_t* names, int64_t value,
                                    const char* addUp) {
  return m_cache.AddOtherCost(printerId, names, value, addUp);
}
int CCostSettingModel::DeleteOtherCost(const char* printerId, const char* name) {
  return m_cache.DeleteOtherCost(printerId, name);
}
void CCostSettingModel::DeleteOtherCosts(const std::vector<CString>& printerIds) {
  m_cache.DeleteOtherCosts(printerIds);
}
// Replaces the whole map, so adds and deletions not yet committed are lost; call it before editing
// starts.
bool CCostSettingModel::Load(const std::vector<CString>& printerIds) { return m_cache.Load(printerIds); }
// Can be const because the core is what changes, not the map. Since the entries stay, a second
// Commit writes them again unless CleanUp or Load comes between.
void CCostSettingModel::Commit() const { m_cache.Commit(); }
void CCostSettingModel::CleanUp() { m_cache.CleanUp(); }
void CCostSettingModel::GetPrinterCosts(const char* printerId, tagUNIT_COST_ALT_t* costs, int32_t* inkCount,
                                        int32_t* paperCount, int32_t* otherCount) const {
  m_cache.GetPrinterCosts(printerId, costs, inkCount, paperCount, otherCount);
}
// Static, so a record from GetPrinterCosts can be released without a model at hand.
void CCostSettingModel::ReleasePrinterCosts(tagUNIT_COST_ALT_t* costs) {
  CCostSettingCostDataCache::ReleasePrinterCosts(costs);
}

// Gives the live store, not a copy: what the caller changes through the reference is changed for
// every later reader.
CCostSettingModel::InkRowStore& CCostSettingModel::getInkCostDisplayDataEveryPrinter() {
  return m_cache.getInkCostDisplayDataEveryPrinter();
}
CCostSettingModel::PaperRowStore& CCostSettingModel::getPaperCostDisplayDataEveryPrinter() {
  return m_cache.getPaperCostDisplayDataEveryPrinter();
}
CCostSettingModel::EtcRowStore& CCostSettingModel::getEtcCostDisplayDataEveryPrinter() {
  return m_cache.getEtcCostDisplayDataEveryPrinter();
}
// Because rows are appended, passing the same vector twice leaves the printer's rows in it twice;
// start with an empty one.
bool CCostSettingModel::getInkCostDisplayData(const char* printerId,
                                              std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) const {
  return m_cache.getInkCostDisplayData(printerId, rows);
}
bool CCostSettingModel::getPaperCostDisplayData(const char* printerId,
                                                std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) const {
  return m_cache.getPaperCostDisplayData(printerId, rows);
}
bool CCostSettingModel::getEtcCostDisplayData(const char* printerId,
                                              std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) const {
  return m_cache.getEtcCostDisplayData(printerId, rows);
}
bool CCostSettingModel::setInkCostDisplayData(const char* printerId,
                                              const std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) {
  return m_cache.setInkCostDisplayData(printerId, rows);
}
bool CCostSettingModel::setPaperCostDisplayData(const char* printerId,
                                                const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) {
  return m_cache.setPaperCostDisplayData(printerId, rows);
}
bool CCostSettingModel::setEtcCostDisplayData(const char* printerId,
                                              const std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) {
  return m_cache.setEtcCostDisplayData(printerId, rows);
}
void CCostSettingModel::DeleteInkCosts() { m_cache.DeleteInkCosts(); }
void CCostSettingModel::DeletePaperCosts() { m_cache.DeletePaperCosts(); }
void CCostSettingModel::DeleteOtherCosts() { m_cache.DeleteOtherCosts(); }
void CCostSettingModel::UpdateInkSettingDataEveryPrinter(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& merged) {
  m_cache.UpdateInkSettingDataEveryPrinter(merged);
}
void CCostSettingModel::UpdatePaperSettingDataEveryPrinter(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& merged) {
  m_cache.UpdatePaperSettingDataEveryPrinter(merged);
}
void CCostSettingModel::UpdateEtcSettingDataEveryPrinter(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& merged) {
  m_cache.UpdateEtcSettingDataEveryPrinter(merged);
}
// The pointer leads into the stored rows, so writing through it edits the store. Do not keep it
// across DeletePaperCosts() or setPaperCostDisplayData, which drop or replace rows.
tagPAPER_COSTSETTING_FOR_DISP_t* CCostSettingModel::GetPaperDispDataFromEveryPrinter(const char* printerId,
                                                                                     const CString& typeName,
                                                                                     const CString& sizeName) {
  return m_cache.GetPaperDispDataFromEveryPrinter(printerId, typeName, sizeName);
}
