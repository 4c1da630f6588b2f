/*
 * Answers cost, unit, paper and name queries by passing them on to the shared cost manager and the
 * configuration, turning QString arguments into CString or std::string and the answers back.
 * Methods that need the manager instance get it through Manager(), which brings the singletons up
 * in order; calls to static functions skip that step. Totals of selected jobs take another path,
 * through the adapter's own CCostTotal, which both fills and releases the data set.
 */
#include "JobPropertyFacadeAdapter.h"

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "QtText.h"

namespace {

// Nothing is cached here: a call goes through the same three steps each time, so whichever method
// runs first does the set-up in the right order.
CCostCalculateManager& Manager() {
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  CMCostCalculateManager::sharedCostCalculateManager();
  return *CCostCalculateManager::getInstance();
}
// The cast keeps the number, so PaperUnit and PAPER_UNIT must give the same value to the same
// unit.
CLengthAreaUnit Unit(IJobPropertyFacade::PaperUnit unit) {
  return CConfigManager::getInstance()->GetCurrentPaperUnit(static_cast<PAPER_UNIT>(unit));
}

}  // namespace

JobPropertyFacadeAdapter::JobPropertyFacadeAdapter() : m_total(std::make_unique<CCostTotal>()) {}
// Defaulted here, where CostTotal.h is included, because unique_ptr needs the complete type to
// delete it.
JobPropertyFacadeAdapter::~JobPropertyFacadeAdapter() = default;

QString JobPropertyFacadeAdapter::CalcViewCost(const QString& digits) const {
  return ToQString(Manager().CalcViewCost(ToCString(digits), true));
}
// The unit is fixed to kArea, while CalcViewUnitLength lets the caller choose.
QString JobPropertyFacadeAdapter::CalcViewUnitArea(const QString& digits) const {
  return ToQString(Manager().CalcViewUnitArea(ToCString(digits), Unit(kArea), true));
}
QString JobPropertyFacadeAdapter::CalcViewUnitLength(const QString& digits, PaperUnit unit) const {
  return ToQString(Manager().CalcViewUnitLength(ToCString(digits), Unit(unit), CLengthAreaUnit::USAGE_RESULT, true));
}
QString JobPropertyFacadeAdapter::CalcViewInk(const QString& digits) const {
  return ToQString(Manager().CalcViewInk(ToCString(digits), true));
}
QString JobPropertyFacadeAdapter::GetDelimitCString(const QString& text, bool hasDecimals, bool useThousands,
                                                    int decimals) const {
  return ToQString(Manager().GetDelimitCString(ToCString(text), hasDecimals, useThousands, decimals));
}
bool JobPropertyFacadeAdapter::GetPaperSizeFromID(const QString& id, double* width, double* height) const {
  return Manager().GetPaperSizeFromID(ToCString(id), width, height, CLengthAreaUnit::USAGE_RESULT, nullptr);
}
// A static call, so no set-up runs. The cast does not check limitIndex, which must be a valid
// LIMIT_INDEX number.
int JobPropertyFacadeAdapter::GetMagnifyFactor(int limitIndex) const {
  return CCostCalculateManager::GetMagnifyFactor(static_cast<LIMIT_INDEX>(limitIndex));
}
QString JobPropertyFacadeAdapter::GetCapsPaperTypeName(const QString& printerId, const QString& mediaType) const {
  return QString::fromStdString(Manager().GetCapsPaperTypeName(printerId.toStdString(), mediaType.toStdString()));
}
QString JobPropertyFacadeAdapter::GetPrinterResult(const QString& state) const {
  return ToQString(Manager().GetPrinterResult(ToCString(state)));
}
QString JobPropertyFacadeAdapter::GetDateCString(const QString& text, const QString& separator) const {
  return ToQString(Manager().GetDateCString(ToCString(text), ToCString(separator)));
}
QString JobPropertyFacadeAdapter::GetInkName(const QString& key) const {
  return ToQString(CCostCalculateManager::GetInkName(ToCString(key)));
}
QString JobPropertyFacadeAdapter::GetCurrencyWrap() const {
  return ToQString(CConfigManager::getInstance()->GetCurrencyWrap());
}
QString JobPropertyFacadeAdapter::GetUnitString(PaperUnit unit) const {
  return QString::fromStdString(Unit(unit).GetUnitString(CLengthAreaUnit::USAGE_RESULT));
}
// Collects afresh, then reads by position from 0 up to the first gap: with positions 0, 1 and 3
// present, the list holds the captions of 0 and 1. No entry at 0 gives an empty list.
QStringList JobPropertyFacadeAdapter::CostUsedResultHeaders() const {
  CCostCalculateManager& manager = Manager();
  manager.CollectCostUsedResultHeader();
  QStringList captions;
  const auto& headers = manager.CostUsedResultHeaders();
  for (int position = 0;; ++position) {
    CCostCalculateManager::CListHeaderData header;
    if (!headers.Lookup(position, header)) break;
    captions.append(ToQString(header.caption));
  }
  return captions;
}
int JobPropertyFacadeAdapter::CalculateSelectedData(const std::vector<int32_t>& indexes,
                                                    tagPROPERTY_VIEW_DATA_SET_t* data) {
  // Called for its set-up alone, so that the singletons are ready before CCostTotal calculates.
  Manager();
  return m_total->CalculateSelectedData(indexes, data);
}
// Goes to the same CCostTotal that CalculateSelectedData uses to fill the set.
void JobPropertyFacadeAdapter::ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data) {
  m_total->ReleasePropertyData(data);
}
QString JobPropertyFacadeAdapter::DecimalMark() const { return ToQString(CCostCalculateManager::DecimalMark()); }
