/*
 * Runs a cost tabulation over filters held by value and publishes the outcome as property changes.
 * setPrinters stores the filters and clears the old result; tabulate has the cost manager fill a
 * new totals object and the caller's Totals. Runs and clears alike end in setCostTotalData, which
 * stores the result and announces it. fetchUnspecifiedUnitCosts and exportPath read the totals
 * object, so they give a result only after a run has created it.
 */
#include "CMCostTabulationModel.h"

#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "ArrayWithStrings.h"
#include "CostTotal.h"
#include "CostTotalUtils.h"

CMCostTabulationModel::CMCostTabulationModel(QObject* parent) : QObject(parent) {}

// The totals object (and the core's object in it) goes before the rest of the model.
CMCostTabulationModel::~CMCostTabulationModel() { m_costTotal.reset(); }

void CMCostTabulationModel::setPrinters(const BasicFilterList* printers, const SpanFilterList* spans,
                                        const BasicFilterList* sections, const BasicFilterList* accountId2s,
                                        const BasicFilterList* owners, int filterType) {
  // The address test lets a caller hand the model's own list back without copying it onto itself.
  if (printers && printers != &m_printerFilters) m_printerFilters = *printers;
  if (spans && spans != &m_spanFilters) m_spanFilters = *spans;
  if (sections && sections != &m_sectionFilters) m_sectionFilters = *sections;
  if (accountId2s && accountId2s != &m_accountId2Filters) m_accountId2Filters = *accountId2s;
  if (owners && owners != &m_ownerFilters) m_ownerFilters = *owners;
  const Totals none{};
  // Compared before the store but announced last. A slot woken by the clearing below already reads
  // the new filters and type.
  const bool typeChanged = m_filterType != filterType;
  m_filterType = filterType;
  // No list rather than an empty one, so that hasUnspecifiedUnitCosts tells a cleared result from
  // a run that found no price missing.
  setCostTotalData(&none, std::nullopt, false);
  emit filtersChanged();
  if (typeChanged) emit filterTypeChanged();
}

// Setting the same type again is silent. Unlike setPrinters, this leaves the stored result in
// place.
void CMCostTabulationModel::setFilterType(int type) {
  if (m_filterType == type) return;
  m_filterType = type;
  emit filterTypeChanged();
}

// Also 0 when there is no manager, so 0 alone does not prove that the filters match nothing.
int CMCostTabulationModel::getFetchCount() const {
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!manager) return 0;
  return static_cast<int>(manager->GetJobLogCountWithFilter(m_printerFilters, m_spanFilters, m_sectionFilters,
                                                            m_accountId2Filters, m_ownerFilters,
                                                            static_cast<OTHER_FILTER_TYPE>(m_filterType)));
}

bool CMCostTabulationModel::tabulate(Totals* totals, bool fetch, std::optional<QStringList>* failedPrinters,
                                     bool useLocalizedFields) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Leaves before anything is touched: the stored result and the caller's failedPrinters keep what
  // they held.
  if (!manager || !totals) return false;
  // Zeroed so that the free after the run gets a null pointer, which it accepts, when no localized
  // fields are asked for.
  tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header{};
  if (useLocalizedFields) manager->InitJoblogDataHeader(header);
  // The new object is built before reset deletes the old one. A failed allocation gives null
  // instead of an exception, and fetchUnspecifiedUnitCosts answers an empty list for it.
  m_costTotal.reset(new (std::nothrow) CCostTotal());
  std::multiset<std::string> failed;
  const int result = manager->CalcCostTotal(m_costTotal.get(), fetch, &failed, m_printerFilters, m_spanFilters,
                                            m_sectionFilters, m_accountId2Filters, m_ownerFilters,
                                            static_cast<OTHER_FILTER_TYPE>(m_filterType),
                                            useLocalizedFields ? &header : nullptr, totals);
  std::free(header.elements);
  if (failedPrinters) *failedPrinters = ArrayOrNilWithStrings(failed);
  // The totals are stored after a failed run too, with isTabulated false, so a reader has to look
  // at that flag before using them. The list is fetched here because it is made from the totals
  // object the run has just filled.
  setCostTotalData(totals, fetchUnspecifiedUnitCosts(), result == 0);
  return result == 0;
}

