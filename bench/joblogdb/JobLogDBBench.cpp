// 100 000 records of 20 printers added in committed batches of 1000 (as the fetch helper does),
// then counted and paged by printer and time span and walked whole (as the core does), on the
// job-log database and on SQLite (one table, an index on printer and time, WAL, one transaction
// per batch). Then batches of 10 records committed into a printer that already holds 10 000,
// 100 000 or 1 000 000 records, one into each store in turns: with both kept open (a fetch helper
// writing all day), and opened afresh for every batch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "CJobLogDBIterator.h"
#include "JoblogFieldRecord.h"
#include "PrivateHome.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPrinters = 20;
constexpr int kRecords = 100000;
constexpr int kBatch = 1000;
// 5000 records per printer, which arrive as five batches of 1000.
constexpr int kPerPrinter = kRecords / kPrinters;
constexpr int kPage = 100;

// Starting at 10 keeps the last part at two digits for all 20 printers, 10 to 29.
std::string PrinterId(int p) { return "00:80:92:AA:BB:" + std::to_string(10 + p); }

// Record r of the workload: printer, time and CSV line.
struct Record {
  int printer;
  int64_t time;
  std::string line;
};

// A whole batch belongs to one printer, and the printers take turns. Batch 23 with i = 5 gives
// printer 3, time 1700001005 and job id 23005. Each printer's times therefore run from 1700000000
// to 1700004999 without gaps or duplicates, which the span and page offsets below build on. The
// line has 17 values, in the order of the names in Fields().
Record MakeRecord(int batch, int i) {
  const int printer = batch % kPrinters;
  const int64_t time = 1700000000 + static_cast<int64_t>(batch / kPrinters) * kBatch + i;
  std::string line = std::to_string(batch * kBatch + i) + ",owner" + std::to_string(i % 37) + ",section" +
                     std::to_string(i % 11) + ",acct" + std::to_string(i % 5) +
                     ",2024/01/01 10:00:00,A4 plain,1,2,3,4,5,6,7,8,ink cyan 0.12,ink magenta 0.34,ink yellow 0.56";
  return {printer, time, std::move(line)};
}

// The middle half of a printer's times, offsets 1250 to 3750. With both ends included, as in SQL's
// BETWEEN, that is 2501 records.
const int64_t kSpanStart = 1700000000 + kPerPrinter / 4;
const int64_t kSpanEnd = 1700000000 + 3 * kPerPrinter / 4;

std::vector<tagJoblogField_t> Fields() {
  const char* names[] = {"job_id", "job_owner", "job_account_item_id1", "job_account_item_id2", "date",
                         "paper", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "ink1", "ink2", "ink3"};
  std::vector<tagJoblogField_t> fields(sizeof names / sizeof names[0]);
  // Clearing the array first leaves no undefined bytes behind the short names copied in next.
  std::memset(fields.data(), 0, fields.size() * sizeof fields[0]);
  for (size_t i = 0; i < fields.size(); ++i) std::strcpy(fields[i].name, names[i]);
  return fields;
}

std::string Folder(const char* name) {
  const fs::path path = fs::temp_directory_path() / ("zarvet-bench-" + std::string(name));
  return path.string();
}

// ---- the job-log database -----------------------------------------------------------------------

void FillJobLogDB(const std::string& folder) {
  // Each fill starts from an empty folder, so a repeated run does not add to the records of the
  // last one.
  fs::remove_all(folder);
  const std::vector<tagJoblogField_t> fields = Fields();
  std::vector<tagJOBLOGDB_FIELD_t> columns(fields.size());
  std::memset(columns.data(), 0, columns.size() * sizeof columns[0]);
  for (size_t i = 0; i < fields.size(); ++i) std::strcpy(columns[i].name, fields[i].name);
  // The set only points at columns, so the vector has to outlive the GetFieldSetId calls in the
  // loop.
  tagJOBLOGDB_FIELDSET_t set{static_cast<int32_t>(columns.size()), columns.data()};
  for (int batch = 0; batch < kRecords / kBatch; ++batch) {
    // The database is opened and closed once per batch, and FillSqlite does the same with its
    // connection, so both sides pay for 100 openings.
    CJobLogDB db(folder, 0);
    const uint32_t setId = db.GetFieldSetId(&set);
    for (int i = 0; i < kBatch; ++i) {
      const Record r = MakeRecord(batch, i);
      tagJOBLOGDB_DATA_t data{};
      std::strcpy(data.printerId, PrinterId(r.printer).c_str());
      data.execTime = r.time;
      data.fieldSetId = setId;
      // The size counts the terminating NUL. BM_JobLogDB_IterateAll runs strlen over the stored
      // data and needs it there.
      data.size = r.line.size() + 1;
      data.data = r.line.c_str();
      if (db.AddJobLog(&data, "utf8", fields.data(), fields.size()) != 0) std::abort();
    }
    if (db.Commit() != 0) std::abort();
  }
}

