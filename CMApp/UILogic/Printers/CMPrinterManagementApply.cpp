// The management window's OK flow: validation, apply, save, the status run and the job-log
// request.
#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>

#include "CLogManager.h"
#include "CMLocalizeDefine.h"
#include "CString.h"
#include "CMLocalizedString.h"
#include "CMPrinterManagementWindowController.h"
#include "CMProgressWindowController.h"
#include "CheckedFormat.h"
#include "CostCalcLibWrapper.h"
#include "FixedText.h"
#include "IAlerts.h"
#include "IPrinterFacade.h"
#include "zarvetCoreIF.h"

namespace {

// Takes the edited rows from validation to the core and to the saved list. ok() validates, lets an
// alert stop the run, hands the rows over with updatePrinterListData, saves, and only then deletes
// resume files and refreshes the status on a worker thread. The steps share m_rows,
// m_deletePrinters and the two pending members, which carry unsaved work over to a later try when
// a save fails. The export flow uses the same validation, apply and status steps, so a change here
// affects both.
constexpr char kFetchingInformationKey[] = "IDS_CM176";  // CMFetchingInformationMessageKey
constexpr char kApplicationNameKey[] = "IDS_APP_NAME";   // CMAppMainWindowTitleKey

void Log(unsigned line, int code, char level, const QString& message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, "", "", CString(message.toUtf8().constData()));
}

QString Joined(std::initializer_list<const char*> keys) {
  QString text;
  for (const char* key : keys) text += CMLocalizedString(key);
  return text;
}

// A text with the application name as its one argument.
QString WithApplicationName(const QString& format) {
  return QString::fromStdString(FormatOrLog(format.toStdString(),
                                            {CMLocalizedString(kApplicationNameKey).toStdString()}, "printer alert"));
}

// A key that the row lacks yields an empty string, so the field is then filled from empty text.
// The size has to be that of the whole array, which is why callers pass sizeof of the field
// itself.
void CopyText(char* field, size_t size, const QVariantMap& row, const char* key) {
  CopyToField(field, size, row.value(key).toString().toStdString());
}

}  // namespace

// ---- validation --------------------------------------------------------------------------------

bool CMPrinterManagementWindowController::isDuplicatedPrinterID(const QString& printerID) const {
  // The row under test counts itself, so a duplicate needs two hits: one row with the ID gives 1
  // and false, two rows give 2 and true. Rows marked entryCancel count too, and empty IDs match
  // each other.
  int count = 0;
  for (const QVariantMap& row : m_rows)
    if (row.value("printerID").toString() == printerID) ++count;
  return count >= 2;
}

bool CMPrinterManagementWindowController::isDuplicatedPrinterID(const QString& printerID,
                                                               const QString& ipAddress) const {
  // Narrower than the overload above: whenever this one is true, that one is true as well.
  // validatePrinterLists therefore asks it second, so that the more exact memo replaces the
  // general one.
  int count = 0;
  for (const QVariantMap& row : m_rows)
    if (row.value("printerID").toString() == printerID && row.value("connection").toString() == ipAddress) ++count;
  return count >= 2;
}

