// What the job property window asks of the manager and the core: the display formatting of the
// core's amounts, paper sizes, names and states, and the totals of the chosen jobs. Names and
// meanings as CCostCalculateManager and CCostTotal give them (amount texts are digits, scaled
// and with their point left out). The application passes JobPropertyFacadeAdapter, tests a fake.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct tagPROPERTY_VIEW_DATA_SET_t;

class IJobPropertyFacade {
 public:
  // The paper units of the configuration.
  enum PaperUnit { kWidth = 930, kLength = 130, kArea = 470 };

  virtual ~IJobPropertyFacade() = default;
  virtual QString CalcViewCost(const QString& digits) const = 0;
  virtual QString CalcViewUnitArea(const QString& digits) const = 0;
  virtual QString CalcViewUnitLength(const QString& digits, PaperUnit unit) const = 0;
  virtual QString CalcViewInk(const QString& digits) const = 0;
  virtual QString GetDelimitCString(const QString& text, bool hasDecimals, bool useThousands, int decimals) const = 0;
  // The nominal size of a paper-size id in thousandths of the configured width and length units.
  virtual bool GetPaperSizeFromID(const QString& id, double* width, double* height) const = 0;
  // Of the cost-data limits for paper width (2) and length (3).
  virtual int GetMagnifyFactor(int limitIndex) const = 0;
  virtual QString GetCapsPaperTypeName(const QString& printerId, const QString& mediaType) const = 0;
  virtual QString GetPrinterResult(const QString& state) const = 0;
  virtual QString GetDateCString(const QString& text, const QString& separator) const = 0;
  virtual QString GetInkName(const QString& key) const = 0;
  virtual QString GetCurrencyWrap() const = 0;
  // The unit text of a paper unit (result context).
  virtual QString GetUnitString(PaperUnit unit) const = 0;
  // The detail table's column captions, by position.
  virtual QStringList CostUsedResultHeaders() const = 0;
  virtual int CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* data) = 0;
  virtual void ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data) = 0;
  virtual QString DecimalMark() const = 0;
};