// Filled once on first use and then shared by the count, page and iterate benchmarks, which add no
// records, so the order they run in does not change what they find.
const std::string& FilledJobLogDB() {
  static const std::string folder = [] {
    const std::string f = Folder("joblogdb-query");
    FillJobLogDB(f);
    return f;
  }();
  return folder;
}

// Builds the filter for one printer and the fixed span in two forms: raw for GetJobLogCount and
// converted for GetRange. raw holds pointers to this object's own printer and span, so a copy
// would still point into the first object; use it as a local variable. There is no destructor, so
// whoever creates one must pass converted to ReleaseFilter.
struct PrinterSpanFilter {
  explicit PrinterSpanFilter(CJobLogDB& db, int p) {
    std::strcpy(printer.printerId, PrinterId(p).c_str());
    tagJOBLOGDB_FILTER_t in{};
    in.printerCount = 1;
    in.printers = &printer;
    in.allNames = true;
    in.termCount = 1;
    in.terms = &span;
    db.GetCurrentJobLogFilter(&in, &converted);
    // A shallow copy is enough: the pointers in it refer to members, not to the local variable.
    raw = in;
  }
  tagJOBLOGDB_PRINTER_t printer{};
  tagJOBLOGDB_TERM_t span{kSpanStart, kSpanEnd};
  tagJOBLOGDB_FILTER_t raw{};
  tagFILTER_JOBLOG_t converted{};
};

// The fill clears its own folder, so that removal is part of the timed work; only the last
// clean-up falls outside the loop.
void AddCommittedBatches(benchmark::State& state, const char* name, void (*fill)(const std::string&)) {
  const std::string folder = Folder(name);
  for (auto _ : state) fill(folder);
  state.SetItemsProcessed(state.iterations() * kRecords);
  fs::remove_all(folder);
}

void BM_JobLogDB_CountByPrinterAndSpan(benchmark::State& state) {
  CJobLogDB db(FilledJobLogDB(), 0);
  int64_t total = 0;
  for (auto _ : state) {
    // One iteration asks once per printer, so the items reported are queries, 20 per iteration,
    // not records. Building and releasing the filter is timed too.
    for (int p = 0; p < kPrinters; ++p) {
      PrinterSpanFilter f(db, p);
      int32_t n = 0;
      db.GetJobLogCount(&f.raw, &n, nullptr);
      CJobLogDB::ReleaseFilter(&f.converted);
      total += n;
    }
  }
  // Using the sum keeps the compiler from dropping the work whose result nobody reads.
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kPrinters);
}

