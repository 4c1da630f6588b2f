// A recording printer facade for the printer windows' logic: management rows kept like the
// facade keeps them, answers the test sets, and every call recorded (with the thread of the
// status fetches). The core exports the windows bind come from static stand-ins that record too.
#pragma once

#include <QStringList>
#include <QThread>
#include <QVariantList>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <ostream>
#include <mutex>
#include <thread>
#include <vector>

#include "CMCostCalculateManager.h"
#include "IPrinterFacade.h"
#include "zarvetCoreIF.h"

// Readable QString and QStringList in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stay outside
// zarvet::test, in the global namespace where the Qt types live. A list of a and b prints as a |
// b.
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(" | ").toStdString(); }

namespace zarvet::test {

// Set the plain answers before the code under test starts its threads: they are read without a
// lock. The mutex `lock` covers what several threads may touch while a window runs, namely calls,
// manageInfos, added, exportAnswers and statusThreads.
class FakePrinterFacade final : public IPrinterFacade {
 public:
  // Answers.
  QVariantList manageInfos;
  // An entry has to equal the whole services string: "joblog" does not refuse "joblog,media".
  QStringList unsupported;           // services lists IsSupportPrinter refuses
  QStringList withCapabilities;      // printers whose GetPrinterCapsIF answers 0
  // Used up from the front: {0, 2} answers 0, then 2, then 1 for each later export.
  std::vector<int> exportAnswers;    // exportPrinterFile answers in turn (then 1)
  int importAnswer = 1, compAnswer = 0, reloadAnswer = 0, requestAnswer = 0;
  bool receiveAnswer = true, dbMoving = false, searchStarts = true, deleteResumeAnswer = true;
  // False makes CoreSymbol answer null for DeleteImportPrinterIF, as with a core that lacks this
  // export.
  bool withDeleteImport = true;
  QVariantList imported;

  // Records.
  mutable std::mutex lock;
  // One entry a call: the method's name, then for most calls a space and the arguments. Tests
  // compare these strings, so a changed format breaks them.
  QStringList calls;
  std::vector<tagPRINTER_ADD_INFO_t> added;
  QList<Qt::HANDLE> statusThreads;
  std::weak_ptr<PrinterSearchDelegate> searchDelegate;  // held weakly, as the facade does
  std::set<std::string> requested;
  // A mutex apart from `lock`, guarding cancelReceived. The two are not held together, so there is
  // no lock order to keep.
  std::mutex cancelLock;
  std::condition_variable cancelled;
  // Stays true once set, so a later waiting password check on the same fake returns without
  // waiting.
  bool cancelReceived = false;

  static FakePrinterFacade*& Current() {
    static FakePrinterFacade* current = nullptr;
    return current;
  }
  FakePrinterFacade() { Current() = this; }
  ~FakePrinterFacade() override {
    // A std::thread destroyed while still joinable ends the process, so the search is joined
    // first.
    JoinSearch();
    Current() = nullptr;
  }

  // The search: delivered on a thread of its own, like the core's; without `searchFinishes` it
  // never reports its end.
  QList<QVariantMap> searchResults;
  // False leaves out only the finish call; the results are still delivered.
  bool searchFinishes = true;
  std::thread searchThread;
  // Blocks until the search thread has handed over its results. The joinable test allows a call
  // before a search and repeated calls.
  void JoinSearch() {
    if (searchThread.joinable()) searchThread.join();
  }

  // Takes `lock`, which is not recursive: a method that needs the lock as well must call Record
  // before it locks, or it deadlocks.
  void Record(const QString& call) {
    std::lock_guard<std::mutex> guard(lock);
    calls << call;
  }
  // Returns a copy, so callers can walk the list while other threads go on recording.
  QStringList Calls() const {
    std::lock_guard<std::mutex> guard(lock);
    return calls;
  }
  // Counts by prefix: "modify BB" would count "modify BB2" too, so give enough of the call to tell
  // ids apart.
  int Count(const QString& prefix) const {
    int n = 0;
    for (const QString& c : Calls()) n += c.startsWith(prefix);
    return n;
  }

