// The facade's unit-cost file export and import and the stored files rewritten at quit.
#include "CLogManager.h"
#include "CMCostCalculateManager.h"
#include "CTypeUtils.h"
#include "QtText.h"

namespace {

// The caller passes its own __LINE__, because taken in here it would name this helper's line in
// every entry.
void LogFacade(unsigned line, int code, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, 'e', "", "", message);
}

}  // namespace

int CMCostCalculateManager::unitCostExport(const QVariantList& printers, const QString& path) {
  CTypeUtils::PrinterList list;
  CTypeUtils::ArrayToPrinterList(printers, &list);
  return m_manager->UnitCostExport(list, ToCString(path));
}

// An empty path is logged and answered with -1 before the printers are converted or the manager is
// called. Otherwise the result is the manager's own.
int CMCostCalculateManager::unitCostImport(const QList<CMPrinter>& printers, const QString& path) {
  if (path.isEmpty()) {
    LogFacade(__LINE__, 8, "invalid parameter.");
    return -1;
  }
  std::vector<CString> ids;
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  return m_manager->UnitCostImport(ids, ToCString(path));
}

// Exports all managed printers. A negative result counts as failure and is only logged, as the
// method returns nothing to its caller.
void CMCostCalculateManager::updateDefaultCostFile() {
  if (m_manager->UnitCostExport(m_manager->ManagedPrinters(), "") < 0) LogFacade(__LINE__, 3, "Update Cost File Failed.");
}

// Failure is handled as in updateDefaultCostFile: logged, not reported.
void CMCostCalculateManager::updateDefaultCapsFile() {
  if (m_manager->CapsExport(m_manager->ManagedPrinters()) < 0) LogFacade(__LINE__, 3, "Update Caps File Failed.");
}
