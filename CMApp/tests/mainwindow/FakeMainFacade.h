// A recording stand-in for the main window's facade: a job list of `jobs` numbered records whose
// page the cache build cuts out, scripted columns, printers and periods, and a log of the calls.
#pragma once

#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <map>
#include <vector>

#include "IMainFacade.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {

// Arguments of one page build. The sort key is copied into a string, so the entry does not depend
// on the caller's pointer.
struct CacheCall {
  int start, onePageMax;
  std::string sortKey;
  int sortOrder;
};

// A scripted column. {0, "Cost", ""} takes the defaults and is 80 wide and visible.
struct FakeHeader {
  int64_t itemID;
  QString name, caption;
  int width = 80;
  bool visible = true;
};

// Answers come from the public fields, which a test sets before the call that reads them. The
// error records and their release count are static because the core's log functions are plain
// function pointers with no object to reach.
class FakeMainFacade : public IMainFacade {
 public:
  // ---- IFacade ----------------------------------------------------------------------------------
  bool isCriticalError() const override { return false; }
  int jobLogCount() const override { return jobs; }
  void progressDidCancel() override {}
  void progressNormaling() override {}
  void entryProgressForward(void (*)(int)) override {}
  void entryProgressMaxCount(void (*)(int)) override {}
  QString DecimalMark() const override { return QStringLiteral("."); }
  // Hands out the two log functions as untyped pointers that the caller casts back. Any other
  // function is null, and with coreBound false all of them are.
  void* CoreFunction(CoreFn fn) const override {
    if (!coreBound) return nullptr;
    if (fn == CoreFn::GetLoggerIF) return reinterpret_cast<void*>(&FakeGetLogger);
    if (fn == CoreFn::FreeLoggerIF) return reinterpret_cast<void*>(&FakeFreeLogger);
    return nullptr;
  }
  // The error records the fake core's log reader hands out, and how often they were released.
  static inline std::vector<tagLOG_INFO_t> errorRecords;
  // Shared by all instances, so a test has to reset it before counting.
  static inline int releases = 0;
  // Runs inside the release, after the count has gone up and while the list still exists.
  static inline std::function<void()> onRelease;
  // Gives the caller a fresh array that it must return through FakeFreeLogger. With no records the
  // pointer is null, the copy does nothing and the result is 0.
  static int FakeGetLogger(tagLOG_INFO_t** out) {
    *out = errorRecords.empty() ? nullptr : new tagLOG_INFO_t[errorRecords.size()];
    std::copy(errorRecords.begin(), errorRecords.end(), *out);
    return static_cast<int>(errorRecords.size());
  }
  // Deleting a null list is harmless, so a read that found nothing can be released and counted
  // like any other.
  static void FakeFreeLogger(tagLOG_INFO_t** list) {
    ++releases;
    if (onRelease) onRelease();
    delete[] *list;
    *list = nullptr;
  }

  // ---- page -------------------------------------------------------------------------------------
  bool collectJobCostListHeader() override { return log("collectJobCostListHeader"), true; }
  bool collectJobCostListVisibleState() override { return log("collectJobCostListVisibleState"), true; }
  // Cuts a page out of the jobs: with 250 jobs, start 200 and a maximum of 100 the count is
  // min(100, 50) = 50, and a start beyond the last job gives 0 instead of a negative count. The
  // sort key is only recorded; the sign of sortOrder alone decides the order.
  int64_t createCacheOnFilterWithIndex(int start, int onePageMax, int* count, const char* sortKey,
                                       int sortOrder) override {
    // Recorded before the result is looked at, so failed builds appear in the list too.
    cacheCalls.push_back({start, onePageMax, sortKey, sortOrder});
    log("createCache");
    // A scripted failure returns before the page fields change, so the fake still holds the
    // previous page.
    if (buildResult) {
      *count = buildCount;
      return buildResult;
    }
    *count = buildCount != 0 ? buildCount : std::max(0, std::min(onePageMax, jobs - start));
    // jobCostDataAtIndex reads these three fields, so a fetch answers for the last build that
    // succeeded.
    pageStart = start;
    pageCount = *count;
    descending = sortOrder < 0;
    return 0;
  }
  // The position counts from the top of the page. On a descending page with start 200 and 50 rows,
  // position 7 is job 200 + 50 - 1 - 7 = 242, while its "index" is 207.
  QVariantMap jobCostDataAtIndex(int position) override {
    // Counted by position and not reset by a new build, so fetches from several pages add up.
    ++fetches[position];
    // A descending page holds the same jobs in reverse; "index" is the cache position.
    const int job = pageStart + (descending ? pageCount - 1 - position : position);
    QVariantMap record = Record(job);
    // Replaces the job number that Record put there.
    record["index"] = pageStart + position;
    return record;
  }
  // Without overrides job 12 costs "120" and belongs to P1. An override is found by its key, so an
  // empty cost counts as one.
  QVariantMap Record(int job) const {
    return {{"index", job},
            {"Cost", costs.count(job) ? costs.at(job) : QString::number(job * 10)},
            {"PrinterId", printerOfJob.count(job) ? printerOfJob.at(job) : QStringLiteral("P1")},
            {"JobName", QStringLiteral("job %1").arg(job)}};
  }
  void setJobLogFilter() override { log("setJobLogFilter"); }
  int getJobCostCount() const override { return perPage; }