  bool isCriticalError() const override { return false; }
  int jobLogCount() const override { return 0; }
  // The call is recorded before the flag is set, so a password check woken by the cancel already
  // finds it in the calls.
  void progressDidCancel() override {
    Record("progressDidCancel");
    std::lock_guard<std::mutex> guard(cancelLock);
    cancelReceived = true;
    cancelled.notify_all();
  }
  QString DecimalMark() const override { return "."; }
  void* CoreFunction(CoreFn fn) const override {
    switch (fn) {
      case CoreFn::GetPrinterCapsIF: return reinterpret_cast<void*>(&GetCaps);
      case CoreFn::ReleasePrinterCapsIF: return reinterpret_cast<void*>(&ReleaseCaps);
      case CoreFn::ClearPrinterIF: return reinterpret_cast<void*>(&ClearPrinters);
      case CoreFn::PrinterImportIF: return reinterpret_cast<void*>(&ImportPrinters);
      default: return nullptr;
    }
  }
  void* CoreSymbol(const char* name) const override {
    if (withDeleteImport && std::strcmp(name, "DeleteImportPrinterIF") == 0)
      return reinterpret_cast<void*>(&DeleteImport);
    return nullptr;
  }

  // Only recorded, as is removeAllPrinterManageInfos: the rows the test put into manageInfos
  // survive both.
  bool collectPrinterManageDataList() override {
    Record("collectPrinterManageDataList");
    return true;
  }
  void removeAllPrinterManageInfos() override { Record("removeAllPrinterManageInfos"); }
  QVariantList printerManageInfos() const override {
    std::lock_guard<std::mutex> guard(lock);
    return manageInfos;
  }
  void addPrinterManageData(const QVariantMap& entry) override {
    Record("addPrinterManageData " + entry.value("printerID").toString());
    std::lock_guard<std::mutex> guard(lock);
    manageInfos << entry;
  }
  // Records the id and ignores the new values, so manageInfos keeps the old row. Check an edit on
  // the window's own rows.
  void modifyPrinterManageDataForPrinterID(const QString& id, const QVariantMap&) override {
    Record("modify " + id);
  }
  void removePrinterManageData(const QVariantMap& entry) override {
    Record("removePrinterManageData " + entry.value("printerID").toString());
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < manageInfos.size(); ++i)
      if (manageInfos[i].toMap().value("printerID") == entry.value("printerID")) {
        // Removes the first row with this printerID and stops, since removeAt shifts the rows
        // behind it.
        manageInfos.removeAt(i);
        break;
      }
  }
  int importPrinterFile(const QString& path, const QString& lang) override {
    Record("importPrinterFile " + path + " " + lang);
    return importAnswer;
  }
  bool collectPrinterImportDataList(int64_t) override {
    Record("collectPrinterImportDataList");
    return true;
  }
  QVariantList importedPrinterInfos() const override { return imported; }
  int exportPrinterFile(const QString& path, const QString& lang) override {
    Record("exportPrinterFile " + path + "|" + lang);
    std::lock_guard<std::mutex> guard(lock);
    if (exportAnswers.empty()) return 1;
    const int answer = exportAnswers.front();
    exportAnswers.erase(exportAnswers.begin());
    return answer;
  }
  void clearExportPrinterID() override { Record("clearExportPrinterID"); }
  int callCompPrinterDatas() override {
    Record("callCompPrinterDatas");
    return compAnswer;
  }
  QString currentLanguage() const override { return "en"; }
  // Stores a copy of the struct, so the test can look at it after the call has returned.
  int addPrinter(tagPRINTER_ADD_INFO_t* info) override {
    Record(QString("addPrinter ") + info->printerId);
    std::lock_guard<std::mutex> guard(lock);
    added.push_back(*info);
    return 0;
  }
  int deletePrinter(const QString& id) override {
    Record("deletePrinter " + id);
    return 0;
  }
  QString deviceMac = "00:1B:A9:00:00:01";
  unsigned deviceMacResult = 0, deviceZephResult = 0;
  // False leaves the caller's two result variables untouched, while the address and the services
  // are still written.
  bool deviceWritesResults = true;
  // Lookup answers of single addresses; the others get the ones above.
  struct Device {
    QString mac;
    unsigned macResult = 0, zephResult = 0;
  };
  // Keyed by port name, which is the address the search listed.
  std::map<QString, Device> devices;
  void getDeviceInfo(int portType, const QString& portName, QString* macAddr, QString* zephCsv, unsigned, int,
                     unsigned* resultMacAddr, unsigned* resultZeph) override {
    Record(QString("getDeviceInfo %1 %2").arg(portType).arg(portName));
    const auto device = devices.find(portName);
    const Device answer =
        device != devices.end() ? device->second : Device{deviceMac, deviceMacResult, deviceZephResult};
    *macAddr = answer.mac;
    *zephCsv = "joblog,media";
    if (!deviceWritesResults) return;
    *resultMacAddr = answer.macResult;
    *resultZeph = answer.zephResult;
  }
  int passwordAnswer = 0;
  QString checkedPassword;
  // With `passwordWaitsForCancel` the check answers only once the progress window's Cancel has
  // reached the facade, as a check cut short does (-1 when none came within 5 s).
  bool passwordWaitsForCancel = false;
  int checkPasswordForPrinter(tagPRINTER_CONNECTION_INFO_t* c, const QString& password) override {
    Record(QString("checkPasswordForPrinter ") + c->address + " " + c->connectionType);
    checkedPassword = password;
    if (passwordWaitsForCancel) {
      std::unique_lock<std::mutex> guard(cancelLock);
      // Waiting releases cancelLock, so progressDidCancel can get in from another thread. The
      // predicate covers a cancel that came before the wait, and spurious wake-ups.
      if (!cancelled.wait_for(guard, std::chrono::seconds(5), [this] { return cancelReceived; })) return -1;
    }
    return passwordAnswer;
  }
  void progressNormaling() override { Record("progressNormaling"); }
  void entryProgressForward(void (*)(int)) override {}
  void entryProgressMaxCount(void (*)(int)) override {}
  int getPPStatusInfoWithPrinterId(const QString& id) override {
    Record("getPPStatusInfoWithPrinterId " + id);
    std::lock_guard<std::mutex> guard(lock);
    // Lets a test compare the thread of each fetch with the GUI thread.
    statusThreads << QThread::currentThreadId();
    return 0;
  }
  bool IsSupportPrinter(const std::string& services) override {
    Record("IsSupportPrinter " + QString::fromStdString(services));
    return !unsupported.contains(QString::fromStdString(services));
  }
  QString searchSetting;
  void setPrinterSearchPortType(int64_t portType, const QString& ipAddr, int64_t eachNotify, int64_t cancelInterval,
                                const std::string& community) override {
    searchSetting = QString("(%1, \"%2\", %3, %4, \"%5\")")
                        .arg(portType)
                        .arg(ipAddr)
                        .arg(eachNotify)
                        .arg(cancelInterval)
                        .arg(QString::fromStdString(community));
    Record("setPrinterSearchPortType " + searchSetting);
  }
  // A refused start still records the call and keeps the delegate, but starts no thread. An
  // earlier search is joined first, because assigning to a joinable std::thread ends the process.
  bool searchPrinter(const std::shared_ptr<PrinterSearchDelegate>& delegate) override {
    Record("searchPrinter");
    searchDelegate = delegate;
    if (!searchStarts) return false;
    JoinSearch();
    std::weak_ptr<PrinterSearchDelegate> weak = delegate;
    // Results and finish flag are copied into the thread, so changing the members affects the next
    // search only. The delegate is locked anew for each printer: once its owner lets go, the
    // remaining deliveries are dropped.
    searchThread = std::thread([weak, results = searchResults, finishes = searchFinishes] {
      for (const QVariantMap& printer : results)
        if (auto d = weak.lock()) d->searchPrinterDidReceiveData(printer);
      if (finishes)
        if (auto d = weak.lock()) d->searchPrinterDidFinish();
    });
    return true;
  }
  // Only recorded; a running search thread still delivers the rest.
  void cancelSearchPrinter() override { Record("cancelSearchPrinter"); }
  int RequestJobLogAcquisitionByPrinterId(std::set<std::string>& ids) override {
    Record("RequestJobLogAcquisitionByPrinterId");
    requested = ids;
    return requestAnswer;
  }
  bool ReceiveResponseFromBnt() override {
    Record("ReceiveResponseFromBnt");
    return receiveAnswer;
  }
  bool IsJobLogDBMoving() const override { return dbMoving; }
  bool DeleteConnectionJobLog(const QString& id) override {
    Record("DeleteConnectionJobLog " + id);
    return deleteResumeAnswer;
  }
  int updateWithLoadPrinterList(bool a, bool b, bool c, bool d, bool e) override {
    // Flags appear as digits: true, false, true, false, false gives 10100.
    Record(QString("updateWithLoadPrinterList %1%2%3%4%5").arg(a).arg(b).arg(c).arg(d).arg(e));
    return reloadAnswer;
  }
  void ALM_CountUp(const QString& name) override { Record("ALM_CountUp " + name); }

