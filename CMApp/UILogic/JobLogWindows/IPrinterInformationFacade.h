// The facade calls of the consumption and acquisition-status windows, under
// CMCostCalculateManager's and CCostCalculateManager's names. The application passes
// PrinterInformationFacadeAdapter, tests a recording fake.
#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>

#include "CMProgressWindowController.h"

class IPrinterInformationFacade : public CMProgressWindowDelegate {
 public:
  virtual void progressNormaling() = 0;
  virtual int collectPrinterUsedList(const QString& printerId, const QString& connectName, const QString& connectType,
                                     uint32_t locationId, int nicIndex) = 0;
  virtual QVariantList printerUsedInfos() const = 0;
  virtual bool collectPrinterInfoConfDataList() = 0;
  virtual QVariantList printerInfoConfDataList() const = 0;
  virtual QString convertDateString(const QString& date, const QString& separator) const = 0;
  // The core keeps it as the time the user confirmed the acquisition errors.
  virtual void SetTime(long time) = 0;
  virtual QString DecimalMark() const = 0;
};

class PrinterInformationFacadeAdapter final : public IPrinterInformationFacade {
 public:
  void progressNormaling() override;
  int collectPrinterUsedList(const QString& printerId, const QString& connectName, const QString& connectType,
                             uint32_t locationId, int nicIndex) override;
  QVariantList printerUsedInfos() const override;
  bool collectPrinterInfoConfDataList() override;
  QVariantList printerInfoConfDataList() const override;
  QString convertDateString(const QString& date, const QString& separator) const override;
  void SetTime(long time) override;
  QString DecimalMark() const override;
  void progressDidCancel() override;
};
