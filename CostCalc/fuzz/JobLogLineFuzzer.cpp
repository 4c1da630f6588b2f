// A stored job-log line parsed and priced against a field set and a price book, as a page row is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FieldSet.h"
#include "JobCostData.h"

namespace {

// Treats the input bytes as one job-log line and takes it through the unpriced record, the priced
// record, the totals and the cost and amount sets of a CJobCostData. Fields supplies the columns
// the line is read against and is built once for all runs, while Book supplies the prices and is
// built anew for each run. The pair arrays handed out in the records are freed by the caller.
std::shared_ptr<CFieldSet> Fields() {
  static const char* const names[][3] = {
      {"job_name", "string", ""},          {"job_used_area", "uint", "m2"},      {"job_used_size_width", "uint", "mm"},
      {"job_data_size_name", "string", ""}, {"job_media_type_name", "string", ""}, {"job_inputbin_logical_name", "string", ""},
      {"job_used_ink_C", "uint", "ml"},     {"job_used_ink_total", "uint", "ml"},  {"job_time_at_processing", "uint", ""},
      {"job_time_at_completed", "uint", ""}, {"vendor_x", "string", ""},          {"job_data_size_width", "uint", "inch"}};
  tagJOBLOGDB_FIELD_t fields[std::size(names)] = {};
  for (size_t i = 0; i < std::size(names); ++i) {
    std::strcpy(fields[i].name, names[i][0]);
    std::strcpy(fields[i].type, names[i][1]);
    std::strcpy(fields[i].unit, names[i][2]);
    // Every third field, from index 0, has factor 0; the others have ten times their index, such
    // as 10 for index 1 and 110 for index 11. Both zero and non-zero factors are thus met.
    fields[i].factor = static_cast<uint32_t>(i % 3 == 0 ? 0 : 10 * i);
  }
  auto set = std::make_shared<CFieldSet>();
  set->SetField({static_cast<int32_t>(std::size(names)), fields});
  return set;
}

std::shared_ptr<CPrinterCostData> Book() {
  tagPRINTER_PAPER_t papers[2] = {};
  std::strcpy(papers[0].mediaSizeId, "A4");
  std::strcpy(papers[0].mediaTypeId, "plain");
  // This cost does not fit into 32 bits, so paper pricing has to work with wider numbers.
  papers[0].width = 210000, papers[0].length = 297000, papers[0].needNumber = 1, papers[0].cost = 9999999999;
  std::strcpy(papers[1].mediaSizeId, "general-purpose");
  std::strcpy(papers[1].mediaTypeId, "plain");
  papers[1].width = 1, papers[1].length = 1, papers[1].needNumber = 1, papers[1].cost = 5000;
  tagPRINTER_INK_t ink{};
  std::strcpy(ink.color, "C");
  // The largest signed 64-bit cost for a tank size of 1 puts the ink price at the edge of its
  // range, where totals can overflow.
  ink.tankSize = 1, ink.cost = INT64_MAX;
  tagUNIT_COST_t cost{papers, &ink, nullptr, 0};
  tagPRINTER_INFO_t printer{};
  std::strcpy(printer.printerId, "P");
  tagPRINTER_CAPS_t caps{};
  auto book = std::make_shared<CPrinterCostData>();
  book->SetPrinter(printer, cost, caps, 1, 2, 0, 0, 0, 0, 1041);
  return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto fields = Fields();
  // The copy supplies the terminating zero that the raw input lacks; a zero byte inside the input
  // ends the line early for a reader of the C string.
  const std::string line(reinterpret_cast<const char*>(data), size);
  auto book = Book();
  CJobCostData job;
  job.SetUp(0, line.c_str(), 1, fields, book);
  // Parsed for a sort value first, as a page build does, then priced.
  tagCCJOBCOST_DATA_t unpriced{};
  job.GetUnpricedJobCostData(&unpriced);
  std::free(unpriced.inkUsedDetails.pairs);
  // A fresh zeroed record keeps the pointer freed above from being freed again, and a pair array
  // left unset stays null, which free accepts.
  tagCCJOBCOST_DATA_t record{};
  job.GetJobCostData(&record);
  std::free(record.inkCostDetails.pairs);
  std::free(record.inkUsedDetails.pairs);
  uint64_t total, ink, paper, other, used, area;
  bool overflowed;
  MissingPaperList papers;
  MissingInkList inks;
  job.GetJobTotalData(&total, &ink, &paper, &other, &used, &area, &papers, &inks, &overflowed);
  job.GetCostSet();
  job.GetUsedAmountSet();
  return 0;
}
