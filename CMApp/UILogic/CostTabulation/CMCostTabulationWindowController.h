// The cost tabulation window's behaviour over the filter base (filter kind 1): a run over the
// checked filters on a worker under a progress window, its alerts, the CSV export of the result
// and the list of missing unit prices. The window ends through closed(0).
//
// The progress functions the core calls on its worker reach the last tabulation window and the
// running progress window through weak references: after either is gone they do nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "CMCostTabulationWindowModel.h"
#include "CMJobLogFilteringWindowControllerBase.h"
#include "CMProgressWindowController.h"
#include "IClock.h"

class IAlerts;
class IFileDialogs;
class IMainFacade;
class CMUnspecifiedUnitCostWindowController;

// n of m jobs done as a whole percentage, truncated, 0 to 100; 0 while the maximum is 0.
int CMTabulationProgressPercent(int32_t done, int32_t maximum);
// The core's progress callbacks of a tabulation.
void PrgressForwardGlobal(int n);
void SetPrgressMaxGlobal(int n);

class CMCostTabulationWindowController : public CMJobLogFilteringWindowControllerBase {
  Q_OBJECT
 public:
  using Totals = CMCostTabulationWindowModel::Totals;
  // Shows the window of a progress session that is about to begin.
  using ProgressPresenter = std::function<void(CMProgressWindowController&)>;
  // Makes and shows a new missing-prices window (key and in front); null when none can be made.
  using UnspecifiedWindowOpener = std::function<CMUnspecifiedUnitCostWindowController*()>;

  CMCostTabulationWindowController(IFilterSettings& settings, IMainFacade& costCalculateManager, IAlerts& alerts,
                                   IFileDialogs& files, const IClock& clock = SystemClock::shared(),
                                   QObject* parent = nullptr);
  ~CMCostTabulationWindowController() override;

  void setProgressPresenter(ProgressPresenter presenter) { m_presentProgress = std::move(presenter); }
  void setUnspecifiedWindowOpener(UnspecifiedWindowOpener opener) { m_openUnspecified = std::move(opener); }

  void windowDidLoad() { setup(); }
  // Texts, then the base's lists.
  void setup();

  // ---- actions ----
  void tabulate();
  void exportResults();
  void showUnspecifiedUnitCost();
  void closeWindow();

  // One run with `model` under the progress window; true when the filters select nothing (no
  // run then) or the run succeeded.
  bool tabulate(CMCostTabulationWindowModel& model, Totals* costData, bool fetch,
                std::optional<QStringList>* failedPrinters, bool useLocalizedFields);

  CMCostTabulationWindowModel& model() { return m_model; }
  int32_t maxProgressValue() const { return m_maxProgressValue.load(); }
  void setMaxProgressValue(int32_t value) { m_maxProgressValue.store(value); }

  static CMUnspecifiedUnitCostWindowController* unspecifiedUnitCostWindowController();
  static void setUnspecifiedUnitCostWindowController(CMUnspecifiedUnitCostWindowController* controller);

  QString tabulationResults, exportButtonTitle, unspecifiedUnitCostButtonTitle, tabulationButtonTitle,
      closeButtonTitle;

 signals:
  // The result field shows this text, its insertion point at the end.
  void tabulateDidEndMessage(const QString& text);
  void closed(int code);

 private:
  class CancelDelegate final : public CMProgressWindowDelegate {
   public:
    explicit CancelDelegate(IMainFacade& facade) : m_facade(facade) {}
    void progressDidCancel() override;

   private:
    IMainFacade& m_facade;
  };
  bool FiltersSelectSomething(int otherFilterType) const;

  IMainFacade& m_costCalculateManager;
  IAlerts& m_alerts;
  IFileDialogs& m_files;
  const IClock& m_clock;
  CancelDelegate m_cancelDelegate;
  CMCostTabulationWindowModel m_model;
  std::atomic<int32_t> m_maxProgressValue{0};
  ProgressPresenter m_presentProgress;
  UnspecifiedWindowOpener m_openUnspecified;
};
