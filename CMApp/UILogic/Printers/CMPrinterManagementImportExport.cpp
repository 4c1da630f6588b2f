// The management window's Import and Export buttons, with the IPv6 re-search of an import.
#include <QCoreApplication>
#include <QThread>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMPrinterManagementWindowController.h"
#include "CMPrinterReSearchReceiver.h"
#include "CMProgressWindowController.h"
#include "CMUserDefaults.h"
#include "CheckedFormat.h"
#include "IAlerts.h"
#include "IFileDialogs.h"
#include "IPrinterFacade.h"

namespace {

// Moves printer lists between files and the window. Import works in two stages: readImportFile
// loads the chosen file through the facade, and importSelectionEnded later turns the selected
// entries into rows, after IPv6 entries have been searched for on the network. Export first
// applies and saves the window's own list, just as OK does, and only then writes the chosen file.
// Both work on m_rows and the facade's list together.
constexpr char kFetchingInformationKey[] = "IDS_CM176";  // CMFetchingInformationMessageKey

QString NotReachableMemo() {
  return CMLocalizedString(CMPrinterManagementWindowNotFoundKey) +
         CMLocalizedString(CMPrinterManagementWindowCannotCommunicateKey) +
         CMLocalizedString(CMPrinterManagementWindowFailedToAcquireKey);
}

}  // namespace

// ---- import ------------------------------------------------------------------------------------

bool CMPrinterManagementWindowController::importPrinter() {
  // The use is counted before the dialog opens, so a cancelled import counts too. A true result
  // says only that the file was read; no row has been added yet.
  m_facade.ALM_CountUp("ImportPrinters");
  const QString path = m_files.openFileName(CMLocalizedString(CMPrinterManagementWindowImportKey), "", "");
  if (path.isEmpty()) return false;
  m_importFilePath = path;
  return readImportFile();
}

bool CMPrinterManagementWindowController::readImportFile() {
  // Zero and negative results are treated alike, so a file that yields no printer gives the same
  // alert as a failed read.
  if (m_facade.importPrinterFile(m_importFilePath, Language()) <= 0) {
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM010_441));
    return false;
  }
  return true;
}

void CMPrinterManagementWindowController::importSelectionEnded(const QList<QVariantMap>& importedPrinterInfos) {
  if (importedPrinterInfos.isEmpty()) return;
  for (QVariantMap info : validateIpv6PrinterInfos(importedPrinterInfos)) {
    info["scheduledAcquisition"] = true;
    // The memo is cleared except where the IPv6 check has just written one; clearing it there
    // would hide why the printer was marked.
    if (!info.value("ipv6CommunicationError").toBool()) info["memo"] = QString("");
    info["entryCancel"] = false;
    info["password"] = QString("");
    info["passwordOK"] = false;
    info["driverUseFlag"] = false;
    info["portType"] = -1;
    // State 1 makes updatePrinterListData count the row as an update, and lets unregister() drop
    // it without asking.
    info["state"] = 1;
    if (info.contains("printerName")) info["tempPrinterName"] = info.value("printerName").toString();
    m_facade.addPrinterManageData(info);
    m_rows.append(info);
  }
  emit rowsChanged();
  updateButtonState();
  m_dataChanged = true;
}

