// The lists the media sheet offers for the printers being edited: their media types and the roll
// and cut sizes. The facade's paper name lists are collected once; the lists are read anew on
// every call.
#pragma once

#include <QList>

#include "CMPaperSize.h"
#include "CMPaperType.h"
#include "CMPrinter.h"

class IUnitCostFacade;

class CMUnitCostSettingMediaModel {
 public:
  CMUnitCostSettingMediaModel(IUnitCostFacade& facade, const QList<CMPrinter>& printers);

  const QList<CMPrinter>& printers() const { return m_printers; }
  bool isCorrected() const { return m_isCorrected; }
  // The lists were collected again (the sheet's printer refresh).
  void setCorrected(bool corrected) { m_isCorrected = corrected; }
  void collectOnce();
  QList<CMPaperType> paperTypes();
  // Roll sizes: roll sizes and the ones without a kind (the general-purpose size and sizes outside
  // the paper-size table), never a user-defined one; a size also on file once, as the file's
  // object; sorted by identifier. Cut sizes alike with the cut lists.
  QList<CMPaperSize> rollPaperSizes();
  QList<CMPaperSize> cutPaperSizes();

 private:
  IUnitCostFacade& m_facade;
  QList<CMPrinter> m_printers;
  bool m_isCorrected = false;
};
