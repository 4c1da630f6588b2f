/*
 * Supplies the media types and paper sizes to choose from, fetched from the facade after a
 * one-time collection for the printers given at construction. Both size lists pass through one
 * merge, which joins two facade lists and filters by kind.
 */
#include "CMUnitCostSettingMediaModel.h"

#include <map>

#include "IUnitCostFacade.h"

namespace {
// The sizes of both lists by identifier (the second list's object wins), kept by `keep`, in
// identifier order.
template <typename Keep>
QList<CMPaperSize> Merged(const QList<CMPaperSize>& listed, const QList<CMPaperSize>& onFile, Keep keep) {
  std::map<QString, CMPaperSize> byIdentifier;
  for (const CMPaperSize& size : listed) byIdentifier.insert_or_assign(size.identifier(), size);
  for (const CMPaperSize& size : onFile) byIdentifier.insert_or_assign(size.identifier(), size);
  QList<CMPaperSize> sizes;
  // The filter sees only the merged object: when the one on file fails `keep`, the size drops out
  // even if the listed object would have passed.
  for (const auto& [identifier, size] : byIdentifier)
    if (keep(size)) sizes << size;
  return sizes;
}
}  // namespace

CMUnitCostSettingMediaModel::CMUnitCostSettingMediaModel(IUnitCostFacade& facade, const QList<CMPrinter>& printers)
    : m_facade(facade), m_printers(printers) {}

void CMUnitCostSettingMediaModel::collectOnce() {
  // The flag is raised after the collection has returned; setCorrected(false) makes the next list
  // request collect again.
  if (m_isCorrected) return;
  m_facade.collectPaperNameDataListWithPrinters(m_printers);
  m_isCorrected = true;
}

QList<CMPaperType> CMUnitCostSettingMediaModel::paperTypes() {
  collectOnce();
  return m_facade.fetchPaperTypes();
}

QList<CMPaperSize> CMUnitCostSettingMediaModel::rollPaperSizes() {
  collectOnce();
  return Merged(m_facade.fetchRollPapers(), m_facade.fetchRollPapersOnFile(), [](const CMPaperSize& size) {
    return size.isRollPaper() || (!size.isCutPaper() && !size.isUserPaper());
  });
}

QList<CMPaperSize> CMUnitCostSettingMediaModel::cutPaperSizes() {
  collectOnce();
  return Merged(m_facade.fetchCutPapers(), m_facade.fetchCutPapersOnFile(), [](const CMPaperSize& size) {
    return size.isCutPaper() || (!size.isRollPaper() && !size.isUserPaper());
  });
}
