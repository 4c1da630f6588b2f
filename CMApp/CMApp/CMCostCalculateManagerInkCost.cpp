// The ink tab's side of the facade: its rows as models, in-table edits and the inks' icons.
#include <QColor>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <mutex>

#include "CLogManager.h"
#include "CMCostCalculateManager.h"
#include "CTypeUtils.h"
#include "ConfigManager.h"
#include "QtText.h"

namespace {
// The price text of an ink whose fix flag is off. Display and edit both take it from here, since
// updateInkDispDataByEdit recognises an untouched cell by comparing with this same string.
CString UnsetText() { return CConfigManager::GetResourceString("ID_NONE_SETTING_STR"); }
}  // namespace

void CMCostCalculateManager::collectInkCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  std::vector<CString> ids;
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  m_manager->CollectInkCostSettingDataList(ids);
}

bool CMCostCalculateManager::collectInkCostSettingDataHeader() { return m_manager->CollectInkCostSettingDataHeader(); }

QList<CMUnitCostSettingInkModel> CMCostCalculateManager::fetchInkCostSettingDataList() {
  QList<CMUnitCostSettingInkModel> models;
  for (const tagINK_COSTSETTING_FOR_DISP_t& row : m_manager->InkDispList()) {
    CMUnitCostSettingInkModel model;
    model.setListID(row.listID);
    model.setColorID(ToQString(row.colorID));
    // Reads the colour ID back from the model, so setColorID has to come first.
    model.setImage(getIconImage(model.colorID()));
    model.setName(ToQString(CCostCalculateManager::GetInkName(row.inkName)));
    if (!row.capacity.IsEmpty()) model.setCapacity(ToQString(row.capacity));
    // Three price states: fix off shows the placeholder, fix on with no stored cost shows a blank
    // cell, and otherwise the stored cost is converted for viewing and formatted.
    if (!row.fix)
      model.setUnitCost(ToQString(UnsetText()));
    else if (row.unitCost.IsEmpty())
      model.setUnitCost(QString(""));
    else
      model.setUnitCost(
          ToQString(m_manager->GetDelimitCString(m_manager->CalcViewCost(row.unitCost, true), true, false, 3)));
    model.setUsed(row.used);
    model.setFix(row.fix);
    models.append(model);
  }
  return models;
}

// Type 2 edits the capacity and type 3 the unit price. Every row with the given listId is changed;
// an unknown listId changes nothing and is not logged.
void CMCostCalculateManager::updateInkDispDataByEdit(int listId, int type, const CString& text) {
  if (type != 2 && type != 3) {
    CString message;
    message.Format("illegal selSub received. [%d]", type);
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 8, 'e', "", "", message);
    return;
  }
  // Without this return, the placeholder itself would go through CalcSaveCost and the row would be
  // marked as priced.
  if (type == 3 && text.str() == UnsetText().str()) return;
  for (tagINK_COSTSETTING_FOR_DISP_t& row : m_manager->InkDispList()) {
    if (row.listID != listId) continue;
    if (type == 3) {
      row.unitCost = m_manager->CalcSaveCost(text);
      row.editedPrice = true;
      // From now on fetchInkCostSettingDataList shows the row's cost instead of the placeholder.
      row.fix = true;
    } else {
      row.capacity = text;
      row.editedCapacity = true;
    }
  }
}

int CMCostCalculateManager::getIconKindFromInkId(const QString& inkCode) const {
  return m_manager->GetIconKindFromInkId(ToCString(inkCode));
}

// The icons' resource object sits in a static library; it is registered on first use.
static void RegisterInkIcons() { Q_INIT_RESOURCE(inkicons); }

QImage CMCostCalculateManager::getIconImage(const QString& inkCode) const {
  static std::once_flag registered;
  // Must run before the ":/icons/" path below is opened; concurrent first callers wait until
  // registration is done.
  std::call_once(registered, RegisterInkIcons);
  const char* icon = m_manager->GetInkIconID(static_cast<unsigned>(getIconKindFromInkId(inkCode)));
  // An ink without an icon gives a null QImage, as does a path that cannot be loaded.
  if (!icon) return {};
  return QImage(QStringLiteral(":/icons/%1.png").arg(QString::fromUtf8(icon)));
}

QImage CMCostCalculateManager::colorImage(const QColor& colour) {
  QImage image(32, 32, QImage::Format_ARGB32);
  // A QImage made from a size alone has uninitialised pixels, so the fill must cover it.
  image.fill(colour);
  return image;
}
