// The cost tabulation behind the tabulation window: the filters of a run, the totals and flags of
// the last run, the unit prices it found missing, and the CSV export of its result. The run's
// totals object is kept until the next run or the model's end (the export and the list of missing
// prices read it). Each property announces a change of its value; a stored result announces the
// totals first and "isTabulated" last, on the thread that stored it (a tabulation's worker).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>

#include "CostCalculateManager.h"

class CCostTotal;

class CMCostTabulationModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(int filterType READ filterType WRITE setFilterType NOTIFY filterTypeChanged)
  Q_PROPERTY(bool isTabulated READ isTabulated NOTIFY isTabulatedChanged)
  Q_PROPERTY(quint64 totalCost READ totalCost NOTIFY totalCostChanged)
  Q_PROPERTY(quint64 targetJobCount READ targetJobCount NOTIFY targetJobCountChanged)
  Q_PROPERTY(quint64 inkCost READ inkCost NOTIFY inkCostChanged)
  Q_PROPERTY(quint64 inkUsed READ inkUsed NOTIFY inkUsedChanged)
  Q_PROPERTY(quint64 paperCost READ paperCost NOTIFY paperCostChanged)
  Q_PROPERTY(quint64 paperUsed READ paperUsed NOTIFY paperUsedChanged)
  Q_PROPERTY(quint64 otherCost READ otherCost NOTIFY otherCostChanged)
  Q_PROPERTY(bool maskInkCost READ maskInkCost NOTIFY maskInkCostChanged)
  Q_PROPERTY(bool maskPaperCost READ maskPaperCost NOTIFY maskPaperCostChanged)
  Q_PROPERTY(bool costPaperOverflow READ costPaperOverflow NOTIFY costPaperOverflowChanged)
  Q_PROPERTY(bool costInkOverflow READ costInkOverflow NOTIFY costInkOverflowChanged)
  Q_PROPERTY(bool costAllOverflow READ costAllOverflow NOTIFY costAllOverflowChanged)
  Q_PROPERTY(QVariantList unspecifiedUnitCosts READ unspecifiedUnitCosts NOTIFY unspecifiedUnitCostsChanged)

 public:
  using Totals = CCostCalculateManager::CostTotalData;

  explicit CMCostTabulationModel(QObject* parent = nullptr);
  ~CMCostTabulationModel() override;

  // Copies the filters (a null list keeps the one held) and clears the result.
  void setPrinters(const BasicFilterList* printers, const SpanFilterList* spans, const BasicFilterList* sections,
                   const BasicFilterList* accountId2s, const BasicFilterList* owners, int filterType);
  // The number of job logs the filters select.
  int getFetchCount() const;
  // A run over the filtered job logs (after a fetch from the printers when asked) into `totals`
  // and the model; `failedPrinters` (when given) gets the printers whose fetch failed, none when
  // all answered. Localized fields let the core record the priced jobs for the export. True when
  // the run succeeded.
  bool tabulate(Totals* totals, bool fetch, std::optional<QStringList>* failedPrinters, bool useLocalizedFields);
  void clearTabulationResult();
  // Stores every value, then announces the changed ones, "isTabulated" last.
  void setCostTotalData(const Totals* totals, std::optional<QVariantList> unspecifiedUnitCosts, bool isTabulated);
  // Dictionaries "printerName", "type", "detail" of the last run's missing prices, ordered by
  // printer name, printer id, inks before papers.
  QVariantList fetchUnspecifiedUnitCosts() const;
  // The result and the run's priced jobs as a CSV file; false before a run or when the core fails.
  bool exportPath(const QString& path) const;

  int filterType() const { return m_filterType; }
  void setFilterType(int type);
  bool isTabulated() const { return m_isTabulated; }
  quint64 totalCost() const { return m_totals.total; }
  quint64 targetJobCount() const { return m_totals.count; }
  quint64 inkCost() const { return m_totals.ink; }
  quint64 inkUsed() const { return m_totals.inkUsed; }
  quint64 paperCost() const { return m_totals.paper; }
  quint64 paperUsed() const { return m_totals.usedArea; }
  quint64 otherCost() const { return m_totals.other; }
  bool maskInkCost() const { return m_totals.inkMasked; }
  bool maskPaperCost() const { return m_totals.paperMasked; }
  bool costPaperOverflow() const { return m_totals.paperOverflowed; }
  bool costInkOverflow() const { return m_totals.inkOverflowed; }
  bool costAllOverflow() const { return m_totals.anyOverflowed; }
  // Empty for none; hasUnspecifiedUnitCosts tells an empty list from none (after a clear).
  QVariantList unspecifiedUnitCosts() const { return m_unspecified.value_or(QVariantList()); }
  bool hasUnspecifiedUnitCosts() const { return m_unspecified.has_value(); }

 signals:
  void filterTypeChanged();
  void filtersChanged();  // printers, spans and users
  void isTabulatedChanged();
  void totalCostChanged();
  void targetJobCountChanged();
  void inkCostChanged();
  void inkUsedChanged();
  void paperCostChanged();
  void paperUsedChanged();
  void otherCostChanged();
  void unspecifiedUnitCostsChanged();
  void costAllOverflowChanged();
  void costPaperOverflowChanged();
  void costInkOverflowChanged();
  void maskPaperCostChanged();
  void maskInkCostChanged();

 private:
  std::unique_ptr<CCostTotal> m_costTotal;
  BasicFilterList m_printerFilters, m_sectionFilters, m_accountId2Filters, m_ownerFilters;
  SpanFilterList m_spanFilters;
  int m_filterType = 0;
  bool m_isTabulated = false;
  Totals m_totals{};
  std::optional<QVariantList> m_unspecified;
};