  // ---- columns ----------------------------------------------------------------------------------
  int jobCostHeaderCount() const override { return static_cast<int>(headers.size()); }
  // The index must be below jobCostHeaderCount(). The column's name is not part of the result; it
  // is reached through columnNameForItemID.
  CMJobCostListHeaderData jobCostListHeaderDataAtIndex(int i) const override {
    CMJobCostListHeaderData h;
    h.setItemID(headers[i].itemID);
    h.setCaption(headers[i].caption);
    h.setWidth(headers[i].width);
    return h;
  }
  int jobCostListVisibleStateCountAtIndex(int) const override { return 1; }
  bool jobCostListVisibleStateAtIndex(int i) override { return headers[i].visible; }
  QStringList inkCostHeader() const override { return inks; }
  QStringList inkUsedHeader() const override { return inks; }
  QString inkCostDetailHeaderName(const QString& ink) const override { return "cost of " + ink; }
  QString inkUsedDetailHeaderName(const QString& ink) const override { return "use of " + ink; }
  void insertViewItemListWithJobName(const QString& name, bool visible, double width) override {
    inserted.push_back({name, visible, width});
  }
  QStringList unKnownFindList() const override { return unknown; }
  void updateUnknownDataSize(int size) override { unknownSizes.push_back(size); }
  // The first column with this id wins; an unknown id gives an empty name.
  QString columnNameForItemID(int64_t id) const override {
    for (const auto& h : headers)
      if (h.itemID == id) return h.name;
    return {};
  }
  // Fixed names, independent of the scripted columns: id 3 is empty here even when a column with
  // that id exists.
  QString itemNameOfID(int id) const override {
    return id == 0 ? "Cost" : id == 22 ? "InkCostDetail" : id == 23 ? "InkUsedDetail" : QString();
  }
  bool isStandardJobCostItemName(const QString& name) const override { return standardNames.contains(name); }
  QString jobCostHeaderLocalizeString(const QString& name) const override { return "title of " + name; }

  // ---- printers and periods ---------------------------------------------------------------------
  QVariantList printerDatas() const override { return printers; }
  void updatePrinterFilter() override { log("updatePrinterFilter"); }
  void updateSpanFilter() override { log("updateSpanFilter"); }
  QList<CMSpanFilterEntry> jobListSpanFilter() const override { return spans; }
  // Works on a copy because replace changes the string in place: "2024-01-31" with "/" becomes
  // "2024/01/31".
  QString convertDateString(const QString& date, const QString& separator) const override {
    return QString(date).replace('-', separator);
  }

  // ---- start-up, settings and usage counts ------------------------------------------------------
  int updateWithLoadPrinterList(bool load, bool fromView, bool bnt, bool query, bool notify) override {
    // The load flag decides the label first, so a call with both flags set is logged as a load.
    log(load ? "updateWithLoadPrinterList(load)" : fromView ? "updateWithLoadPrinterList(fromView)"
                                                            : "updateWithLoadPrinterList(other)");
    (void)bnt, (void)query, (void)notify;
    // Depends on fromView alone, whatever label was logged.
    return fromView ? filterUpdateResult : 0;
  }
  int exportPath(const QString& path) override {
    exportedPaths.append(path);
    return 0;
  }
  void ALM_CountUp(const QString& name) override {
    log("ALM_CountUp");
    counted.append(name);
  }
  int joblogErrorCheckInterval() const override { return errorCheckInterval; }

