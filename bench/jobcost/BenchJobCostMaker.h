// The core's page engine over a benchmark's job-log database, with the database driver bound
// in-process: every printer priced alike (plain A4 paper, inks C and M) and a filter of every job.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CJobLogDB.h"
#include "JobCostMaker.h"

namespace bench_jobcost {

inline std::unique_ptr<CJobLogDB> g_db;
inline int Start(const char* folder, unsigned long long volume) {
  g_db = std::make_unique<CJobLogDB>(folder, volume);
  return 0;
}
inline int End() {
  g_db.reset();
  return 0;
}
inline int GetFieldSet(unsigned id, tagJOBLOGDB_FIELDSET_t* out) { return g_db->GetFieldSet(id, out); }
inline int GetFilter(const tagJOBLOGDB_FILTER_t* in, tagFILTER_JOBLOG_t* out) {
  return g_db->GetCurrentJobLogFilter(in, out);
}
inline int GetRange(const tagFILTER_JOBLOG_t* filter, unsigned start, unsigned count, tagJOBLOGDB_VIEWDATA_t* views,
                    int32_t* read, bool countOnly) {
  return g_db->GetRange(filter, start, static_cast<int32_t>(count), views, read, nullptr, countOnly);
}

inline JobLogDBFunctions Driver() {
  JobLogDBFunctions f;
  f.StartJobLogDB = Start;
  f.EndJobLogDB = End;
  f.GetFieldSet = GetFieldSet;
  f.ReleaseFieldSet = CJobLogDB::ReleaseFieldSet;
  f.GetCurrentJobLogFilter = GetFilter;
  f.ReleaseJobLogFilter = CJobLogDB::ReleaseFilter;
  f.GetRange = GetRange;
  f.ReleaseRange = CJobLogDB::ReleaseRange;
  return f;
}

}  // namespace bench_jobcost

// One printer's price book as every benchmark prices it: plain A4 paper and each ink of `inks`
// (one colour letter each) at the same price.
inline void PriceBenchPrinter(CJobCostMaker& maker, const std::string& id, const std::string& name,
                              const std::string& inks) {
  tagPRINTER_INFO_t info{};
  std::strcpy(info.printerId, id.c_str());
  std::strcpy(info.name, name.c_str());
  tagPRINTER_PAPER_t paper{};
  std::strcpy(paper.mediaSizeId, "A4");
  std::strcpy(paper.mediaTypeId, "plain");
  paper.width = 210000;
  paper.length = 297000;
  paper.needNumber = 1;
  paper.cost = 5000;
  std::vector<tagPRINTER_INK_t> inkCosts(inks.size());
  for (size_t i = 0; i < inks.size(); ++i) {
    inkCosts[i].color[0] = inks[i];
    inkCosts[i].tankSize = 130;
    inkCosts[i].cost = 12000;
  }
  tagUNIT_COST_t cost{&paper, inkCosts.data(), nullptr, 0};
  tagPRINTER_CAPS_t caps{};
  maker.PriceBooks().SetPrinterCostData(info, cost, caps, static_cast<int>(inks.size()), 1, 0, 0, 0, 0, 1041);
}

// `allTerms`: the filter's period list is "all periods".
inline std::unique_ptr<CJobCostMaker> MakeBenchJobCostMaker(const std::string& folder,
                                                            const std::vector<std::string>& printerIds,
                                                            bool allTerms) {
  auto maker = std::make_unique<CJobCostMaker>(bench_jobcost::Driver(), nullptr,
                                               [folder](std::string* f, std::string* v) {
                                                 *f = folder;
                                                 *v = "0";
                                                 return true;
                                               });
  for (const std::string& id : printerIds) PriceBenchPrinter(*maker, id, "", "CM");
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = true;
  filter.allNames = true;
  filter.allTerms = allTerms;
  tagJOBLOGDB_TERM_t all{0, INT64_MAX};
  filter.termCount = 1;
  filter.terms = &all;
  if (maker->SetCurrentJobLogFilter(&filter) != 0) std::abort();
  return maker;
}