 private:
  // Answers by id alone and leaves the capabilities and the other outputs unwritten.
  static int GetCaps(const char* id, tagPRINTER_CAPS_t*, int*, int*, int*) {
    Current()->Record(QString("GetPrinterCapsIF ") + id);
    return Current()->withCapabilities.contains(id) ? 0 : -1;
  }
  static void ReleaseCaps(tagPRINTER_CAPS_t*) { Current()->Record("ReleasePrinterCapsIF"); }
  static long ClearPrinters() {
    Current()->Record("ClearPrinterIF");
    return 0;
  }
  static unsigned ImportPrinters(const char* lang, const char* folder) {
    // A null folder is recorded as the word null, so tests can tell it from a path.
    Current()->Record(QString("PrinterImportIF %1 %2").arg(lang).arg(folder ? folder : "null"));
    return 0;
  }
  static int DeleteImport(const char* id) {
    // A null id is recorded as null, which the cancelled import selection is checked against.
    Current()->Record(QString("DeleteImportPrinterIF ") + (id ? id : "null"));
    return 0;
  }
};

// A management row as the facade lists it.
inline QVariantMap Row(const QString& id, const QString& connection, const QString& password = "stored") {
  return QVariantMap{{"listID", 0},           {"printerID", id},          {"printerName", "P " + id},
                     {"deviceName", "ZX"},    {"serialNumber", "S" + id}, {"connection", connection},
                     {"connectIF", "ipv4"},   {"portType", 1},            {"locationId", 0u},
                     {"nicIndex", 0},         {"zephCsv", "joblog"},      {"driverUseFlag", false},
                     {"unUseDriverFlag", false}, {"password", password}, {"passwordOK", true},
                     {"scheduledAcquisition", true}, {"memo", ""},        {"entryCancel", false},
                     {"state", 0},            {"resultMacAddr", 0},       {"resultZeph", 0}};
}

// The row with one key changed.
inline QVariantMap With(QVariantMap row, const QString& key, const QVariant& value) {
  // The row came by value, so the caller's map stays as it was and calls can be nested. A key that
  // is absent is inserted.
  row[key] = value;
  return row;
}

}  // namespace zarvet::test