// Sets the flags over all rows and writes the memo of each row with a finding into m_rows and the
// facade. True means that no flag was set. Callers must refresh the view themselves, because
// rowsChanged is not emitted here.
bool CMPrinterManagementWindowController::validatePrinterLists(bool* passwordEmpty, bool* notSupport, bool* overlap,
                                                               bool* connectionError) {
  // With a null pointer the method returns before any flag is reset, so the caller's values stay
  // as they were.
  if (!passwordEmpty || !notSupport || !overlap || !connectionError) return false;
  *passwordEmpty = *notSupport = *overlap = *connectionError = false;
  const QString notReachable = Joined({CMPrinterManagementWindowNotFoundKey,
                                       CMPrinterManagementWindowCannotCommunicateKey,
                                       CMPrinterManagementWindowFailedToAcquireKey});
  const QString otherConnection =
      Joined({CMPrinterManagementWindowDuplicateRegistrationKey,
              CMPrinterManagementWindowPrinterRegisteredWithDifferentConnectionKey});
  const QString sameConnection =
      Joined({CMPrinterManagementWindowDuplicateRegistrationKey, CMPrinterManagementWindowPrinterRegisteredKey});
  for (int index : displayOrder()) {
    const QVariantMap& row = m_rows[index];
    const QString printerID = row.value("printerID").toString();
    const QString connection = row.value("connection").toString();
    // The tests below run in a fixed order and each one overwrites memo, so the last match is what
    // the user reads. A row with no password and an unsupported model sets both flags but shows
    // only the unsupported text.
    QString memo;
    if (!row.value("entryCancel").toBool()) {
      if (row.value("password").toString().isEmpty()) {
        *passwordEmpty = true;
        memo = CMLocalizedString(CMPrinterManagementWindowNoPasswordMessageKey);
      }
    }
    // The duplicate tests stand outside the entryCancel check, so a row that is marked as
    // unregistered can still clash with another one.
    if (isDuplicatedPrinterID(printerID)) {
      *overlap = true;
      memo = otherConnection;
    }
    if (isDuplicatedPrinterID(printerID, connection)) {
      *overlap = true;
      memo = sameConnection;
    }
    if (!row.value("entryCancel").toBool()) {
      const bool zephFailed = row.value("resultZeph").toLongLong() != 0;
      // For the IPv6 mark the mere presence of the key counts, whatever its value. The key must
      // therefore be left out of rows that were reached, not set to false.
      if (row.value("resultMacAddr").toLongLong() != 0 || zephFailed || printerID.isEmpty() ||
          row.contains("ipv6CommunicationError")) {
        *connectionError = true;
        memo = notReachable;
      }
      if (row.value("unUseDriverFlag").toBool()) {
        *connectionError = true;
        memo = QString::fromStdString(FormatOrLog(
            Joined({CMPrinterManagementWindowNotFoundKey, CMPrinterManagementWindowConnectionErrorBecauseKey})
                .toStdString(),
            {connection.toStdString()}, "connection memo"));
      }
      // zephCsv is consulted only when resultZeph is 0. A printer whose query failed is reported
      // as a connection error and not as unsupported too.
      if (!zephFailed && !m_facade.IsSupportPrinter(row.value("zephCsv").toString().toStdString())) {
        *notSupport = true;
        memo = Joined({CMPrinterManagementWindowUnsupportedKey, CMPrinterManagementWindowUnsupportedPrinterKey});
      }
    }
    // A row without a finding keeps the memo it had. The facade and m_rows get the same copy, so
    // the two lists do not drift apart.
    if (!memo.isEmpty()) {
      QVariantMap copy = row;
      copy["memo"] = memo;
      m_facade.modifyPrinterManageDataForPrinterID(printerID, copy);
      m_rows[index] = copy;
    }
  }
  if (*passwordEmpty || *notSupport || *overlap) return false;
  return !*connectionError;
}

// Shows at most one alert, in the order unsupported, connection, overlap. It returns true when
// none of the three is set, which after a failed validation means that only a password is missing;
// ok() then asks the user instead of stopping.
bool CMPrinterManagementWindowController::alertIfNotSupport(bool notSupport, bool connectionError, bool overlap) {
  if (notSupport) {
    m_alerts.CMAlert(WithApplicationName(CMLocalizedString(CMPrinterManagementWindowUnsupportedPrinterErrorKey)));
    return false;
  }
  if (connectionError) {
    m_alerts.CMAlert(WithApplicationName(
        Joined({CMPrinterManagementWindowCommunicationErrorKey, CMPrinterManagementWindowDeregisterMessageKey})));
    return false;
  }
  if (overlap) {
    m_alerts.CMAlert(WithApplicationName(CMLocalizedString(CMPrinterManagementWindowDuplicatedPrinterErrorKey)));
    return false;
  }
  return true;
}

