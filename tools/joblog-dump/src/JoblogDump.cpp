/*
 * Loads a database driver at run time, walks its printers and their records with the driver's
 * iterator and copies them into plain structs, which a separate step turns into text. The driver
 * calls nest: start, create iterator, iterate, dispose, end, then unload. Formatting works on the
 * copies alone, so it needs no driver.
 */
#include "JoblogDump.h"

#include <sys/stat.h>

#include <ctime>

#include "JobLogDBInterface.h"
#include "MacUtility.h"

namespace {

// 90000 gives 1970-01-02T01:00:00Z (one day of 86400 plus 3600). A time gmtime_r cannot split into
// a calendar date comes out as the bare number.
std::string UtcText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  std::tm parts{};
  if (!gmtime_r(&t, &parts)) return std::to_string(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

bool ReadJoblogDatabase(const std::string& driver, const std::string& folder, std::vector<JoblogDumpPrinter>* printers,
                        std::string* error) {
  // Emptied before the first check, so a failed call leaves no printers of an earlier read.
  printers->clear();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "no database folder " + folder;
    return false;
  }
  HMODULE module = LoadLibrary(driver.c_str());
  if (!module) {
    *error = "cannot load the database driver " + driver;
    return false;
  }
  const auto start = reinterpret_cast<JOBLOGDB_START_FN>(GetProcAddress(module, "StartJobLogDB"));
  const auto end = reinterpret_cast<JOBLOGDB_END_FN>(GetProcAddress(module, "EndJobLogDB"));
  const auto create = reinterpret_cast<JOBLOGDB_CREATEITERATOR_FN>(GetProcAddress(module, "CreateJobLogIterator"));
  const auto dispose = reinterpret_cast<JOBLOGDB_DISPOSEITERATOR_FN>(GetProcAddress(module, "DisposeJobLogIterator"));
  const auto nextPrinter = reinterpret_cast<JOBLOGDB_NEXTPRINTERID_FN>(GetProcAddress(module, "GetNextPrinterId"));
  const auto nextRecord =
      reinterpret_cast<JOBLOGDB_NEXTJOBLOG_FN>(GetProcAddress(module, "GetNextJobLogOfCurrentPrinter"));
  const auto data = reinterpret_cast<JOBLOGDB_CURRENTJOBLOGDATA_FN>(GetProcAddress(module, "GetCurrentJobLogData"));
  // Stays false on every error branch below; they all run on to the one FreeLibrary.
  bool ok = false;
  if (!start || !end || !create || !dispose || !nextPrinter || !nextRecord || !data) {
    *error = "the database driver lacks the iterator functions";
  } else if (const int started = start(folder.c_str(), 0); started != 0) {
    *error = "StartJobLogDB failed with " + std::to_string(started) +
             (started == static_cast<int>(JOBLOGDB_ERR_LOCK_TIMEOUT) ? " (the database is busy; try again)" : "");
  } else {
    void* it = nullptr;
    if (const int created = create(&it); created != 0 || !it) {
      *error = "CreateJobLogIterator failed with " + std::to_string(created);
    } else {
      // nextRecord walks the printer nextPrinter last returned, so its records are drained before
      // moving on. A printer without records is still listed, with a count of 0.
      for (const char* id; (id = nextPrinter(it));) {
        JoblogDumpPrinter printer{id, {}};
        for (const tagJOBLOG_DATA_HEADER_t* h; (h = nextRecord(it));) {
          // Belongs to the record nextRecord just reached. A null text is stored as an empty line,
          // since a std::string must not be built from null.
          const char* text = data(it);
          printer.records.push_back({h->execTime, text ? text : ""});
        }
        printers->push_back(std::move(printer));
      }
      dispose(it);
      ok = true;
    }
    // Pairs with the successful start, so it also runs when no iterator could be made.
    end();
  }
  FreeLibrary(module);
  return ok;
}

std::string FormatJoblogDump(const std::vector<JoblogDumpPrinter>& printers, bool records) {
  if (printers.empty()) return "no printers\n";
  std::string out;
  for (const JoblogDumpPrinter& p : printers) {
    out += "printer " + p.id + " records " + std::to_string(p.records.size()) + "\n";
    if (!records) continue;
    for (const JoblogDumpRecord& r : p.records) out += "  " + UtcText(r.time) + " " + r.text + "\n";
  }
  return out;
}
