// The unit-cost copy sheet's view model: every registered printer as a row, and the sheet's texts.
#pragma once

#include <QList>
#include <QString>

#include "CMUnitCostSettingCopyModel.h"

class IUnitCostFacade;

class CMUnitCostSettingCopyWindowModel {
 public:
  // One row per entry of the facade's printerDatas, in the printer list's order.
  explicit CMUnitCostSettingCopyWindowModel(IUnitCostFacade& facade);

  QList<CMUnitCostSettingCopyModel>& printerList() { return m_printerList; }
  const QList<CMUnitCostSettingCopyModel>& printerList() const { return m_printerList; }

  QString description, srcPrinterTitle, dstPrinterTitle, printerColumnTitle, targetItemTitle, targetItemInkTitle,
      targetItemMediaTitle, targetItemOtherTitle, cancelButtonTitle, okButtonTitle;

 private:
  QList<CMUnitCostSettingCopyModel> m_printerList;
};