  void ALM_Initialize() override { log("ALM_Initialize"); }
  void ALM_Terminate() override { log("ALM_Terminate"); }
  void ALM_SetCountEx(const QString& name, int64_t value, uint32_t mask, int flag) override {
    log("ALM_SetCountEx");
    setCounts.push_back({name, value, mask, flag});
  }
  bool sendBnt() override { return log("sendBnt"), sendResult; }
  // Blocks its thread until releaseReceive is called, so a test can look at the window while a
  // receive is under way. The release must therefore come from another thread, or before the call.
  bool receiveBnt() override {
    {
      std::unique_lock lock(receiveMutex);
      receiveStarted = true;
      receiveCv.notify_all();
      // Waiting gives up the mutex, which lets releaseReceive take it. The flag is never reset, so
      // an early release is not lost and later calls pass straight through.
      receiveCv.wait(lock, [this] { return receiveReleased; });
    }
    // Runs outside the lock, so the callback may itself use releaseReceive or waitForReceive.
    if (afterReceive) afterReceive();
    return receiveResult;
  }
  // Lets a held receiveBnt answer.
  void releaseReceive() {
    std::lock_guard lock(receiveMutex);
    receiveReleased = true;
    receiveCv.notify_all();
  }
  // Returns at once if a receive has already started; the flag stays set, so only the first start
  // can be waited for.
  void waitForReceive() {
    std::unique_lock lock(receiveMutex);
    receiveCv.wait(lock, [this] { return receiveStarted; });
  }
  void updateOtherFilters() override { log("updateOtherFilters"); }
  int registeredPrinterCount() const override { return static_cast<int>(printerJobCounts.size()); }
  // Key 2 becomes "R2", and jobLogCountOfPrinter drops the letter again to find entry 2 of
  // printerJobCounts.
  QString registeredPrinterIdAt(int key) const override { return QString("R%1").arg(key); }
  int jobLogCountOfPrinter(const QString& id) const override {
    // The list is mutable because this query is const and still has to be recorded.
    filteredPrinters.append(id);
    return printerJobCounts.at(static_cast<size_t>(id.mid(1).toInt()));
  }
  void updateDefaultCostFile() override { log("updateDefaultCostFile"); }
  void updateDefaultCapsFile() override { log("updateDefaultCapsFile"); }
  bool getJobLogErrorNotify() const override { return errorNotify; }
  // An unknown list id returns false and leaves both outputs unwritten.
  bool printerRowOfListID(int listId, QString* printerId, bool* registered) const override {
    const auto found = printerRows.find(listId);
    if (found == printerRows.end()) return false;
    *printerId = found->second.first;
    *registered = found->second.second;
    return true;
  }

  // Compares the whole text, so a logged variant such as "updateWithLoadPrinterList(load)" must be
  // given with its suffix.
  int count(const char* call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  void log(const char* call) {
    // Calls may be logged from more than one thread, and an unguarded push_back could corrupt the
    // vector.
    std::lock_guard lock(callsMutex);
    calls.push_back(call);
  }
  std::mutex callsMutex;

  int jobs = 0;
  int perPage = 100;
  // Any value but 0 makes a page build fail with that result and with buildCount as its count.
  int64_t buildResult = 0;
  int buildCount = 0;  // 0: the page's own size
  int pageStart = 0, pageCount = 0;
  bool descending = false;
  std::map<int, QString> costs, printerOfJob;
  // Rows that were never fetched have no entry, so comparing whole maps also catches unexpected
  // fetches.
  std::map<int, int> fetches;
  std::vector<CacheCall> cacheCalls;
  std::vector<std::string> calls;
  std::vector<FakeHeader> headers;
  QStringList inks, unknown;
  QStringList standardNames{"Cost", "JobName", "InkCostDetail", "InkUsedDetail", "PrinterName"};
  struct Inserted {
    QString name;
    bool visible;
    double width;
  };
  std::vector<Inserted> inserted;
  std::vector<int> unknownSizes;
  QVariantList printers;
  QList<CMSpanFilterEntry> spans;
  int filterUpdateResult = 0;
  QStringList exportedPaths, counted;
  int errorCheckInterval = 60;
  struct SetCount {
    QString name;
    int64_t value;
    uint32_t mask;
    int flag;
  };
  std::vector<SetCount> setCounts;
  bool sendResult = true, receiveResult = true;
  // Guards the two receive flags; the call log has its own mutex, so a held receive does not block
  // logging.
  std::mutex receiveMutex;
  std::condition_variable receiveCv;
  bool receiveStarted = false, receiveReleased = false;
  std::function<void()> afterReceive;
  std::vector<int> printerJobCounts;
  mutable QStringList filteredPrinters;
  bool coreBound = true, errorNotify = true;
  // Keyed by list id; each value is the printer's id and whether it is registered.
  std::map<int, std::pair<QString, bool>> printerRows;
};

}  // namespace zarvet::test
