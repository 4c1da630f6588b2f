// A job-log database driver of plain functions over one process-wide state, counting its calls,
// for binding into a job-cost maker in place of the plug-in.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ActionLogWriter.h"
#include "JobCostMaker.h"

namespace zarvet::test {

// Replaces the job-log database with functions that read and write one shared FakeDB, reached
// through Fake(), since plain function pointers carry no object of their own. FakeDriver puts
// these functions into the table a CJobCostMaker calls. The fixture resets the state, builds a
// maker over that table and installs it as the process's maker. A test then adds jobs, pushes
// prices with BookBuilder, builds a page with BuildPage and reads its rows with ReadRow. The
// counters in FakeDB let it check afterwards how the maker used the driver.
struct FakeJob {
  std::string printerId;
  unsigned fieldSetId = 1;
  std::string line;
  int64_t time = 0;
  uint16_t sectionId = 0;
  uint16_t accountId2Id = 0;
  uint32_t ownerId = 0;
};

// A field's place in its set is the place of its value in a job's line.
struct FakeField {
  std::string name, type, unit;
  uint32_t factor = 0;
};

// One call of GetRange as it came in. The thread id lets a test tell whether the read ran on its
// own thread or on another.
struct RangeCall {
  unsigned start, count;
  bool countOnly;
  std::thread::id thread;
};

struct FakeDB {
  // A nonzero value makes Start fail with it; the call is still counted, but open is not set.
  int startResult = 0;
  int starts = 0, ends = 0, fieldSetFetches = 0;
  std::string folder;
  unsigned long long volume = 0;
  std::map<unsigned, std::vector<FakeField>> fieldSets;
  std::vector<FakeJob> jobs;  // grouped by printer, in walk order
  std::vector<RangeCall> ranges;
  // A name that is not in here gets id 0.
  std::map<std::string, uint32_t> nameIds;
  int outstandingLines = 0;  // line texts handed out and not yet released
  int failFullReadsFrom = -1;  // the first job read (not a count) that fails, counting from 0
  // Counts failed reads too, and is the number failFullReadsFrom is compared with.
  int fullReads = 0;
  bool logReads = false;  // each read of jobs (not a count) writes an action-log record, as a driver's may
  bool open = false;
  // Iteration.
  size_t printerCursor = 0, jobCursor = 0;
  std::vector<std::string> printers;
  std::string currentPrinter;
  // NextJob returns a pointer to this one header, so the next call overwrites what the caller
  // holds.
  tagJOBLOG_DATA_HEADER_t header{};
  // Points into jobs, so adding a job during an iteration may leave it dangling when the vector
  // grows.
  const FakeJob* current = nullptr;
};

// A static local of an inline function is one object for the whole program, even if several source
// files include this header.
inline FakeDB& Fake() {
  static FakeDB db;
  return db;
}

namespace fake {

inline int Start(const char* folder, unsigned long long volume) {
  ++Fake().starts;
  Fake().folder = folder ? folder : "";
  Fake().volume = volume;
  if (Fake().startResult == 0) Fake().open = true;
  return Fake().startResult;
}
inline int End() {
  ++Fake().ends;
  Fake().open = false;
  return 0;
}
// Serves as both the oldest and the latest time: the time of the first job, or 0 without jobs.
inline int Time(int64_t* time) {
  *time = Fake().jobs.empty() ? 0 : Fake().jobs.front().time;
  return 0;
}
inline int GetFieldSet(unsigned id, tagJOBLOGDB_FIELDSET_t* out) {
  // Counted before the lookup, so requests for unknown ids show up as well; for those, out stays
  // unwritten.
  ++Fake().fieldSetFetches;
  auto it = Fake().fieldSets.find(id);
  if (it == Fake().fieldSets.end()) return static_cast<int>(JOBLOGDB_ERR_PARAM);
  out->count = static_cast<int32_t>(it->second.size());
  // One spare element makes the size nonzero for an empty set too, where calloc could otherwise
  // return null. The zero fill covers the members not set below.
  out->fields = static_cast<tagJOBLOGDB_FIELD_t*>(std::calloc(it->second.size() + 1, sizeof(tagJOBLOGDB_FIELD_t)));
  for (size_t i = 0; i < it->second.size(); ++i) {
    std::strcpy(out->fields[i].name, it->second[i].name.c_str());
    std::strcpy(out->fields[i].type, it->second[i].type.c_str());
    std::strcpy(out->fields[i].unit, it->second[i].unit.c_str());
    out->fields[i].factor = it->second[i].factor;
  }
  return 0;
}
// Clearing the pointer makes a second release harmless, as free accepts null.
inline void ReleaseFieldSet(tagJOBLOGDB_FIELDSET_t* set) {
  std::free(set->fields);
  set->fields = nullptr;
  set->count = 0;
}
// Carries over the three "all" flags and no lists of names or terms, which is enough because
// GetRange does not look at the filter.
inline int GetFilter(const tagJOBLOGDB_FILTER_t* filter, tagFILTER_JOBLOG_t* prepared) {
  if (!filter) return static_cast<int>(JOBLOGDB_ERR_PARAM);
  *prepared = {};
  prepared->allPrinters = filter->allPrinters;
  prepared->printer.allNames = filter->allNames;
  prepared->printer.allTerms = filter->allTerms;
  return 0;
}
inline void ReleaseFilter(tagFILTER_JOBLOG_t* prepared) { *prepared = {}; }
// Treats each job as a match and stops at the end of the list: with 5 jobs, start 3 and count 10,
// *read becomes 2. With countOnly the same number is counted but views is not touched, so it may
// be null.
inline int GetRange(const tagFILTER_JOBLOG_t*, unsigned start, unsigned count, tagJOBLOGDB_VIEWDATA_t* views,
                    int32_t* read, bool countOnly) {
  // Recorded before anything can fail, so failed reads appear in ranges too.
  Fake().ranges.push_back({start, count, countOnly, std::this_thread::get_id()});
  const size_t total = Fake().jobs.size();
  *read = 0;
  if (!countOnly) {
    if (Fake().logReads)
      CActionLogWriter::getInstance()->WriteErr("FakeJobLogDB.h", ("read from " + std::to_string(start)).c_str(),
                                                __LINE__, 0, 'e');
    // Takes the number before the increment: with failFullReadsFrom at 1, read 0 succeeds and read
    // 1 and later ones fail. A failing read has already logged its record and leaves *read at 0.
    const int nth = Fake().fullReads++;
    if (Fake().failFullReadsFrom >= 0 && nth >= Fake().failFullReadsFrom) return static_cast<int>(JOBLOGDB_ERR_PARAM);
  }
  // Widening start first keeps the sum from wrapping where size_t is wider than unsigned: 1 +
  // 4294967295 would be 0 in 32 bits, and nothing would be read.
  for (size_t i = start; i < total && i < size_t{start} + count; ++i, ++*read) {
    if (countOnly) continue;
    const FakeJob& job = Fake().jobs[i];
    tagJOBLOGDB_VIEWDATA_t& view = views[*read];
    std::strcpy(view.printerId, job.printerId.c_str());
    view.fieldSetId = job.fieldSetId;
    // The copy belongs to the caller until ReleaseRange, and outstandingLines returns to 0 when
    // all copies have been given back.
    view.data = strdup(job.line.c_str());
    ++Fake().outstandingLines;
  }
  return 0;
}
inline void ReleaseRange(tagJOBLOGDB_VIEWDATA_t* views, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Entries without a text are not counted, so releasing the same views twice does not push the
    // balance below zero.
    if (views[i].data) --Fake().outstandingLines;
    std::free(views[i].data);
    views[i].data = nullptr;
  }
}
inline int CreateIterator(void** handle) {
  FakeDB& db = Fake();
  db.printers.clear();
  // Compares with the previous printer only, so jobs of A, B, A would list A twice. This is why
  // jobs must be grouped by printer.
  for (const FakeJob& job : db.jobs)
    if (db.printers.empty() || db.printers.back() != job.printerId) db.printers.push_back(job.printerId);
  db.printerCursor = 0;
  db.jobCursor = 0;
  *handle = &db;
  return 0;
}
inline void DisposeIterator(void*) {}
// Moves to the next printer and sets the job cursor to that printer's first job, whether or not
// the previous printer's jobs were all read. The returned text stays valid until the next call,
// because it is a copy kept in the state.
inline const char* NextPrinter(void*) {
  FakeDB& db = Fake();
  if (db.printerCursor >= db.printers.size()) return nullptr;
  db.currentPrinter = db.printers[db.printerCursor++];
  db.jobCursor = 0;
  while (db.jobCursor < db.jobs.size() && db.jobs[db.jobCursor].printerId != db.currentPrinter) ++db.jobCursor;
  return db.currentPrinter.c_str();
}
// Returns null where the printer's group ends, which tells the maker to ask for the next printer.
// The length in the header leaves out the line's terminator.
inline const tagJOBLOG_DATA_HEADER_t* NextJob(void*) {
  FakeDB& db = Fake();
  if (db.jobCursor >= db.jobs.size() || db.jobs[db.jobCursor].printerId != db.currentPrinter) return nullptr;
  db.current = &db.jobs[db.jobCursor++];
  db.header = {db.current->time, db.current->sectionId, db.current->accountId2Id, db.current->ownerId,
               db.current->fieldSetId, static_cast<uint32_t>(db.current->line.size())};
  return &db.header;
}
// Gives the line of the job NextJob returned last, so it must be called after NextJob.
inline const char* CurrentData(void*) { return Fake().current ? Fake().current->line.c_str() : nullptr; }
inline uint32_t NameId(const char* name) {
  auto it = Fake().nameIds.find(name);
  return it == Fake().nameIds.end() ? 0 : it->second;
}
// Keeps the low 16 bits, so an id given in nameIds for an account must stay below 65536 to come
// back whole.
inline uint16_t NameId16(const char* name) { return static_cast<uint16_t>(NameId(name)); }
inline int UserList(tagJOBLOGDB_USERLIST_t* list) {
  list->count = 0;
  list->users = nullptr;
  return 0;
}

}  // namespace fake