QList<QVariantMap> CMPrinterManagementWindowController::validateIpv6PrinterInfos(const QList<QVariantMap>& printers) {
  // One IPv6 entry is enough to start a search for the whole list; without any, the list is
  // returned as it came and no progress window appears.
  bool anyIpv6 = false;
  for (const QVariantMap& printer : printers)
    if (printer.value("connectIF").toString() == "ipv6") anyIpv6 = true;
  if (!anyIpv6) return printers;

  QString community = CMUserDefaults::sharedUserDefaults()->stringForKey("SO_SnmpCommunity");
  if (community.isNull()) community = "";
  m_facade.setPrinterSearchPortType(0, "", 1, 3, community.toStdString());
  CMProgressWindowController progress(CMLocalizedString(kFetchingInformationKey), true, m_clock);
  progress.setCancelButtonHidden(true);
  if (m_showProgress) m_showProgress(progress);
  progress.startIndeterminateAnimation();
  // The receiver is started before the search, so an end that is reported at once is not
  // overwritten by a later start.
  m_reSearch->start();
  // A search that does not start reports no end: do not wait for one.
  if (!m_facade.searchPrinter(m_reSearch)) m_reSearch->stop();
  const CMProgressWindowController::Session session = progress.beginModalSession();
  // The steady clock keeps the limit independent of changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + m_reSearchBound;
  while (m_reSearch->searching()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      // On timeout both sides are stopped: the facade's search is cancelled and the receiver no
      // longer counts as searching. The entries are still checked afterwards.
      m_facade.cancelSearchPrinter();
      m_reSearch->stop();
      break;
    }
    // The session is run in short turns with a 10 ms pause, which keeps the progress window alive
    // without a busy loop.
    progress.runModalSession(session);
    QThread::msleep(10);
  }
  const QList<QVariantMap> found = m_reSearch->takeFound();
  QList<QVariantMap> checked;
  // Works on copies and appends each one, so the result has the same length and order as the
  // input. Entries that are not IPv6 pass through unchanged.
  for (QVariantMap copy : printers) {
    if (copy.value("connectIF").toString() == "ipv6") {
      bool matched = false;
      for (const QVariantMap& printer : found) {
        // The connection text must match exactly. The first match supplies nicIndex, which later
        // goes to the core with the row.
        if (printer.value("connection").toString() == copy.value("connection").toString()) {
          copy["nicIndex"] = printer.value("nicIndex");
          matched = true;
          break;
        }
      }
      if (!matched) {
        copy["ipv6CommunicationError"] = true;
        copy["memo"] = NotReachableMemo();
      }
    }
    checked << copy;
  }
  progress.endModalSession(session);
  return checked;
}

// ---- export ------------------------------------------------------------------------------------

void CMPrinterManagementWindowController::exportPrinter() {
  // Any answer other than 1000, or an empty path, leaves before anything is applied.
  if (m_alerts.CMInformationalAlertYesNo(CMLocalizedString(STRINGTABLE_IDS_MSG_CM012_443)) != 1000) return;
  const QString path = m_files.saveFileName(CMLocalizedString(CMPrinterManagementWindowExportKey), "", "");
  if (path.isEmpty()) return;
  if (m_dataChanged) {
    const QString question = QString::fromStdString(
        FormatOrLog(CMLocalizedString(STRINGTABLE_IDS_MSG_CM052_663).toStdString(),
                    {CMLocalizedString(CMPrinterManagementWindowPrinterListKey).toStdString()}, "export question"));
    if (m_alerts.CMInformationalAlertYesNo(question) != 1000) return;
    bool passwordEmpty = false, notSupport = false, overlap = false, connectionError = false;
    if (!validatePrinterLists(&passwordEmpty, &notSupport, &overlap, &connectionError)) {
      emit rowsChanged();
      if (!alertIfNotSupport(notSupport, connectionError, overlap)) return;
    }
  }
  if (m_facade.printerManageInfos().isEmpty()) {
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM014_445));
    return;
  }
  unsigned long updates = 0, deletes = 0, unchanged = 0;
  updatePrinterListData(&updates, &deletes, &unchanged);
  m_pendingUpdates += updates;
  emit rowsChanged();
  // Null for the new printers means that no job log is requested here, unlike in ok().
  GetPPSStatusInfoAndJobLog(nullptr, nullptr);
  const int saved = m_facade.exportPrinterFile("", Language());
  // Runs before the result is tested, so the export IDs are cleared after a failed save as well.
  m_facade.clearExportPrinterID();
  if (saved == -1) {
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM008_439));
    return;
  }
  DeletePendingResumeFiles();
  // The saved list now contains these updates, so a later OK must not count them again.
  m_pendingUpdates = 0;
  m_facade.updateWithLoadPrinterList(false, true, false, false, false);
  // From here on cancel() closes with 0 instead of 1, because the list has already been saved.
  m_fixed = true;
  m_facade.ALM_CountUp("ExportPrinters");
  const int written = m_facade.exportPrinterFile(path, Language());
  // The core answers 1 both for a written file and for no printer to write: the window's own
  // rows tell the two apart.
  bool anyExportable = false;
  for (const QVariantMap& row : m_rows)
    if (!row.value("entryCancel").toBool() && row.value("connectIF").toString() != "usb") anyExportable = true;
  // Failure is tested first, then the case of nothing to write. With a single registered USB row,
  // updates or unchanged is 1 but anyExportable stays false, so the user is told that there was
  // nothing to export.
  if (written == -1)
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM015_446));
  else if ((updates == 0 && unchanged == 0) || !anyExportable)
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM014_445));
  else
    m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM013_444));
}
