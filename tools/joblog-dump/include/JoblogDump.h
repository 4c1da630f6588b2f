// Reads a job-log database through its driver plug-in, for people trying the suite: which printers
// it holds, how many records each, and the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JoblogDumpRecord {
  int64_t time;      // the job's time, seconds since 1970 UTC
  std::string text;  // the stored record line
};

struct JoblogDumpPrinter {
  std::string id;
  std::vector<JoblogDumpRecord> records;
};

// Every printer of the database in `folder` with its records, in the database's order, read through
// the driver at `driver` (a "zarvetDbdrv.plugin" folder or its .so). False with a message when the
// driver cannot be used or the database cannot be opened; a folder that does not exist is refused
// (the driver would start an empty database there).
bool ReadJoblogDatabase(const std::string& driver, const std::string& folder, std::vector<JoblogDumpPrinter>* printers,
                        std::string* error);

// One line "printer <id> records <n>" per printer (or "no printers"); with `records`, each record
// follows its printer as "  <UTC time> <record>".
std::string FormatJoblogDump(const std::vector<JoblogDumpPrinter>& printers, bool records);
