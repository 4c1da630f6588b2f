// The tabulation window's model: one CMCostTabulationModel, its result as the text the window
// shows, whether an export is possible, and its list of missing unit prices. The model announces
// a run's result on the run's worker; the updates here run on this object's thread, the worker
// waiting until they are done (on this thread itself they run at once).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "CMCostTabulationModel.h"

class CMCostTabulationWindowModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString result READ result NOTIFY resultChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
  Q_PROPERTY(QVariantList unspecifiedUnitCosts READ unspecifiedUnitCosts NOTIFY unspecifiedUnitCostsChanged)

 public:
  using Totals = CMCostTabulationModel::Totals;

  explicit CMCostTabulationWindowModel(QObject* parent = nullptr);

  void setPrinters(const BasicFilterList* printers, const SpanFilterList* spans, const BasicFilterList* sections,
                   const BasicFilterList* accontId2, const BasicFilterList* owners, int filterType);
  int getFetchCount() const { return m_model.getFetchCount(); }
  bool tabulate(Totals* totals, bool fetch, std::optional<QStringList>* failedPrinters, bool useLocalizedFields) {
    return m_model.tabulate(totals, fetch, failedPrinters, useLocalizedFields);
  }
  void clearTabulationResult() { m_model.clearTabulationResult(); }
  // False while no export is possible, else the model's export.
  bool exportPath(const QString& path) const;

  const QString& result() const { return m_result; }
  bool canExport() const { return m_canExport; }
  const QVariantList& unspecifiedUnitCosts() const { return m_unspecifiedUnitCosts; }
  CMCostTabulationModel& tabulationModel() { return m_model; }

  void updateCanExport();
  void updateUnspecifiedUnitCosts();
  void updateResult();

 signals:
  void resultChanged(const QString& result);
  void canExportChanged();
  void unspecifiedUnitCostsChanged();

 private:
  // Runs `update` on this object's thread and waits for it.
  template <typename Update>
  void OnOwnThread(Update update);

  CMCostTabulationModel m_model;
  QString m_result;
  bool m_canExport = false;
  QVariantList m_unspecifiedUnitCosts;
};
