/*
 * Turns the opener's printers into one CMPrinter list, gives that list to the ink, media and other
 * tab models, and loads the window's texts once at construction. Commit and export walk the three
 * models in that same order, while import goes straight to the facade. Import and export return
 * the facade's result unchanged.
 */
#include "CMUnitCostSettingWindowModel.h"

#include <QVariantMap>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

namespace {
// Used both to read the opener's maps and to write the maps for export, so the two directions must
// keep the same spelling.
constexpr char kPrinterIdKey[] = "PrinterId";
constexpr char kPrinterNameKey[] = "PrinterName";

// Keeps order and duplicates. An entry that lacks a key is not dropped: it becomes a printer with
// an empty string in that place.
QList<CMPrinter> PrintersOf(const QVariantList& printers) {
  QList<CMPrinter> list;
  for (const QVariant& entry : printers) {
    const QVariantMap map = entry.toMap();
    list << CMPrinter(map.value(kPrinterIdKey).toString(), map.value(kPrinterNameKey).toString());
  }
  return list;
}
}  // namespace

CMUnitCostSettingWindowModel::CMUnitCostSettingWindowModel(IUnitCostFacade& facade, const IConfig& config,
                                                           const QVariantList& printers)
    : CMUnitCostSettingWindowModel(facade, config, PrintersOf(printers)) {}

CMUnitCostSettingWindowModel::CMUnitCostSettingWindowModel(IUnitCostFacade& facade, const IConfig& config,
                                                           const QList<CMPrinter>& printers)
    : m_facade(facade),
      m_printerList(printers),
      m_inkModel(facade, config),
      m_paperModel(facade, config),
      m_otherModel(facade, config),
      m_title(CMLocalizedString(CMUnitCostSettingWindowTitleKey)),
      m_description(CMLocalizedString(CMUnitCostSettingWindowDescriptionKey)),
      m_printerInfoButtonTitle(CMLocalizedString(CMUnitCostSettingWindowFetchPrinterInfoKey)),
      m_importButtonTitle(CMLocalizedString(CMUnitCostSettingWindowImportKey)),
      m_exportButtonTitle(CMLocalizedString(CMUnitCostSettingWindowExportKey)),
      m_unitCostCopyButtonTitle(CMLocalizedString(CMUnitCostSettingWindowCopyKey)),
      m_cancelButtonTitle(CMLocalizedString(CMUnitCostSettingWindowCancelKey)),
      m_okButtonTitle(CMLocalizedString(CMUnitCostSettingWindowOKKey)) {
  // The tabs get the list that import and export also use, so every command works on the same
  // printers.
  m_inkModel.setPrinterList(m_printerList);
  m_paperModel.setPrinterList(m_printerList);
  m_otherModel.setPrinterList(m_printerList);
}

void CMUnitCostSettingWindowModel::commit() {
  m_inkModel.commit();
  m_paperModel.commit();
  m_otherModel.commit();
}

int CMUnitCostSettingWindowModel::importUnitCost(const QString& path) { return m_facade.unitCostImport(m_printerList, path); }

int CMUnitCostSettingWindowModel::exportUnitCost(const QString& path) {
  // The facade's export takes maps where its import takes CMPrinter, so the list is rebuilt here
  // under the opener's keys.
  QVariantList printers;
  for (const CMPrinter& printer : m_printerList)
    printers << QVariantMap{{kPrinterNameKey, printer.name()}, {kPrinterIdKey, printer.identifier()}};
  // Edits are committed before the tabs are collected again, and the file is written last. A
  // failing export does not undo the commit.
  commit();
  m_inkModel.resetAndCollectData(true);
  m_paperModel.resetAndCollectData(true);
  m_otherModel.resetAndCollectData(true);
  return m_facade.unitCostExport(printers, path);
}
