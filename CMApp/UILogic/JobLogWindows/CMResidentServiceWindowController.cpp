/*
 * Shows whether the service runs and carries out Start and Stop, with refreshWindow as the one
 * place where the shown state changes. A slow timer calls it for changes made elsewhere. For the
 * window's own commands, WatchCompletions listens on the descriptors the service returns,
 * CommandTookEffect refreshes when one fires, and the m_settle timer keeps looking briefly if the
 * expected state is not there yet. Closing the window or destroying the object ends the waiting
 * through DropCompletions.
 */
#include "CMResidentServiceWindowController.h"

#include <unistd.h>

#include <QSocketNotifier>

#include "CMLocalizedString.h"
#include "CMWindowLog.h"
#include "IAlerts.h"
#include "IResidentServiceControl.h"

namespace {

// 25 looks 20 ms apart bound the extra waiting to about half a second; after that the 2-second
// timer alone picks up a late change.
constexpr int kSettleIntervalMs = 20, kSettleLooks = 25;

}  // namespace

CMResidentServiceWindowController::CMResidentServiceWindowController(IResidentServiceControl& service, IAlerts& alerts,
                                                                     QObject* parent)
    : QObject(parent), m_service(service), m_alerts(alerts) {
  m_timerForMonitoringRunning.setInterval(2000);
  connect(&m_timerForMonitoringRunning, &QTimer::timeout, this, &CMResidentServiceWindowController::refreshWindow);
  m_settle.setInterval(kSettleIntervalMs);
  connect(&m_settle, &QTimer::timeout, this, [this] {
    // The refresh must come first because it updates m_running, which the next line compares.
    refreshWindow();
    if (m_running == m_expectRunning || ++m_settleLooks >= kSettleLooks) m_settle.stop();
  });
}

// The notifiers are children of this object and would be deleted anyway, but their descriptors
// would stay open without this call.
CMResidentServiceWindowController::~CMResidentServiceWindowController() { DropCompletions(); }

void CMResidentServiceWindowController::windowDidLoad() {
  windowTitle = m_service.GetResourceString("IDD_SERVICE_CONTROL_CAPTION");
  startButtonTitle = m_service.GetResourceString("IDC_START_SERVICE");
  stopButtonTitle = m_service.GetResourceString("IDC_STOP_SERVICE");
  closeButtonTitle = m_service.GetResourceString("IDD_SERVICE_CONTROL_IDOK");
  statusDescription = m_service.GetResourceString("IDC_SERVICE_LABEL_RUN");
  refreshWindow();
  startMonitoringRunning();
}

void CMResidentServiceWindowController::refreshWindow() {
  // One query feeds both m_running and the buttons, so the label, the buttons and the settle check
  // agree.
  const bool running = m_running = m_service.serviceIsAlreadyRunning();
  statusDescription = m_service.GetResourceString(running ? "IDC_SERVICE_LABEL_RUN" : "IDC_SERVICE_LABEL_STOP");
  startServiceButtonEnabled = !running;
  stopServiceButtonEnabled = running;
  emit changed();
}

void CMResidentServiceWindowController::startMonitoringRunning() { m_timerForMonitoringRunning.start(); }
void CMResidentServiceWindowController::stopMonitoringRunning() { m_timerForMonitoringRunning.stop(); }

void CMResidentServiceWindowController::startService() {
  WatchCompletions(m_service.startService(), true);
  refreshWindow();
}

void CMResidentServiceWindowController::stopService() {
  const long answer = m_alerts.CMCriticalAlertYesNo(CMLocalizedString("IDS_MSG_CM025"));
  // 1000 goes ahead with the stop and 1001 leaves the service alone; another answer is only
  // logged.
  if (answer == 1000) {
    WatchCompletions(m_service.stopService(), false);
    refreshWindow();
  } else if (answer != 1001) {
    CMWindowLog::error(QStringLiteral("unexpected case."), 4);
  }
}

int CMResidentServiceWindowController::windowWillClose() {
  stopMonitoringRunning();
  DropCompletions();
  return 0;
}

void CMResidentServiceWindowController::WatchCompletions(const std::vector<int>& completions, bool running) {
  // One expectation is shared by all pending commands, and the latest wins: after Start and then a
  // quick Stop, the Start's descriptor is also checked against "not running".
  m_expectRunning = running;
  // A settle run left from an earlier command would now test against the new expectation, so it
  // ends here. Earlier notifiers stay in place. An empty list adds none, and the caller's own
  // refresh then shows the state.
  m_settle.stop();
  for (int fd : completions) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_completions.append(notifier);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
      // Leaving the list first keeps DropCompletions from closing this descriptor again and lets
      // CommandTookEffect see only the commands still pending.
      m_completions.removeOne(notifier);
      // Watching has to end before the close, since the system may give the same descriptor number
      // to something else.
      notifier->setEnabled(false);
      close(static_cast<int>(notifier->socket()));
      // The notifier is still emitting its signal here, so it can't be deleted directly.
      notifier->deleteLater();
      CommandTookEffect();
    });
  }
}

void CMResidentServiceWindowController::CommandTookEffect() {
  refreshWindow();
  // While other descriptors are pending, the last one to fire decides whether settling is needed.
  if (!m_completions.isEmpty() || m_running == m_expectRunning) return;
  m_settleLooks = 0;
  m_settle.start();
}

void CMResidentServiceWindowController::DropCompletions() {
  m_settle.stop();
  for (QSocketNotifier* notifier : std::as_const(m_completions)) {
    notifier->setEnabled(false);
    close(static_cast<int>(notifier->socket()));
    delete notifier;
  }
  m_completions.clear();
}