// Several entries share one function, such as both time queries and the three user lists, so the
// fake cannot tell which of them was called.
inline JobLogDBFunctions FakeDriver() {
  JobLogDBFunctions f;
  f.StartJobLogDB = fake::Start;
  f.EndJobLogDB = fake::End;
  f.GetOldestTime = fake::Time;
  f.GetLatestTime = fake::Time;
  f.GetSectionList = fake::UserList;
  f.GetOwnerList = fake::UserList;
  f.GetAccountId2List = fake::UserList;
  f.GetFieldSet = fake::GetFieldSet;
  f.ReleaseFieldSet = fake::ReleaseFieldSet;
  f.GetCurrentJobLogFilter = fake::GetFilter;
  f.ReleaseJobLogFilter = fake::ReleaseFilter;
  f.GetRange = fake::GetRange;
  f.ReleaseRange = fake::ReleaseRange;
  f.CreateJobLogIterator = fake::CreateIterator;
  f.DisposeJobLogIterator = fake::DisposeIterator;
  f.GetNextPrinterId = fake::NextPrinter;
  f.GetNextJobLogOfCurrentPrinter = fake::NextJob;
  f.GetCurrentJobLogData = fake::CurrentData;
  f.GetOwnerInternalIdWithName = fake::NameId;
  f.GetAccoutId1InternalIdWithName = fake::NameId16;
  f.GetAccoutId2InternalIdWithName = fake::NameId16;
  return f;
}