void CMCostTabulationModel::clearTabulationResult() {
  const Totals none{};
  setCostTotalData(&none, std::nullopt, false);
}

// Null totals store zeros. Everything is stored before the first signal, so a slot on this thread
// that reads another property gets the new result and not a mix. If the total goes from 500 to 700
// and nothing else differs, totalCostChanged is the only value signal.
void CMCostTabulationModel::setCostTotalData(const Totals* totals, std::optional<QVariantList> unspecifiedUnitCosts,
                                             bool isTabulated) {
  const Totals before = m_totals;
  const bool wasTabulated = m_isTabulated;
  const std::optional<QVariantList> listBefore = m_unspecified;
  m_isTabulated = isTabulated;
  m_totals = totals ? *totals : Totals{};
  m_unspecified = std::move(unspecifiedUnitCosts);
  // The reverse of the order the window's observers were told the values would change in.
  if (before.inkMasked != m_totals.inkMasked) emit maskInkCostChanged();
  if (before.paperMasked != m_totals.paperMasked) emit maskPaperCostChanged();
  if (before.inkOverflowed != m_totals.inkOverflowed) emit costInkOverflowChanged();
  if (before.paperOverflowed != m_totals.paperOverflowed) emit costPaperOverflowChanged();
  if (before.anyOverflowed != m_totals.anyOverflowed) emit costAllOverflowChanged();
  // No list and an empty list compare as different. Clearing after a run without missing prices is
  // therefore announced, though unspecifiedUnitCosts reads as empty both times.
  if (listBefore != m_unspecified) emit unspecifiedUnitCostsChanged();
  if (before.other != m_totals.other) emit otherCostChanged();
  if (before.usedArea != m_totals.usedArea) emit paperUsedChanged();
  if (before.paper != m_totals.paper) emit paperCostChanged();
  if (before.inkUsed != m_totals.inkUsed) emit inkUsedChanged();
  if (before.ink != m_totals.ink) emit inkCostChanged();
  if (before.count != m_totals.count) emit targetJobCountChanged();
  if (before.total != m_totals.total) emit totalCostChanged();
  // Two successful runs in a row go from true to true and do not emit this; a listener that must
  // hear of each run cannot rely on it.
  if (wasTabulated != m_isTabulated) emit isTabulatedChanged();
}

QVariantList CMCostTabulationModel::fetchUnspecifiedUnitCosts() const {
  QVariantList list;
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!manager || !m_costTotal) return list;
  manager->MakeCostNoneConfList(m_costTotal.get());
  const auto& rows = manager->CostNoneConfRows();
  // Looking the rows up by rising key, from 0 to the count less one, fixes the order of the list.
  // A key without a row is skipped.
  for (int key = 0; key < static_cast<int>(rows.GetCount()); ++key) {
    CCostCalculateManager::CCostNoneConfData row;
    if (!rows.Lookup(key, row)) continue;
    list.append(QVariantMap{{"printerName", QString::fromUtf8(row.printerName.c_str())},
                            {"type", QString::fromUtf8(row.type.c_str())},
                            {"detail", QString::fromUtf8(row.detail.c_str())}});
  }
  return list;
}

bool CMCostTabulationModel::exportPath(const QString& path) const {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!m_costTotal || !manager) return false;
  // Zeroed so that both elements pointers can be freed below even if nothing was put in them.
  tagJOBCOST_RECORD_t records[2] = {};
  CString text;
  CCostTotalUtils::MakeResultText(&text, records[0], records[1], m_totals.total, m_totals.count, m_totals.ink,
                                  m_totals.inkUsed, m_totals.paper, m_totals.usedArea, m_totals.other,
                                  m_totals.inkMasked, m_totals.paperMasked, m_totals.anyOverflowed,
                                  m_totals.inkOverflowed, m_totals.paperOverflowed);
  const QByteArray utf8 = path.toUtf8();
  // A null path reaches the manager as a null pointer, an empty one as an empty string. The
  // pointer leads into utf8, which has to live until the call returns.
  const bool written = manager->JobCostExport(*m_costTotal, path.isNull() ? nullptr : utf8.constData(), records, 2);
  // Freed only after the export has read the records, and whether or not it succeeded.
  std::free(records[0].elements);
  std::free(records[1].elements);
  return written;
}
