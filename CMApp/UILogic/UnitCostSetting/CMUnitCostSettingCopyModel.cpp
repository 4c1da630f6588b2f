/*
 * Gathers the targets' ids and hands them to the facade in one call, with this printer as the
 * source.
 */
#include "CMUnitCostSettingCopyModel.h"

#include <QStringList>

#include "IUnitCostFacade.h"

void CMUnitCostSettingCopyModel::copyUnitCostPrinter(IUnitCostFacade& facade,
                                                     const QList<CMUnitCostSettingCopyModel>& targets, bool inkCopy,
                                                     bool paperCopy, bool otherCopy) const {
  QStringList ids;
  // Each given target counts, whatever its onoff; choosing them is up to the caller.
  for (const CMUnitCostSettingCopyModel& target : targets) ids << target.printerId();
  facade.copyCostDataFromPrinter(m_printerId, ids, inkCopy, paperCopy, otherCopy);
}