// Captures both texts by value, because the maker may call the reader long after the arguments are
// gone.
inline CJobCostMaker::SettingsReader FixedSettings(std::string folder, std::string volume) {
  return [folder, volume](std::string* f, std::string* v) {
    *f = folder;
    *v = volume;
    return true;
  };
}

// Price-book records built field by field.
struct BookBuilder {
  std::vector<tagPRINTER_PAPER_t> papers;
  std::vector<tagPRINTER_INK_t> inks;
  std::vector<tagPRINTER_ETC_t> etcs;

  // Returns the builder so that calls can be chained. Members that have no parameter stay zero,
  // and the strings must fit the record's fixed arrays.
  BookBuilder& Paper(const char* size, const char* type, int64_t w, int64_t l, int64_t n, int64_t cost,
                     int32_t kind = 0) {
    tagPRINTER_PAPER_t p{};
    std::strcpy(p.mediaSizeId, size);
    std::strcpy(p.mediaTypeId, type);
    p.width = w;
    p.length = l;
    p.needNumber = n;
    p.cost = cost;
    p.paperKind = kind;
    papers.push_back(p);
    return *this;
  }
  BookBuilder& Ink(const char* color, int64_t tank, int64_t cost) {
    tagPRINTER_INK_t i{};
    std::strcpy(i.color, color);
    i.tankSize = tank;
    i.cost = cost;
    inks.push_back(i);
    return *this;
  }
  // Names by slot (0 Japanese, 1 English, 4 Italian ...).
  BookBuilder& Other(int64_t cost, const char* addUp, std::map<int, std::string> names = {}) {
    tagPRINTER_ETC_t e{};
    for (const auto& [slot, name] : names) std::strcpy(e.names.names[slot], name.c_str());
    e.cost = cost;
    std::strcpy(e.addUp, addUp);
    etcs.push_back(e);
    return *this;
  }
  // The pointers lead into the builder's own vectors, so the result holds until another record is
  // added or the builder goes away. An empty vector gives null.
  tagUNIT_COST_t Cost() {
    return {papers.empty() ? nullptr : papers.data(), inks.empty() ? nullptr : inks.data(),
            etcs.empty() ? nullptr : etcs.data(), 0};
  }
  static tagPRINTER_INFO_t Printer(const char* id, const char* name = "Printer") {
    tagPRINTER_INFO_t info{};
    std::strcpy(info.printerId, id);
    std::strcpy(info.name, name);
    return info;
  }
  // Makes a book on its own, for tests that need no maker. The counts go in as inks, papers,
  // others, which is not the order of the members in Cost().
  std::shared_ptr<CPrinterCostData> Build(const char* id, LANG_NUM language = 1041) {
    auto book = std::make_shared<CPrinterCostData>();
    tagUNIT_COST_t cost = Cost();
    tagPRINTER_CAPS_t caps{};
    book->SetPrinter(Printer(id), cost, caps, static_cast<int>(inks.size()), static_cast<int>(papers.size()),
                     static_cast<int>(etcs.size()), 0, 0, 0, language);
    return book;
  }
  // Puts the same data into the maker's own price books, where its cost calculation can find them
  // under the printer id.
  void Push(CJobCostMaker& maker, const char* id, LANG_NUM language = 1041) {
    tagUNIT_COST_t cost = Cost();
    tagPRINTER_CAPS_t caps{};
    maker.PriceBooks().SetPrinterCostData(Printer(id), cost, caps, static_cast<int>(inks.size()),
                                          static_cast<int>(papers.size()), static_cast<int>(etcs.size()), 0, 0, 0,
                                          language);
  }
};

}  // namespace zarvet::test

