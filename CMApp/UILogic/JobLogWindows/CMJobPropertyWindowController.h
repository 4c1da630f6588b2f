// The job property window: for the chosen jobs one text of their common fields, the totals of
// their costs and the sums of their consumption, and a table of each ink's and paper's amount
// and cost. Everything is computed once, when the window loads.
#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "CostCalculateManager.h"

class IJobPropertyFacade;
struct tagPROPERTY_VIEW_DATA_SET_t;

class CMJobPropertyWindowController : public QAbstractTableModel {
  Q_OBJECT
 public:
  using JobRow = CCostCalculateManager::CJobCostListData;
  struct DetailRow {
    QString item, amountConsumed, cost;
  };

  explicit CMJobPropertyWindowController(IJobPropertyFacade& facade, QObject* parent = nullptr);

  void SetChooseList(const std::vector<std::shared_ptr<JobRow>>* rows);
  void GetChoseData(JobRow* row, unsigned index) const;
  // Empties each compared field of `combined` whose text differs from `other`'s.
  static void CheckGapData(JobRow* combined, const JobRow& other);
  // A4 sheets of an area in square centimetres, rounded up.
  static uint64_t CalcM2AsA4(uint64_t area);
  void CreateDispFormat(QString* format) const;
  void SetList(const tagPROPERTY_VIEW_DATA_SET_t& totals, const QMap<QString, QString>& paperNameList);
  QString CreateCostString(uint64_t cost, bool fixed, bool overflow) const;
  // The nominal size of a known paper-size id, in the configured units as "%.3f"; false without.
  bool GetOutputImageSize(QString* width, QString* height, const QString& paperSizeId) const;
  static bool IsPrintResultUnknown(const QString& state);

  void windowDidLoad();
  void closeWindow();
  int windowWillClose() const { return 0; }

  const QString& jobCostProperties() const { return m_jobCostProperties; }
  const std::vector<DetailRow>& detailRows() const { return m_rows; }
  QString windowTitle, jobCostConsumptionDetailsTitle, itemColumnTitle, amountConsumedColumnTitle, costColumnTitle,
      closeButtonTitle;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  // The width and height a job shows: its paper's nominal size, else its used size.
  std::pair<QString, QString> SizeOf(const JobRow& row) const;
  // An area in square centimetres in the configured unit, grouped, three decimals.
  QString AreaText(uint64_t area) const;

  IJobPropertyFacade& m_facade;
  std::vector<std::shared_ptr<JobRow>> m_ChooseListFromMain;
  QString m_jobCostProperties;
  std::vector<DetailRow> m_rows;
  QStringList m_headers;
};