void BM_JobLogDB_PageByPrinterAndSpan(benchmark::State& state) {
  CJobLogDB db(FilledJobLogDB(), 0);
  std::vector<tagJOBLOGDB_VIEWDATA_t> views(kPage);
  for (auto _ : state) {
    for (int p = 0; p < kPrinters; ++p) {
      PrinterSpanFilter f(db, p);
      // The offsets reach the start, middle and end of the span. The last page, 2400 to 2499,
      // still fits within its 2501 records, so all three pages can be full.
      for (uint32_t start : {0u, 1000u, 2400u}) {
        int32_t got = 0;
        db.GetRange(&f.converted, start, kPage, views.data(), &got, nullptr, false);
        // The same views serve every page, so the entries of one page are released before the next
        // GetRange fills them again. got starts at 0, so a page that returns nothing releases
        // nothing.
        CJobLogDB::ReleaseRange(views.data(), got);
      }
      CJobLogDB::ReleaseFilter(&f.converted);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPrinters * 3);
}

void BM_JobLogDB_IterateAll(benchmark::State& state) {
  CJobLogDB db(FilledJobLogDB(), 0);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<CJobLogPrinter*> printers;
    db.GetJobLogList()->GetPrinters(&printers);
    // Each pass takes the printer list again and makes a new iterator, so it starts at the first
    // printer. Taking strlen of each record makes the walk read the data and not just step over
    // it.
    CJobLogDBIterator it(printers);
    while (it.GetNextPrinterId())
      while (it.GetNextJobLogOfCurrentPrinter()) bytes += std::strlen(it.GetCurrentJobLogData());
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---- SQLite -------------------------------------------------------------------------------------

sqlite3* OpenSqlite(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS joblog(printer TEXT, time INTEGER, section TEXT, account2 TEXT, owner TEXT,"
               " fieldset INTEGER, data BLOB);"
               "CREATE INDEX IF NOT EXISTS joblog_printer_time ON joblog(printer, time);",
               nullptr, nullptr, nullptr);
  return db;
}

void FillSqlite(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = folder + "/joblog.sqlite";
  for (int batch = 0; batch < kRecords / kBatch; ++batch) {
    sqlite3* db = OpenSqlite(file);
    sqlite3_stmt* insert = nullptr;
    // The table has to exist before this can be prepared, which OpenSqlite has seen to. The seven
    // placeholders match its seven columns.
    sqlite3_prepare_v2(db, "INSERT INTO joblog VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kBatch; ++i) {
      const Record r = MakeRecord(batch, i);
      const std::string printer = PrinterId(r.printer);
      // SQLITE_TRANSIENT makes SQLite take its own copy, because the string lives only for this
      // pass of the loop. The literals below last for the whole program and can be bound as
      // SQLITE_STATIC.
      sqlite3_bind_text(insert, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, r.time);
      sqlite3_bind_text(insert, 3, "section", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 4, "acct", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 5, "owner", -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 6, 1);
      // The extra byte stores the NUL, so that the page and iterate queries can read the blob as a
      // C string.
      sqlite3_bind_blob(insert, 7, r.line.c_str(), static_cast<int>(r.line.size() + 1), SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      // A statement must be reset after its step before new values can be bound to it.
      sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    // Finalise before closing: sqlite3_close refuses with SQLITE_BUSY while a statement is still
    // open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
}

// Unlike FilledJobLogDB, this returns the path of the database file and not of its folder, since
// that is what OpenSqlite takes.
const std::string& FilledSqlite() {
  static const std::string file = [] {
    const std::string f = Folder("sqlite-query");
    FillSqlite(f);
    return f + "/joblog.sqlite";
  }();
  return file;
}

void BM_JobLogDB_AddCommittedBatches(benchmark::State& state) {
  AddCommittedBatches(state, "joblogdb-add", FillJobLogDB);
}

void BM_SQLite_AddCommittedBatches(benchmark::State& state) { AddCommittedBatches(state, "sqlite-add", FillSqlite); }

void BM_SQLite_CountByPrinterAndSpan(benchmark::State& state) {
  sqlite3* db = OpenSqlite(FilledSqlite());
  sqlite3_stmt* count = nullptr;
  // Equality on printer and a range on time fit the index on (printer, time), so the count can be
  // answered from the index without visiting the rows.
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM joblog WHERE printer=? AND time BETWEEN ? AND ?", -1, &count, nullptr);
  int64_t total = 0;
  for (auto _ : state) {
    for (int p = 0; p < kPrinters; ++p) {
      const std::string printer = PrinterId(p);
      sqlite3_bind_text(count, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(count, 2, kSpanStart);
      sqlite3_bind_int64(count, 3, kSpanEnd);
      if (sqlite3_step(count) == SQLITE_ROW) total += sqlite3_column_int64(count, 0);
      sqlite3_reset(count);
    }
  }
  benchmark::DoNotOptimize(total);
  sqlite3_finalize(count);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kPrinters);
}

void BM_SQLite_PageByPrinterAndSpan(benchmark::State& state) {
  sqlite3* db = OpenSqlite(FilledSqlite());
  sqlite3_stmt* page = nullptr;
  // The index already delivers one printer's rows in time order, so no separate sort is needed,
  // but OFFSET still steps over the skipped rows: a start of 2400 walks 2500 entries to return
  // 100.
  sqlite3_prepare_v2(db,
                     "SELECT printer, fieldset, data FROM joblog WHERE printer=? AND time BETWEEN ? AND ?"
                     " ORDER BY time LIMIT ? OFFSET ?",
                     -1, &page, nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    for (int p = 0; p < kPrinters; ++p) {
      const std::string printer = PrinterId(p);
      for (int start : {0, 1000, 2400}) {
        sqlite3_bind_text(page, 1, printer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(page, 2, kSpanStart);
        sqlite3_bind_int64(page, 3, kSpanEnd);
        sqlite3_bind_int(page, 4, kPage);
        sqlite3_bind_int(page, 5, start);
        while (sqlite3_step(page) == SQLITE_ROW) {
          // Each row leaves as its own text, like a page entry of the driver.
          std::string text(static_cast<const char*>(sqlite3_column_blob(page, 2)));
          bytes += text.size();
        }
        sqlite3_reset(page);
      }
    }
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(page);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kPrinters * 3);
}

void BM_SQLite_IterateAll(benchmark::State& state) {
  sqlite3* db = OpenSqlite(FilledSqlite());
  sqlite3_stmt* all = nullptr;
  // Within a printer, rowid follows the order of insertion, as no row is ever deleted here.
  sqlite3_prepare_v2(db, "SELECT printer, time, data FROM joblog ORDER BY printer, rowid", -1, &all, nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    while (sqlite3_step(all) == SQLITE_ROW) bytes += std::strlen(static_cast<const char*>(sqlite3_column_blob(all, 2)));
    // The reset makes the next iteration run the query again from its first row.
    sqlite3_reset(all);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(all);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---- 10-record batches into a large printer -----------------------------------------------------

constexpr int kSmallBatch = 10;
const std::string kBigPrinter = "00:80:92:CC:DD:01";

std::string BigLine(int64_t n) {
  return std::to_string(n) + ",owner" + std::to_string(n % 37) + ",section" + std::to_string(n % 11) + ",acct" +
         std::to_string(n % 5) + ",2024/01/01 10:00:00,A4 plain,1,2,3,4,5,6,7,8,ink cyan 0.12,ink magenta 0.34";
}

// Adds records [first, first + count) of the big printer to an open database.
void AddBig(CJobLogDB& db, int64_t first, int64_t count) {
  static const std::vector<tagJoblogField_t> fields = Fields();
  std::vector<tagJOBLOGDB_FIELD_t> columns(fields.size());
  std::memset(columns.data(), 0, columns.size() * sizeof columns[0]);
  for (size_t i = 0; i < fields.size(); ++i) std::strcpy(columns[i].name, fields[i].name);
  tagJOBLOGDB_FIELDSET_t set{static_cast<int32_t>(columns.size()), columns.data()};
  const uint32_t setId = db.GetFieldSetId(&set);
  for (int64_t n = first; n < first + count; ++n) {
    const std::string line = BigLine(n);
    tagJOBLOGDB_DATA_t data{};
    std::strcpy(data.printerId, kBigPrinter.c_str());
    data.execTime = 1700000000 + n;
    data.fieldSetId = setId;
    data.size = line.size() + 1;
    data.data = line.c_str();
    if (db.AddJobLog(&data, "utf8", fields.data(), fields.size()) != 0) std::abort();
  }
}

// All records go in with a single commit. The local database object is destroyed on return, so the
// benchmark opens the folder anew; it also has to delete it.
std::string BigJobLogDB(int64_t records) {
  const std::string folder = Folder(("joblogdb-big-" + std::to_string(records)).c_str());
  fs::remove_all(folder);
  CJobLogDB db(folder, 0);
  AddBig(db, 0, records);
  if (db.Commit() != 0) std::abort();
  return folder;
}

// Wraps the whole range in one transaction, the counterpart of AddBig followed by Commit. The
// statement must be the seven-value INSERT prepared on the same connection, and it is left reset
// for further use.
void InsertBig(sqlite3* db, sqlite3_stmt* insert, int64_t first, int64_t count) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int64_t n = first; n < first + count; ++n) {
    const std::string line = BigLine(n);
    // The printer id is a constant that outlives the statement, so no copy is needed; the line
    // further down is local and is copied.
    sqlite3_bind_text(insert, 1, kBigPrinter.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 2, 1700000000 + n);
    sqlite3_bind_text(insert, 3, "section", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "acct", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, "owner", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 6, 1);
    sqlite3_bind_blob(insert, 7, line.c_str(), static_cast<int>(line.size() + 1), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Statement and connection are closed before the path is returned, so the benchmark starts with
// its own connection. The caller removes the parent folder, not just this file.
std::string BigSqlite(int64_t records) {
  const std::string folder = Folder(("sqlite-big-" + std::to_string(records)).c_str());
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = folder + "/joblog.sqlite";
  sqlite3* db = OpenSqlite(file);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO joblog VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
  InsertBig(db, insert, 0, records);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return file;
}

// One 10-record commit into each store per iteration, in turns (the order alternates), so that
// both meet the same load of the disk; the iteration's time is the job-log database's, and
// "sqlite_ms" and "ratio" give SQLite's mean and the ratio of the two sums. Argument 1: 0 keeps
// both open, 1 opens both afresh for every commit.
void BM_TenRecordBatchSideBySide(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int64_t held = state.range(0);
  const bool fresh = state.range(1) != 0;
  const std::string folder = BigJobLogDB(held);
  const std::string file = BigSqlite(held);
  std::unique_ptr<CJobLogDB> db;
  sqlite3* lite = nullptr;
  if (!fresh) {
    db = std::make_unique<CJobLogDB>(folder, 0);
    // The first change loads the printer; the commits after it are what is measured.
    AddBig(*db, held, kSmallBatch);
    if (db->Commit() != 0) std::abort();
    lite = OpenSqlite(file);
  }
  // Numbering starts behind the warm-up batch in both modes: with 10 000 held, 10000 to 10009 are
  // set aside and the first timed batch is 10010 to 10019.
  int64_t next = held + kSmallBatch;
  // Both lambdas read next by reference and neither changes it, so the two stores receive the same
  // ten records in an iteration. In fresh mode, opening and closing are part of the time.
  const auto ours = [&] {
    if (fresh) db = std::make_unique<CJobLogDB>(folder, 0);
    AddBig(*db, next, kSmallBatch);
    if (db->Commit() != 0) std::abort();
    if (fresh) db.reset();
  };
  const auto theirs = [&] {
    if (fresh) lite = OpenSqlite(file);
    // The statement is prepared and finalised for every commit even when the connection stays
    // open, so that cost is in SQLite's time in both modes.
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(lite, "INSERT INTO joblog VALUES(?,?,?,?,?,?,?)", -1, &insert, nullptr);
    InsertBig(lite, insert, next, kSmallBatch);
    sqlite3_finalize(insert);
    if (fresh) {
      sqlite3_close(lite);
      // Clearing the pointer keeps the clean-up after the loop from closing the connection a
      // second time.
      lite = nullptr;
    }
  };
  double oursTotal = 0, theirsTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (oursFirst) ours(); else theirs();
    // One reading ends the first turn and starts the second, so no time between them is lost or
    // counted twice.
    const auto t1 = Clock::now();
    if (oursFirst) theirs(); else ours();
    const auto t2 = Clock::now();
    const double first = std::chrono::duration<double>(t1 - t0).count();
    const double second = std::chrono::duration<double>(t2 - t1).count();
    // Maps the turns back to the stores. If SQLite went first with 2 ms and the job-log database
    // followed with 3 ms, mine is 3 ms and 2 ms goes to theirsTotal.
    const double mine = oursFirst ? first : second;
    oursTotal += mine;
    theirsTotal += oursFirst ? second : first;
    state.SetIterationTime(mine);
    // Advance only after both stores have had the batch; doing it between the turns would give
    // them different records.
    next += kSmallBatch;
    oursFirst = !oursFirst;
  }
  // Both stores are closed before their folders are deleted below. In fresh mode both pointers are
  // already null here.
  if (lite) sqlite3_close(lite);
  db.reset();
  // A plain counter is not divided by the iterations, so the mean is worked out here: 0.2 s over
  // 100 iterations gives 2 ms. A ratio above 1 means that the job-log database took longer than
  // SQLite.
  state.counters["sqlite_ms"] = benchmark::Counter(theirsTotal * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(theirsTotal > 0 ? oursTotal / theirsTotal : 0);
  state.SetItemsProcessed(state.iterations() * kSmallBatch);
  fs::remove_all(folder);
  fs::remove_all(fs::path(file).parent_path());
}

}  // namespace

// One iteration already writes 100 000 records in 100 commits, so the count is fixed at one
// instead of being left to the library to raise.
BENCHMARK(BM_JobLogDB_AddCommittedBatches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SQLite_AddCommittedBatches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JobLogDB_CountByPrinterAndSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_CountByPrinterAndSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobLogDB_PageByPrinterAndSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_PageByPrinterAndSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobLogDB_IterateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_IterateAll)->Unit(benchmark::kMillisecond);
// Manual time makes the library use the value given to SetIterationTime; otherwise SQLite's turn
// would be counted as well. The product gives six runs, each of the three sizes with the stores
// kept open and opened afresh.
BENCHMARK(BM_TenRecordBatchSideBySide)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"records", "fresh"});

ZARVET_BENCH_MAIN_IN_PRIVATE_HOME("zarvet-bench-joblogdb-XXXXXX")