#include <gtest/gtest.h>

#include "CoreTestTree.h"
#include "LogRecorder.h"

namespace zarvet::test {

// A job-cost maker over the fake driver, with one field set (id 1) of the columns jobs use here,
// standing in for the process's maker, in a core tree that records the action log.
template <typename Tree>
class FakeMakerTestOn : public Tree {
 protected:
  // The state is reset before the maker is built, so its counters hold nothing from an earlier
  // test.
  void SetUp() override {
    Tree::SetUp();
    Fake() = FakeDB();
    // These 13 columns must stay in the order in which Line joins its values: the fourth column,
    // job_used_area, is read from the fourth piece, and so on.
    Fake().fieldSets[1] = {{"job_name", "string", ""},
                           {"job_media_type_name", "string", ""},
                           {"job_data_size_name", "string", ""},
                           {"job_used_area", "uint", ""},
                           {"job_used_size_width", "uint", ""},
                           {"job_inputbin_logical_name", "string", ""},
                           {"job_time_at_processing", "uint", ""},
                           {"job_time_at_completed", "uint", ""},
                           {"job_owner", "string", ""},
                           {"job_data_size_width", "uint", ""},
                           {"job_used_ink_C", "uint", ""},
                           {"job_used_ink_M", "uint", ""},
                           {"vendor_x", "string", ""}};
    exporter_.DataExporterCreate = [](DATAEXPORTER_HANDLE*) { return 0; };
    // The maker receives the address of exporter_, which is declared before maker_ and therefore
    // outlives it.
    maker_ = std::make_unique<CJobCostMaker>(FakeDriver(), &exporter_, FixedSettings("/db", "1000"));
    CJobCostMaker::SetJobCostMakerForTesting(maker_.get());
  }
  void TearDown() override {
    // The process-wide pointer is cleared before the maker is destroyed, so that it does not
    // dangle.
    CJobCostMaker::SetJobCostMakerForTesting(nullptr);
    maker_.reset();
    Tree::TearDown();
  }