// ---- apply -------------------------------------------------------------------------------------

void CMPrinterManagementWindowController::updatePrinterListData(unsigned long* updateCount, unsigned long* delCount,
                                                                unsigned long* noChangeCount) {
  // Counts by the row's state: 0 is unchanged, 3 is a deletion, anything else an update. Rows with
  // states 0, 1 and 3 plus one ID in m_deletePrinters that has no row give 1 unchanged, 1 update
  // and 2 deletions.
  unsigned long updates = 0, deletes = 0, unchanged = 0;
  QStringList recorded;
  const std::string language = Language().toStdString();
  for (int index : displayOrder()) {
    QVariantMap& row = m_rows[index];
    const QString printerID = row.value("printerID").toString();
    // A row without an ID is not sent to the core and appears in none of the counts.
    if (printerID.isEmpty()) continue;
    recorded << printerID;
    tagPRINTER_ADD_INFO_t info;
    // Zeroing the whole struct first gives every member that is not assigned below a defined
    // value.
    std::memset(&info, 0, sizeof info);
    CopyText(info.printerId, sizeof info.printerId, row, "printerID");
    CopyText(info.serialNumber, sizeof info.serialNumber, row, "serialNumber");
    CopyText(info.name, sizeof info.name, row, "printerName");
    CopyText(info.modelName, sizeof info.modelName, row, "deviceName");
    CopyText(info.connectionIF, sizeof info.connectionIF, row, "connectIF");
    CopyText(info.portName, sizeof info.portName, row, "connection");
    info.driverPrinter = row.value("driverUseFlag").toBool() ? 1 : 0;
    CopyText(info.password, sizeof info.password, row, "password");
    info.portType = row.value("portType").toInt();
    info.cycleAcquisition = row.value("scheduledAcquisition").toBool() ? 1 : 0;
    // The flag is inverted: a row kept in the list but unregistered still goes through addPrinter,
    // with regist 0, and not through deletePrinter.
    info.regist = row.value("entryCancel").toBool() ? 0 : 1;
    CopyToField(info.language, sizeof info.language, language);
    CopyText(info.supportCommand, sizeof info.supportCommand, row, "zephCsv");
    info.locationId = row.value("locationId").toUInt();
    info.nicIndex = row.value("nicIndex").toInt();
    m_facade.addPrinter(&info);
    switch (row.value("state").toInt()) {
      case 0: ++unchanged; break;
      case 3: ++deletes; break;
      default: ++updates; break;
    }
    // Once handed over, the row counts as unchanged in the next pass. Callers therefore have to
    // add the update count to m_pendingUpdates, or a retry after a failed save would see no
    // updates.
    row["state"] = 0;
  }
  for (const QString& printerID : m_deletePrinters) {
    // An ID can be in m_deletePrinters while its row is still listed, as when a printer is
    // unregistered but kept. Such a row was handed over above, and deleting it here would undo
    // that.
    if (recorded.contains(printerID)) continue;
    // The resume file goes once the list without this printer is saved.
    if (!m_pendingResumeDeletes.contains(printerID)) m_pendingResumeDeletes << printerID;
    m_facade.deletePrinter(printerID);
    ++deletes;
  }
  m_deletePrinters.clear();
  ClearImportList(nullptr);
  if (updateCount) *updateCount = updates;
  if (delCount) *delCount = deletes;
  if (noChangeCount) *noChangeCount = unchanged;
}

void CMPrinterManagementWindowController::ClearImportList(const QString* printerID) {
  // The function is looked up by name at run time and decltype supplies only its type. When the
  // lookup gives null, the method does nothing.
  auto remove =
      reinterpret_cast<decltype(&::DeleteImportPrinterIF)>(m_facade.CoreSymbol("DeleteImportPrinterIF"));
  if (!remove) return;
  if (printerID)
    remove(printerID->toUtf8().constData());
  else
    remove(nullptr);
}

