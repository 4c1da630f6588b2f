/*
 * Runs the unit-cost window: it builds the three tabs over one window model, checks them together,
 * and commits, imports, exports or copies their prices. windowDidLoad must run before the tabs are
 * used, since it creates their controllers. Actions that need finished input end the open cell
 * edit first, then check, then act. A commit is remembered until the window closes, so the opener
 * gets close code 1 even after a later cancel. The closing paths meet in Close, which cleans up
 * and releases the timer pause once.
 */
#include "CMUnitCostSettingWindowController.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QFuture>

#include <algorithm>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMNotifier.h"
#include "CMProgressWindowController.h"
#include "CheckedFormat.h"
#include "IAlerts.h"
#include "IFileDialogs.h"
#include "IUnitCostFacade.h"

namespace {
constexpr char kPrinterInfoUpdatedNotification[] = "CMPrinterInfoUpdatedNotification";
// The answer of an OK/Cancel alert that counts as consent; any other answer leaves the action
// undone.
constexpr long kAlertOK = 1000;

// The progress window's Cancel tells the core to stop the running queries.
class CancelToFacade final : public CMProgressWindowDelegate {
 public:
  explicit CancelToFacade(IUnitCostFacade& facade) : m_facade(facade) {}
  void progressDidCancel() override { m_facade.progressDidCancel(); }

 private:
  IUnitCostFacade& m_facade;
};

QString Formatted(const char* key, const std::vector<FormatArg>& args) {
  return QString::fromStdString(FormatOrLog(CMLocalizedString(key).toStdString(), args, key));
}
}  // namespace

