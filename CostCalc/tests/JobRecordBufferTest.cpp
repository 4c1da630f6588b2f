// The record the page build fills for job after job for the sort callback, from one job object
// that keeps its buffers, against a zero-filled record filled afresh from a fresh job.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FakeJobLogDB.h"
#include "JobCostData.h"
#include "JobRecordBuffer.h"
#include "PrinterCostData.h"

namespace zarvet::test {
namespace {

class SortCallbackRecord : public FakeMakerTest {};

std::shared_ptr<CPrinterCostData> Book(const std::string& id, const std::string& name) {
  BookBuilder builder;
  builder.Paper("A4", "plain", 210000, 297000, 1, 5000).Ink("C", 130, 12000).Ink("M", 130, 7000).Ink("Y", 1, 1);
  auto book = std::make_shared<CPrinterCostData>();
  tagUNIT_COST_t cost = builder.Cost();
  tagPRINTER_CAPS_t caps{};
  book->SetPrinter(BookBuilder::Printer(id.c_str(), name.c_str()), cost, caps, 3, 1, 0, 0, 0, 0, 1041);
  return book;
}

// A line of field set 3 (every text and number a record shows) with each text `text` and each
// number `number`.
std::string LineOf(const std::string& text, const std::string& number, const std::string& time) {
  std::string line;
  for (int i = 0; i < 6; ++i) line += text + ",";   // account 1, name, state, media, size, owner
  for (int i = 0; i < 7; ++i) line += number + ",";  // area, widths, heights, impressions
  line += time + "," + time + ",";
  for (int i = 0; i < 5; ++i) line += text + ",";  // quality, description, purpose, bin, account 2
  return line + number + "," + number + "," + number;
}

// The record's bytes with its detail arrays' places blanked, then each array's pairs.
std::string Bytes(const tagCCJOBCOST_DATA_t& record) {
  tagCCJOBCOST_DATA_t copy;
  std::memcpy(&copy, &record, sizeof copy);
  copy.inkCostDetails.pairs = copy.inkUsedDetails.pairs = nullptr;
  std::string bytes(reinterpret_cast<const char*>(&copy), sizeof copy);
  for (const tagINK_COST_DETAILS_t* d : {&record.inkCostDetails, &record.inkUsedDetails})
    if (d->pairs) bytes.append(reinterpret_cast<const char*>(d->pairs), d->count * sizeof(tagCCMapPair_t));
  return bytes;
}

TEST_F(SortCallbackRecord, ReusedRecordReadsAsAFreshOneWhateverJobCameBefore) {
  Fake().fieldSets[3] = {{"job_account_item_id1", "string", ""}, {"job_name", "string", ""},
                         {"job_complete_state", "string", ""},   {"job_media_type_name", "string", ""},
                         {"job_data_size_name", "string", ""},   {"job_owner", "string", ""},
                         {"job_used_area", "uint", ""},          {"job_used_size_width", "uint", ""},
                         {"job_used_size_height", "uint", ""},   {"job_impressions_completed", "uint", ""},
                         {"job_data_size_width", "uint", ""},    {"job_data_size_height", "uint", ""},
                         {"job_used_ink_total", "uint", ""},     {"job_time_at_processing", "uint", ""},
                         {"job_time_at_completed", "uint", ""},  {"job_printquality", "string", ""},
                         {"job_description", "string", ""},      {"job_printpurpose", "string", ""},
                         {"job_inputbin_logical_name", "string", ""}, {"job_account_item_id2", "string", ""},
                         {"job_used_ink_C", "uint", ""},         {"job_used_ink_M", "uint", ""},
                         {"job_used_ink_Y", "uint", ""}};
  Fake().fieldSets[4] = {{"job_name", "string", ""}, {"job_used_ink_C", "uint", ""}};
  const struct Job {
    const char* name;
    unsigned fieldSet;
    std::string line;
    std::shared_ptr<CPrinterCostData> book;
  } jobs[] = {
      {"long texts, large numbers, three inks", 3, LineOf(std::string(200, 't'), "2000000000", "1700000000"),
       Book(std::string(200, 'p'), std::string(200, 'n'))},
      {"one-letter texts, small numbers", 3, LineOf("a", "1", "5"), Book("P", "N")},
      {"a date that does not convert", 3, LineOf("bb", "12", "-5"), Book("P", "N")},
      {"one ink of a short field set", 4, "x,70", Book("Q", "")},
      {"empty line", 4, "", Book("Q", "")},
  };
  // Each job after each other one, the reused record against a fresh one.
  for (const Job& before : jobs) {
    for (const Job& job : jobs) {
      CJobRecordBuffer buffer;
      CJobCostData reused;
      reused.KeepBuffersAcrossJobs();
      tagCCJOBCOST_DATA_t* filled = nullptr;
      for (const Job* j : {&before, &job}) {
        reused.SetUp(7, j->line.c_str(), j->fieldSet, maker_->FieldSets().FindFieldSet(j->fieldSet), j->book);
        filled = buffer.Fresh();
        reused.GetJobCostData(filled, CJobRecordBuffer::Pairs, &buffer);
      }
      CJobCostData fresh;
      fresh.SetUp(7, job.line.c_str(), job.fieldSet, maker_->FieldSets().FindFieldSet(job.fieldSet), job.book);
      tagCCJOBCOST_DATA_t record;
      std::memset(&record, 0, sizeof record);
      fresh.GetJobCostData(&record);
      EXPECT_EQ(Bytes(*filled), Bytes(record)) << job.name << " after " << before.name;
      std::free(record.inkCostDetails.pairs);
      std::free(record.inkUsedDetails.pairs);
    }
  }
}

}  // namespace
}  // namespace zarvet::test