void CMPrinterManagementWindowController::DeletePendingResumeFiles() {
  // The member list is emptied before the loop, so a deletion that fails is logged and not tried
  // again on the next save.
  for (const QString& printerID : std::exchange(m_pendingResumeDeletes, {}))
    if (!m_facade.DeleteConnectionJobLog(printerID))
      Log(__LINE__, 10, 'e', "DeleteConnectionJobLog() failed. printerID=" + printerID);
}

QStringList CMPrinterManagementWindowController::printerIdListRegisterdNewly() const {
  // Compares with m_beforePrinterList, the rows as they were when the window opened, and ignores
  // case. If "AB1" was there at the start, "ab1" is not new.
  QStringList newly;
  for (int index : displayOrder()) {
    const QString printerID = m_rows[index].value("printerID").toString();
    if (printerID.isEmpty()) {
      Log(__LINE__, 10, 'e', "printerId is nil.");
      continue;
    }
    bool known = false;
    for (const QVariantMap& before : m_beforePrinterList)
      if (before.value("printerID").toString().compare(printerID, Qt::CaseInsensitive) == 0) known = true;
    if (!known) newly << printerID;
  }
  return newly;
}

// ---- OK ----------------------------------------------------------------------------------------

void CMPrinterManagementWindowController::ok() {
  bool passwordEmpty = false, notSupport = false, overlap = false, connectionError = false;
  // Validation may have changed memos, so the rows are refreshed before any alert appears. The
  // question is reached only when an empty password is the sole finding, and 1000 is the only
  // answer that goes on.
  if (!validatePrinterLists(&passwordEmpty, &notSupport, &overlap, &connectionError)) {
    emit rowsChanged();
    if (!alertIfNotSupport(notSupport, connectionError, overlap)) return;
    if (m_alerts.CMAlertYesNo(CMLocalizedString(STRINGTABLE_IDS_MSG_CM046_477)) != 1000) return;
  }
  unsigned long updates = 0, deletes = 0, unchanged = 0;
  updatePrinterListData(&updates, &deletes, &unchanged);
  // Adds rather than assigns. If one update is applied and the save fails, the next OK finds 0
  // updates, yet the pending count is still 1 and the status run takes place.
  m_pendingUpdates += updates;
  emit rowsChanged();
  // A failed save leaves the window open, with the pending updates and pending resume deletions
  // kept for the next attempt.
  if (m_facade.exportPrinterFile("", Language()) == -1) {
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM008_439));
    return;
  }
  DeletePendingResumeFiles();
  // Reads and resets in one step. Deletions are not part of this count, so with 0 updates and 2
  // deletions the window closes without a status run.
  if (std::exchange(m_pendingUpdates, 0) == 0) {
    m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM009_440));
    CloseWindowWithCode(0);
    return;
  }
  // The status run returns early when no printer answers and then leaves this member alone;
  // without the reset, an older result would choose the alert below.
  m_initializeResult = 0;
  emit hideRequested();
  const QStringList newly = printerIdListRegisterdNewly();
  GetPPSStatusInfoAndJobLog(&newly, nullptr);
  if (m_initializeResult != 0)
    m_alerts.CMAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM008_439));
  else
    m_alerts.CMInformationalAlert(CMLocalizedString(STRINGTABLE_IDS_MSG_CM009_440));
  CloseWindowWithCode(0);
}

// ---- status run --------------------------------------------------------------------------------

