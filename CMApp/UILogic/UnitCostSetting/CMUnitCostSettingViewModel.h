// What the unit-cost window asks of every tab's data: its label and description, whether it holds
// edits not yet committed, the printers being edited, collecting and committing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "CMPrinter.h"

class IUnitCostFacade;

class CMUnitCostSettingViewModel {
 public:
  explicit CMUnitCostSettingViewModel(IUnitCostFacade& facade);
  virtual ~CMUnitCostSettingViewModel() = default;
  CMUnitCostSettingViewModel(const CMUnitCostSettingViewModel&) = delete;
  CMUnitCostSettingViewModel& operator=(const CMUnitCostSettingViewModel&) = delete;

  const QString& label() const { return m_label; }
  const QString& description() const { return m_description; }
  bool isChange() const { return m_isChange; }
  void setIsChange(bool changed) { m_isChange = changed; }
  const QList<CMPrinter>& printerList() const { return m_printerList; }
  void setPrinterList(const QList<CMPrinter>& printers) { m_printerList = printers; }
  // The identifiers of printerList, in its order.
  QStringList printerIds() const;

  // Rebuilds the rows from the working copy; with `collect`, first collects the printers' prices
  // into it. Clears isChange.
  virtual void resetAndCollectData(bool collect) = 0;
  // Hands the tab's edits to the printers. Clears isChange.
  virtual void commit() = 0;

 protected:
  IUnitCostFacade& m_facade;
  QString m_label;

 private:
  QString m_description;
  bool m_isChange = false;
  QList<CMPrinter> m_printerList;
};
