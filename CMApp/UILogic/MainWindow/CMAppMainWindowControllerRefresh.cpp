// The main window's job-log refresh and the quit's wait for it.
#include <QCoreApplication>
#include <QTimer>

#include <mutex>
#include <thread>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "IClock.h"
#include "IMainFacade.h"

// Shared by the window and its refresh worker, which may outlive it. One mutex covers the
// worker's test of the quit flag together with its decision, and the quit's setting of the flag:
// a quit either waits for an answer that will end the wait, or does not wait at all.
struct CMAppMainWindowController::RefreshState {
  mutable std::mutex mutex;
  bool updating = false;
  bool waiting = false;
  bool decidedRebuild = false;
  bool workerRunning = false;
  CMProgressWindowController* progress = nullptr;
  CMAppMainWindowController* owner = nullptr;  // main thread only
  std::function<void()> decisionHook;
};

std::shared_ptr<CMAppMainWindowController::RefreshState> CMAppMainWindowController::NewRefreshState(
    CMAppMainWindowController* owner) {
  auto state = std::make_shared<RefreshState>();
  state->owner = owner;
  return state;
}

CMAppMainWindowController::~CMAppMainWindowController() { m_refresh->owner = nullptr; }

bool CMAppMainWindowController::isUpdateJobLog() const {
  std::lock_guard lock(m_refresh->mutex);
  return m_refresh->updating;
}

void CMAppMainWindowController::setUpdateJobLog(bool on) {
  std::lock_guard lock(m_refresh->mutex);
  m_refresh->updating = on;
}

bool CMAppMainWindowController::isRefreshWorkerRunning() const {
  std::lock_guard lock(m_refresh->mutex);
  return m_refresh->workerRunning;
}

void CMAppMainWindowController::setRefreshDecisionHook(std::function<void()> hook) {
  std::lock_guard lock(m_refresh->mutex);
  m_refresh->decisionHook = std::move(hook);
}

void CMAppMainWindowController::updateJogLog() {
  {
    std::lock_guard lock(m_refresh->mutex);
    if (m_refresh->updating) return;
    m_refresh->updating = true;
    m_refresh->decidedRebuild = false;
  }
  const QString previous = m_statusBar.latestUpdateTime();
  m_statusBar.updateLatestUpdateTime(CMLocalizedString("IDS_CM030"));
  if (!m_facade.sendBnt()) {
    setUpdateJobLog(false);
    m_statusBar.updateLatestUpdateTime(previous);
    return;
  }
  std::shared_ptr<RefreshState> state = m_refresh;
  {
    std::lock_guard lock(state->mutex);
    state->workerRunning = true;
  }
  IMainFacade* facade = &m_facade;
  std::thread([state, facade] {
    const bool received = facade->receiveBnt();
    std::unique_lock lock(state->mutex);
    state->workerRunning = false;
    const bool quitWaits = state->waiting;
    if (state->decisionHook) state->decisionHook();
    if (quitWaits) {
      state->waiting = false;
      state->updating = false;
      if (state->progress) state->progress->stopModal();
      return;
    }
    state->decidedRebuild = true;
    lock.unlock();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, received] {
          if (state->owner) state->owner->updateJogLogWindow(received);
        },
        Qt::QueuedConnection);
  }).detach();
}

void CMAppMainWindowController::updateJogLogWindow(bool) {
  m_statusBar.updateLatestUpdateTime(std::nullopt);
  m_facade.updateWithLoadPrinterList(false, true, false, false, false);
  m_mainViewController.updateSpan(true);
  m_facade.updateOtherFilters();
  m_facade.setJobLogFilter();
  createJobCostListWithUpdateColumn(true, 1);
  m_facade.ALM_CountUp(QStringLiteral("ExecRefresh"));
  m_facade.updateSpanFilter();
  setUpdateJobLog(false);
}

void CMAppMainWindowController::terminateWindow() {
  bool wait = false;
  {
    std::lock_guard lock(m_refresh->mutex);
    // Nothing to wait for without a refresh, or for one whose answer is already in.
    wait = m_refresh->updating && !m_refresh->decidedRebuild;
    m_refresh->waiting = wait;
  }
  if (wait) {
    // The manager's lists change under a waiting window's worker: no error check meanwhile.
    pauseErrorCheck();
    CMProgressWindowController progress(CMLocalizedString("ID_CLOSE_WAIT_MSG"), true, m_clock);
    progress.setCancelButtonHidden(true);
    m_windows->showProgressWindow(progress);
    const auto session = progress.beginModalSession();
    {
      std::lock_guard lock(m_refresh->mutex);
      if (m_refresh->waiting)
        m_refresh->progress = &progress;
      else
        progress.stopModal();  // the answer came while the window opened
    }
    // The limit is measured on the window's clock; the check wakes a few times a second.
    const auto deadline = m_clock.steadyNow() + m_quitWaitLimit;
    QTimer limit;
    limit.setInterval(std::chrono::milliseconds(200));
    connect(&limit, &QTimer::timeout, &progress, [&] {
      if (m_clock.steadyNow() >= deadline) progress.abortModal();
    });
    limit.start();
    progress.runModalLoopSession(session);
    limit.stop();
    {
      std::lock_guard lock(m_refresh->mutex);
      m_refresh->progress = nullptr;
      m_refresh->waiting = false;
    }
    progress.endModalSession(session);
    resumeErrorCheck();
  }
  emit terminateReady();
}