void CMPrinterManagementWindowController::GetPPSStatusInfoAndJobLog(const QStringList* newPrinters,
                                                                    int* jobLogResult) {
  // Collects the printers whose capabilities can be read, then refreshes them on a worker while
  // this thread runs the progress session. If the capability function is missing or no call
  // returns 0, it returns early and neither m_initializeResult nor jobLogResult is written.
  auto getCaps = reinterpret_cast<decltype(&::GetPrinterCapsIF)>(m_facade.CoreFunction(CoreFn::GetPrinterCapsIF));
  auto releaseCaps =
      reinterpret_cast<decltype(&::ReleasePrinterCapsIF)>(m_facade.CoreFunction(CoreFn::ReleasePrinterCapsIF));
  QStringList collected;
  if (getCaps) {
    for (int index : displayOrder()) {
      const QString printerID = m_rows[index].value("printerID").toString();
      tagPRINTER_CAPS_t caps{};
      int inks = 0, mediaTypes = 0, mediaSizes = 0;
      if (getCaps(printerID.toUtf8().constData(), &caps, &inks, &mediaTypes, &mediaSizes) == 0) {
        collected << printerID;
        // Only a successful call is paired with a release, and the release happens before the next
        // printer is asked.
        if (releaseCaps) releaseCaps(&caps);
      }
    }
  }
  if (collected.isEmpty()) return;

  m_processing = true;
  const QStringList newly = newPrinters ? *newPrinters : QStringList();
  CMProgressWindowController progress(CMLocalizedString(kFetchingInformationKey), false, m_clock);
  progress.setCancelButtonHidden(true);
  if (m_showProgress) m_showProgress(progress);
  const CMProgressWindowController::Session session = progress.beginModalSession();
  // The job-log request counts as one step however many printers are new. Three collected printers
  // and some new ones make 4 steps, each worth a quarter of maxValue. The total cannot be 0,
  // because an empty list has already returned.
  const int total = collected.size() + (newly.isEmpty() ? 0 : 1);
  std::atomic<int> jobLog{0};
  std::atomic<int> initialize{0};
  // One worker, list order: the core refreshes one printer's status at a time.
  std::thread worker([&] {
    int completed = 0;
    auto advance = [&] {
      ++completed;
      progress.updateProgressValue(static_cast<double>(completed) / total * progress.maxValue());
    };
    for (const QString& printerID : collected) {
      m_facade.getPPStatusInfoWithPrinterId(printerID);
      advance();
    }
    if (!newly.isEmpty()) {
      jobLog = receiveJobLog(newly);
      advance();
    }
    initialize = m_facade.updateWithLoadPrinterList(false, true, false, true, true);
    // The worker stops the session last, after the reload, so the progress display stays up while
    // the core is still being called.
    progress.updateProgressValueMax();
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  // The worker captures locals by reference, so it must be joined before they go out of scope. The
  // two results are read only after this point.
  worker.join();
  m_initializeResult = initialize;
  // Without new printers no request was made, and the caller's value is left untouched.
  if (jobLogResult && !newly.isEmpty()) *jobLogResult = jobLog;
  m_processing = false;
}

int CMPrinterManagementWindowController::receiveJobLog(const QStringList& printerIds) {
  // Returns 0 on success, 2 for an empty list, 1 while the job-log database is moving and 4 when
  // no response is received; a failed request passes its own code through. The status run calls
  // this on its worker thread, so it must not touch the window's widgets.
  if (printerIds.isEmpty()) {
    Log(__LINE__, 8, 'e', "invalid parameter.");
    return 2;
  }
  if (m_facade.IsJobLogDBMoving()) {
    Log(__LINE__, 10, 'w', "canceled because moving joblog DB.");
    return 1;
  }
  // The set drops repeated IDs, so each printer is requested once.
  std::set<std::string> ids;
  for (const QString& id : printerIds) ids.insert(id.toStdString());
  const int requested = m_facade.RequestJobLogAcquisitionByPrinterId(ids);
  if (requested != 0) {
    Log(__LINE__, requested, 'e', "RequestJobLogAcquisitionByPrinterId() failed.");
    return requested;
  }
  if (!m_facade.ReceiveResponseFromBnt()) {
    Log(__LINE__, 10, 'e', "ReceiveResponseFromBnt() failed.");
    return 4;
  }
  return 0;
}
