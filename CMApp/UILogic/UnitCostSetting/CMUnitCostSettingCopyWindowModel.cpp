/*
 * Looks up the copy sheet's texts and takes in the registered printers, both once, when it is
 * made. The list serves both as the choices for the source and as the target rows, so a position
 * in it means the same printer in either place.
 */
#include "CMUnitCostSettingCopyWindowModel.h"

#include <QVariantMap>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingCopyWindowModel::CMUnitCostSettingCopyWindowModel(IUnitCostFacade& facade)
    : description(CMLocalizedString(CMUnitCostSettingCopyWindowDescriptionKey)),
      srcPrinterTitle(CMLocalizedString(CMUnitCostSettingCopyWindowSourceKey)),
      dstPrinterTitle(CMLocalizedString(CMUnitCostSettingCopyWindowDestinationKey)),
      printerColumnTitle(CMLocalizedString(CMJobPropertyWindowPrinterKey)),
      targetItemTitle(CMLocalizedString(CMUnitCostSettingCopyWindowTargetKey)),
      targetItemInkTitle(CMLocalizedString(CMUnitCostSettingCopyWindowInksKey)),
      targetItemMediaTitle(CMLocalizedString(CMUnitCostSettingCopyWindowPapersKey)),
      targetItemOtherTitle(CMLocalizedString(CMUnitCostSettingCopyWindowOthersKey)),
      cancelButtonTitle(CMLocalizedString(CMUnitCostSettingCopyWindowCloseKey)),
      okButtonTitle(CMLocalizedString(CMUnitCostSettingCopyWindowExecuteKey)) {
  for (const QVariant& entry : facade.printerDatas()) {
    const QVariantMap printer = entry.toMap();
    // Entries keep the facade's order and start unchecked. A missing key gives an empty id or
    // name; the printer is still listed.
    m_printerList.append(CMUnitCostSettingCopyModel(
        CMPrinter(printer.value("PrinterId").toString(), printer.value("PrinterName").toString())));
  }
}