CMUnitCostSettingWindowController::CMUnitCostSettingWindowController(IUnitCostFacade& facade, IAlerts& alerts,
                                                                     IFileDialogs& files, const IConfig& config,
                                                                     const IClock& clock, QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_alerts(alerts),
      m_files(files),
      m_config(config),
      m_clock(clock),
      m_model(std::make_unique<CMUnitCostSettingWindowModel>(facade, config, QList<CMPrinter>())) {}

CMUnitCostSettingWindowController::~CMUnitCostSettingWindowController() {
  disconnect(m_notification);
  // Releases the pause when the window is destroyed without having been closed; after
  // WindowWillClose m_paused is false, so resume is not called twice.
  if (m_paused && m_resume) m_resume();
}

void CMUnitCostSettingWindowController::setModel(std::unique_ptr<CMUnitCostSettingWindowModel> model) {
  if (model) m_model = std::move(model);
}

void CMUnitCostSettingWindowController::setTimerPause(std::function<void()> pause, std::function<void()> resume) {
  if (m_paused) return;  // the pause held stays the one released
  m_pause = std::move(pause);
  m_resume = std::move(resume);
  // A window already loaded pauses at once; before that, windowDidLoad does it.
  if (m_ink && !m_closed && m_pause) {
    m_pause();
    m_paused = true;
  }
}

// Any value other than the media or other tab gives the ink tab. The controllers exist only after
// windowDidLoad.
CMUnitCostSettingViewController& CMUnitCostSettingWindowController::tabController(int tab) {
  if (tab == kMediaTab) return *m_media;
  if (tab == kOtherTab) return *m_other;
  return *m_ink;
}

void CMUnitCostSettingWindowController::windowDidLoad() {
  // The pause is taken before the first collect, so the timer is already held while the tabs fill
  // the facade's working copy.
  if (m_pause && !m_paused) {
    m_pause();
    m_paused = true;
  }
  m_ink = std::make_unique<CMUnitCostSettingInkViewController>(m_model->inkModel(), m_facade);
  // For each tab the data is collected before setContent, which shows what the model holds at that
  // moment.
  m_model->inkModel().resetAndCollectData(true);
  m_ink->setContent();
  m_media = std::make_unique<CMUnitCostSettingMediaViewController>(m_model->paperModel(), m_facade);
  m_model->paperModel().resetAndCollectData(true);
  m_media->setContent();
  m_media->setPrinterInfoUpdater([this](const QList<CMPrinter>& printers) { return updatePrinterInfo(printers); });
  m_media->setSheetServices(m_alerts, m_config);
  m_other = std::make_unique<CMUnitCostSettingOtherViewController>(m_model->otherModel(), m_facade);
  m_model->otherModel().resetAndCollectData(true);
  m_other->setContent();

  // The title is filled once and used as it stands: a printer name is never read as a format.
  // The names one blank apart, with none after the last: a title ends where its text does.
  QStringList names;
  for (const CMPrinter& printer : m_model->printerList()) names << printer.name();
  m_model->setTitle(Formatted(CMUnitCostSettingWindowTitleKey, {names.join(QLatin1Char(' ')).toStdString()}));

  m_closeCode = 0;
  // Export is offered for a single printer; with two or more in the list exportUnitCost returns at
  // once.
  if (m_model->printerList().size() > 1) m_isEnableExport = false;
  // Needs all three tabs filled, as it looks for unset prices in their rows and selects there.
  setUpFocusLists();
  m_notification = connect(CMNotifier::shared(), &CMNotifier::notified, this, [this](const QString& name) {
    if (name == kPrinterInfoUpdatedNotification) printerInfoUpdatedNotification();
  });
}

void CMUnitCostSettingWindowController::selectTab(int tab) {
  m_selectedTab = std::clamp(tab, static_cast<int>(kInkTab), static_cast<int>(kOtherTab));
  emit selectedTabChanged(m_selectedTab);
}

// Opens the window where a price is missing. A negative find result means none is missing, and the
// first row is selected instead. With paper 2 and ink -1 the media tab opens on row 2; with paper
// 2 and ink 0 the ink tab opens, as ink goes first.
void CMUnitCostSettingWindowController::setUpFocusLists() {
  const int paper = m_media->findUnsettingPaperCostSettingData();
  m_media->selectRow(std::max(paper, 0));
  const int ink = m_ink->findUnsettingInkCostSettingData();
  m_ink->selectRow(std::max(ink, 0));
  selectTab(paper >= 0 && ink < 0 ? kMediaTab : kInkTab);
}

bool CMUnitCostSettingWindowController::isUnitCostChange() const {
  return m_isChange || m_model->inkModel().isChange() || m_model->paperModel().isChange() ||
         m_model->otherModel().isChange();
}

// Returns false on the first tab with an error, asked in the order ink, media, other, and takes
// the user to that row. A warning is shown but does not stop the caller.
bool CMUnitCostSettingWindowController::checkUnitCostSetting() {
  // Stays 0 when a tab reports an error without naming a row, so the first row is selected then.
  int row = 0;
  QString message;
  int tab = -1;
  if (m_ink->isErrorInk(&row, &message))
    tab = kInkTab;
  else if (m_media->isErrorMedia(&row, &message))
    tab = kMediaTab;
  else if (m_other->isErrorOther(&row, &message))
    tab = kOtherTab;
  if (tab >= 0) {
    if (!message.isEmpty()) m_alerts.CMAlert(message);
    selectTab(tab);
    tabController(tab).selectRow(row);
    return false;
  }
  QString warning;
  // The first tab with a warning ends the search, so at most one warning is shown.
  if (m_ink->isWarningInk(&warning) || m_media->isWarningMedia(&warning) || m_other->isWarningOther(&warning)) {
    if (!warning.isEmpty()) m_alerts.CMInformationalAlert(warning);
  }
  return true;
}

// True means the window may drop the edits: either there are none or the user agreed to lose them.
bool CMUnitCostSettingWindowController::cancelProcess() {
  if (!isUnitCostChange()) return true;
  return m_alerts.CMInformationalAlertOkCancel(CMLocalizedString(CMDiscardChangesMessageKey)) == kAlertOK;
}

void CMUnitCostSettingWindowController::EndEditing() {
  if (m_endEditing) m_endEditing();
}

void CMUnitCostSettingWindowController::Committed() {
  // Stored prices changed: the opener must refresh what it shows, whatever ends the window.
  m_committed = true;
  m_closeCode = 1;
}

void CMUnitCostSettingWindowController::ok() {
  if (m_closed) return;
  // A text still being typed must reach the rows first, or the check and the commit would miss it.
  EndEditing();
  if (!checkUnitCostSetting()) return;
  m_model->commit();
  Committed();
  Close();
}

void CMUnitCostSettingWindowController::cancel() {
  if (m_closed || !cancelProcess()) return;
  // Cancel drops what is uncommitted, but an earlier export or copy has already stored prices, so
  // the code must still be 1.
  m_closeCode = m_committed ? 1 : 0;
  Close();
}

// The close code is left as it stands: 0 from loading, or 1 once something was committed.
void CMUnitCostSettingWindowController::closeBox() {
  if (m_closed || !windowShouldClose()) return;
  Close();
}

void CMUnitCostSettingWindowController::Close() {
  if (m_closed) return;
  // Set before the cleanup and the signal, so a close triggered from either returns at once.
  m_closed = true;
  WindowWillClose();
  emit windowClosed(m_closeCode);
}

void CMUnitCostSettingWindowController::WindowWillClose() {
  m_facade.CleanUpUnitCosts();
  disconnect(m_notification);
  if (m_paused && m_resume) m_resume();
  m_paused = false;
}

void CMUnitCostSettingWindowController::printerInfoUpdatedNotification() {
  // A notification can arrive before the ink tab exists or after the window has closed; both are
  // ignored.
  if (m_ink && !m_closed) m_ink->updateInk();
}

void CMUnitCostSettingWindowController::printerInfo() {
  const int result = updatePrinterInfo(m_model->printerList());
  // A cancel is the user's own choice and raises no alert. The tabs are told of the fetch whatever
  // its result.
  if (result != kPrinterInfoDone && result != kPrinterInfoCancelled)
    m_alerts.CMAlert(CMLocalizedString(CMFetchPrinterInfoErrorMessageKey));
  m_ink->printerInfoFetched();
  m_media->printerInfoFetched();
}

// Queries the printers on a worker thread while this thread runs the modal progress session. The
// worker queues each progress step to this thread, has it reload the printer list, and then ends
// the session. The lambda captures locals by reference, so the function must not return before the
// worker has finished.
int CMUnitCostSettingWindowController::updatePrinterInfo(const QList<CMPrinter>& printers) {
  m_facade.ALM_CountUp("AcquirePrinterInfo");
  m_facade.progressNormaling();
  CMProgressWindowController progress(CMLocalizedString(CMFetchingInformationMessageKey), false, m_clock);
  progress.setImmediatelyClose(false);
  progress.setDescriptionAfterCancel(CMLocalizedString(CMProgressCancelKey));
  CancelToFacade cancel(m_facade);
  progress.setDelegate(&cancel);
  if (m_progressShower) m_progressShower(progress);
  const CMProgressWindowController::Session session = progress.beginModalSession();

  // Calls queued to this thread go to `context`: those still pending when it goes are dropped.
  QObject context;
  int done = 0;
  int result = kPrinterInfoDone;
  QFuture<void> worker = QtConcurrent::run([&] {
    bool cancelled = false, failed = false;
    const int count = static_cast<int>(printers.size());
    for (const CMPrinter& printer : printers) {
      const int answer = m_facade.getPPStatusInfoWithPrinterId(printer.identifier());
      // An answer of -1 counts as cancelled and any other nonzero one as failed. The loop still
      // goes on to the remaining printers.
      if (answer == -1)
        cancelled = true;
      else if (answer != 0)
        failed = true;
      QMetaObject::invokeMethod(
          &context,
          [&progress, &done, count] {
            ++done;
            // Runs on this thread, so done needs no lock. After the second of four printers the
            // bar stands at half its maximum. With no printers the loop queues nothing, so count
            // is not 0 here.
            progress.updateProgressValue(progress.maxValue() * done / count);
          },
          Qt::QueuedConnection);
    }
    // The reload enters the facade on its own thread, while that thread waits in the session.
    QMetaObject::invokeMethod(
        &context, [this] { m_facade.updateWithLoadPrinterList(false, true, false, true, false); },
        Qt::BlockingQueuedConnection);
    // A failure outweighs a cancel: answers 0, -1 and 5 give kPrinterInfoFailed, and 0, -1, 0 give
    // kPrinterInfoCancelled.
    result = failed ? kPrinterInfoFailed : cancelled ? kPrinterInfoCancelled : kPrinterInfoDone;
    if (result == kPrinterInfoDone) progress.updateProgressValueMax();
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  // The result is written by the worker, so it may be read only after this wait.
  worker.waitForFinished();
  return result;
}

void CMUnitCostSettingWindowController::importUnitCost() {
  m_facade.ALM_CountUp("ImportUnitCosts");
  const QString path = m_files.openFileName(m_model->importButtonTitle(), QString(), QString());
  // An empty path means no file was chosen, and nothing is changed or reported.
  if (path.isEmpty()) return;
  if (m_model->importUnitCost(path) != 0) {
    m_alerts.CMAlert(CMLocalizedString(CMImportUnitCostErrorMessageKey));
    return;
  }
  m_alerts.CMInformationalAlert(CMLocalizedString(CMImportUnitCostMessageKey));
  m_ink->importInk();
  m_media->importMedia();
  m_other->importOther();
  // Imported prices are not committed yet. This window-wide flag makes cancel ask before dropping
  // them, even if no tab was edited.
  m_isChange = true;
}

void CMUnitCostSettingWindowController::exportUnitCost() {
  if (!m_isEnableExport) return;
  m_facade.ALM_CountUp("ExportUnitCosts");
  EndEditing();
  // Exporting commits the edits, so the user is asked first, but only when there are some. The
  // check comes before the file dialog, so no path is asked for while a price is wrong.
  if (isUnitCostChange() &&
      m_alerts.CMInformationalAlertOkCancel(Formatted(
          CMCommitBeforeMessageKey, {CMLocalizedString(CMExportCommandKey).toStdString()})) != kAlertOK)
    return;
  if (!checkUnitCostSetting()) return;
  const QString path = m_files.saveFileName(m_model->exportButtonTitle(), QString(), QString());
  if (path.isEmpty()) return;
  const int result = m_model->exportUnitCost(path);
  // Counted as a commit whatever the export's result, so the opener refreshes even when the file
  // could not be written.
  Committed();
  m_ink->setContent();
  m_media->setContent();
  m_other->setContent();
  if (result != 0)
    m_alerts.CMAlert(CMLocalizedString(CMExportUnitCostErrorMessageKey));
  else
    m_alerts.CMInformationalAlert(CMLocalizedString(CMExportUnitCostMessageKey));
}

void CMUnitCostSettingWindowController::copyUnitCost() {
  m_facade.ALM_CountUp("CopyUnitCosts");
  EndEditing();
  if (!checkUnitCostSetting()) return;
  // The sheet is told whether uncommitted edits exist. What it did comes back through
  // copySheetDidEnd.
  if (m_copySheetOpener) m_copySheetOpener(isUnitCostChange());
}

void CMUnitCostSettingWindowController::copySheetDidEnd(int returnCode) {
  // Any code but 1 leaves the tabs and the close code as they were. After a copy the window stays
  // open and the tabs are brought up to date.
  if (returnCode != 1) return;
  Committed();
  m_ink->updateInk();
  m_media->updateMedia();
  m_other->updateOther();
}
