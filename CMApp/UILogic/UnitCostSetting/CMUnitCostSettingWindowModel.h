// The unit-cost window's data: the printers being edited, one data object per tab, the window's
// texts, and the commit, import and export of the three tabs together.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "CMPrinter.h"
#include "CMUnitCostSettingInkViewModel.h"
#include "CMUnitCostSettingMediaViewModel.h"
#include "CMUnitCostSettingOtherViewModel.h"

class IConfig;

class CMUnitCostSettingWindowModel {
 public:
  // Printers as the opener hands them over: maps with "PrinterId" and "PrinterName".
  CMUnitCostSettingWindowModel(IUnitCostFacade& facade, const IConfig& config, const QVariantList& printers);
  CMUnitCostSettingWindowModel(IUnitCostFacade& facade, const IConfig& config, const QList<CMPrinter>& printers);

  const QList<CMPrinter>& printerList() const { return m_printerList; }
  CMUnitCostSettingInkViewModel& inkModel() { return m_inkModel; }
  CMUnitCostSettingMediaViewModel& paperModel() { return m_paperModel; }
  CMUnitCostSettingOtherViewModel& otherModel() { return m_otherModel; }

  const QString& title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  const QString& description() const { return m_description; }
  const QString& printerInfoButtonTitle() const { return m_printerInfoButtonTitle; }
  const QString& importButtonTitle() const { return m_importButtonTitle; }
  const QString& exportButtonTitle() const { return m_exportButtonTitle; }
  const QString& unitCostCopyButtonTitle() const { return m_unitCostCopyButtonTitle; }
  const QString& cancelButtonTitle() const { return m_cancelButtonTitle; }
  const QString& okButtonTitle() const { return m_okButtonTitle; }

  // Ink, media, other, in this order.
  void commit();
  // 0 on success.
  int importUnitCost(const QString& path);
  // Commits the tabs and collects them again, then writes the file; 0 on success.
  int exportUnitCost(const QString& path);

 private:
  IUnitCostFacade& m_facade;
  QList<CMPrinter> m_printerList;
  CMUnitCostSettingInkViewModel m_inkModel;
  CMUnitCostSettingMediaViewModel m_paperModel;
  CMUnitCostSettingOtherViewModel m_otherModel;
  QString m_title, m_description, m_printerInfoButtonTitle, m_importButtonTitle, m_exportButtonTitle,
      m_unitCostCopyButtonTitle, m_cancelButtonTitle, m_okButtonTitle;
};
