// A job-log database folder for the benchmarks: one field set of the given columns and `records`
// jobs (job r of printer printerOf(r), stored at 1700000000 + r), committed every `batch` jobs.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "JoblogFieldRecord.h"

// Rebuilds the folder from nothing, asking printerOf and lineOf for each job by its number, and
// aborts the process when a job cannot be added or a batch cannot be committed.
inline void FillBenchJobLogDB(const std::string& folder, const std::vector<const char*>& names,
                              const std::vector<const char*>& types, int records, int batch,
                              const std::function<std::string(int)>& printerOf,
                              const std::function<std::string(int)>& lineOf) {
  std::filesystem::remove_all(folder);
  std::vector<tagJoblogField_t> fields(names.size());
  std::vector<tagJOBLOGDB_FIELD_t> columns(names.size());
  std::memset(fields.data(), 0, fields.size() * sizeof fields[0]);
  std::memset(columns.data(), 0, columns.size() * sizeof columns[0]);
  // The two lists are parallel: types needs an entry for each name.
  for (size_t i = 0; i < names.size(); ++i) {
    std::strcpy(fields[i].name, names[i]);
    std::strcpy(fields[i].type, types[i]);
    std::strcpy(columns[i].name, names[i]);
    std::strcpy(columns[i].type, types[i]);
  }
  tagJOBLOGDB_FIELDSET_t set{static_cast<int32_t>(columns.size()), columns.data()};
  // With 25 records and a batch of 10, the passes store jobs 0-9, 10-19 and 20-24. The batch must
  // be above 0, or the loop would not advance.
  for (int first = 0; first < records; first += batch) {
    CJobLogDB db(folder, 0);
    const uint32_t setId = db.GetFieldSetId(&set);
    for (int r = first; r < records && r < first + batch; ++r) {
      // Kept in a local because data.data points into it until AddJobLog returns.
      const std::string line = lineOf(r);
      tagJOBLOGDB_DATA_t data{};
      std::strcpy(data.printerId, printerOf(r).c_str());
      data.execTime = 1700000000 + r;
      data.fieldSetId = setId;
      // The size includes the terminating null: "a,b" is stored as 4 bytes.
      data.size = line.size() + 1;
      data.data = line.c_str();
      if (db.AddJobLog(&data, "utf8", fields.data(), fields.size()) != 0) std::abort();
    }
    if (db.Commit() != 0) std::abort();
  }
}