  // The defaults make a complete job, so a test sets just the values it is about. With start 1000
  // and end 1090, the two times lie 90 apart.
  struct Job {
    std::string name = "job", media = "plain", size = "A4", area = "620", width = "-1", bin = "";
    std::string start = "1000", end = "1090", owner = "alice", dataWidth = "210000", inkC = "0", inkM = "0";
    std::string vendor = "v";
  };
  // The default job becomes "job,plain,A4,620,-1,,1000,1090,alice,210000,0,0,v"; the empty bin
  // leaves two commas in a row. Values are not quoted, so a comma inside one would shift the
  // columns after it.
  static std::string Line(const Job& j) {
    return j.name + "," + j.media + "," + j.size + "," + j.area + "," + j.width + "," + j.bin + "," + j.start + "," +
           j.end + "," + j.owner + "," + j.dataWidth + "," + j.inkC + "," + j.inkM + "," + j.vendor;
  }
  // The field set id stays at its default 1, the one SetUp fills. Add the jobs of one printer
  // together, since the iterator relies on the grouping.
  static void AddJob(const std::string& printer, const Job& job, int64_t time = 0) {
    FakeJob fj;
    fj.printerId = printer;
    fj.line = Line(job);
    fj.time = time;
    Fake().jobs.push_back(fj);
  }
  static tagJOBLOGDB_FILTER_t AllFilter() {
    tagJOBLOGDB_FILTER_t filter{};
    filter.allPrinters = filter.allNames = filter.allTerms = true;
    return filter;
  }
  // The page of every job in database order.
  int BuildPage(int start = 0, int size = 1000, const char* sortKey = nullptr, JOBLOG_SORT_ORDER order = 1,
                JOBCOST_SORT_VALUE_CALLBACK callback = nullptr) {
    tagJOBLOGDB_FILTER_t filter = AllFilter();
    // The filter has to be set before the cache is created, as the page is built from the jobs the
    // filter admits.
    EXPECT_EQ(maker_->SetCurrentJobLogFilter(&filter), 0);
    int count = 0;
    EXPECT_EQ(maker_->CreateCache(start, size, &count, 1041, sortKey, order, callback), 0);
    return count;
  }
  // Owns the two detail arrays that ParseCostData may allocate. The zero fill lets the destructor
  // free them even when nothing was filled in. A copy would free them twice, so ReadRow hands rows
  // out in a unique_ptr.
  struct Row {
    tagCCJOBCOST_DATA_t data;
    Row() { std::memset(&data, 0, sizeof data); }
    ~Row() {
      std::free(data.inkCostDetails.pairs);
      std::free(data.inkUsedDetails.pairs);
    }
  };
  std::unique_ptr<Row> ReadRow(int index) {
    auto row = std::make_unique<Row>();
    maker_->ParseCostData(index, &row->data);
    return row;
  }

  JobCostExporterFunctions exporter_;
  std::unique_ptr<CJobCostMaker> maker_;
};

using FakeMakerTest = FakeMakerTestOn<RecordingCoreTree>;

// Whether a record of the action log holds the text.
inline bool Logged(const LogRecorder& recorder, const std::string& text) {
  for (const LoggedRecord& r : recorder.Records())
    if (r.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace zarvet::test
