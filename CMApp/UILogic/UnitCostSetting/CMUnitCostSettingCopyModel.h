// One registered printer of the unit-cost copy sheet: its id, its name and whether it is a target.
#pragma once

#include <QList>
#include <QString>

#include "CMPrinter.h"

class IUnitCostFacade;

class CMUnitCostSettingCopyModel {
 public:
  CMUnitCostSettingCopyModel() = default;
  explicit CMUnitCostSettingCopyModel(const CMPrinter& printer)
      : m_printerId(printer.identifier()), m_printerName(printer.name()) {}

  const QString& printerId() const { return m_printerId; }
  const QString& printerName() const { return m_printerName; }
  bool onoff() const { return m_onoff; }
  void setOnoff(bool onoff) { m_onoff = onoff; }

  // Copies this printer's chosen kinds of unit costs to the targets (in their order) through the
  // facade; the core's answer is not reported.
  void copyUnitCostPrinter(IUnitCostFacade& facade, const QList<CMUnitCostSettingCopyModel>& targets, bool inkCopy,
                           bool paperCopy, bool otherCopy) const;

 private:
  QString m_printerId, m_printerName;
  bool m_onoff = false;
};
