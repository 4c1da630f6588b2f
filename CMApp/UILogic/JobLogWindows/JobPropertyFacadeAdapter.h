// IJobPropertyFacade over the shared CCostCalculateManager, a CCostTotal and the configuration.
#pragma once

#include <memory>

#include "IJobPropertyFacade.h"

// A declaration is enough for the unique_ptr member as long as the constructor and destructor are
// defined where the class is complete.
class CCostTotal;

// Holds no state but its CCostTotal, so adapters share one manager and one configuration. Const
// covers the adapter alone: CostUsedResultHeaders, for one, makes the shared manager collect its
// headers again.
class JobPropertyFacadeAdapter final : public IJobPropertyFacade {
 public:
  JobPropertyFacadeAdapter();
  ~JobPropertyFacadeAdapter() override;

  QString CalcViewCost(const QString& digits) const override;
  QString CalcViewUnitArea(const QString& digits) const override;
  QString CalcViewUnitLength(const QString& digits, PaperUnit unit) const override;
  QString CalcViewInk(const QString& digits) const override;
  QString GetDelimitCString(const QString& text, bool hasDecimals, bool useThousands, int decimals) const override;
  bool GetPaperSizeFromID(const QString& id, double* width, double* height) const override;
  int GetMagnifyFactor(int limitIndex) const override;
  QString GetCapsPaperTypeName(const QString& printerId, const QString& mediaType) const override;
  QString GetPrinterResult(const QString& state) const override;
  QString GetDateCString(const QString& text, const QString& separator) const override;
  QString GetInkName(const QString& key) const override;
  QString GetCurrencyWrap() const override;
  QString GetUnitString(PaperUnit unit) const override;
  QStringList CostUsedResultHeaders() const override;
  int CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* data) override;
  void ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data) override;
  QString DecimalMark() const override;

 private:
  // Made in the constructor and never replaced, so the methods use it without a null test.
  std::unique_ptr<CCostTotal> m_total;
};
