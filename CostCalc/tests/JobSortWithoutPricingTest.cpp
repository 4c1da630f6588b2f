// A page build sorted by a key whose value the application takes from the job's line parses the
// jobs without pricing them: against each job priced in full, the callback must read the same
// fields and the page must come out the same, on the building thread and on the workers; a key
// whose value is a cost must still see every job priced.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FakeJobLogDB.h"
#include "JobSortReference.h"

namespace zarvet::test {
namespace {

using Unknown = std::map<std::string, std::string>;
using ValueOf = std::function<std::string(const tagCCJOBCOST_DATA_t&, const Unknown&)>;

std::string Detail(const tagINK_COST_DETAILS_t& details, const char* key) {
  for (uint32_t i = 0; details.pairs && i < details.count; ++i)
    if (strcasecmp(details.pairs[i].key, key) == 0) return details.pairs[i].value;
  return {};
}

// The key and what the application's value for it reads.
const struct Key {
  const char* key;
  bool numeric;
  bool cost;
  ValueOf value;
} kKeys[] = {
    {"job_name", false, false, [](auto& j, auto&) { return std::string(j.jobName); }},
    {"PrinterName", false, false, [](auto& j, auto&) { return std::string(j.printerName); }},
    // The used width, or the data width where the line has none.
    {"job_used_size_width", true, false, [](auto& j, auto&) { return std::string(j.width); }},
    // Completion less processing time.
    {"job_time_at_completed", true, false, [](auto& j, auto&) { return std::to_string(j.duration); }},
    {"job_used_area", true, false, [](auto& j, auto&) { return std::string(j.usedArea); }},
    {"job_used_ink_M", true, false, [](auto& j, auto&) { return Detail(j.inkUsedDetails, "job_used_ink_M"); }},
    {"vendor_x", false, false,
     [](auto&, const Unknown& u) { return u.count("vendor_x") ? u.at("vendor_x") : std::string(); }},
    {"no_such_field", false, false, [](auto&, auto&) { return std::string(); }},
    {"Cost", true, true,
     [](auto& j, auto&) {
       return j.paperCostFixed && j.inkCostFixed ? std::string(j.totalCost) : std::string("18446744073709551614");
     }},
    {"PaperCost", true, true, [](auto& j, auto&) { return std::string(j.paperCost); }},
    {"InkCostTotalEtc", true, true, [](auto& j, auto&) { return std::string(j.otherCost); }},
    {"inkcostdetail_m", true, true, [](auto& j, auto&) { return Detail(j.inkCostDetails, "InkCostDetail_M"); }},
};

// The record's bytes with its detail arrays' places blanked, then the pairs of each array; without
// `costs`, the costs, their flags and lists blanked too.
std::string Bytes(const tagCCJOBCOST_DATA_t& record, bool costs) {
  tagCCJOBCOST_DATA_t copy;
  std::memcpy(&copy, &record, sizeof copy);
  copy.inkCostDetails = {};
  copy.inkUsedDetails.pairs = nullptr;
  if (!costs) {
    for (char* text : {copy.totalCost, copy.paperCost, copy.inkCost, copy.otherCost, copy.inkCostList,
                       copy.inkUsedList})
      std::memset(text, 0, 256);
    copy.paperCostFixed = copy.inkCostFixed = copy.otherCostFixed = copy.paperCostOverflowed = 0;
  }
  std::string bytes(reinterpret_cast<const char*>(&copy), sizeof copy);
  std::vector<const tagINK_COST_DETAILS_t*> details = {&record.inkUsedDetails};
  if (costs) details.push_back(&record.inkCostDetails);
  for (const tagINK_COST_DETAILS_t* d : details)
    if (d->pairs) bytes.append(reinterpret_cast<const char*>(d->pairs), d->count * sizeof(tagCCMapPair_t));
  return bytes;
}

struct Seen {
  const Key* key = nullptr;
  std::vector<std::string> records;  // as Bytes gives them for the key
  std::vector<std::string> values;
};
Seen g_seen;

bool Note(const tagCCJOBCOST_DATA_t& job, const char*, const Unknown* unknown, char* value, unsigned long size,
          bool* numeric) {
  g_seen.records.push_back(Bytes(job, g_seen.key->cost));
  g_seen.values.push_back(g_seen.key->value(job, *unknown));
  std::snprintf(value, size, "%s", g_seen.values.back().c_str());
  if (!g_seen.key->numeric) *numeric = false;
  return true;
}

class UnpricedSortValues : public FakeMakerTest {
 protected:
  static constexpr int kJobs = 120;
  void SetUp() override {
    FakeMakerTest::SetUp();
    for (int i = 0; i < kJobs; ++i) {
      Job job;
      job.name = "j" + std::to_string((i * 53) % kJobs);
      job.area = std::to_string(500 + i % 9);
      job.width = i % 4 == 0 ? "-1" : std::to_string(600 + i % 5);
      job.dataWidth = std::to_string(210000 + i % 6);
      job.bin = i % 4 == 1 ? "roll_1" : "";
      job.start = i % 31 == 0 ? "-" + std::to_string(i) : std::to_string(1700000000 + i);
      job.end = std::to_string(1700000100 + (i * 7) % 50);
      job.inkC = std::to_string(i % 5 * 100);
      job.inkM = std::to_string(i % 7 * 90);
      job.vendor = i % 10 == 0 ? "" : "v" + std::to_string(i % 8);
      AddJob(i % 9 == 0 ? "Q" : (i % 3 == 0 ? "R" : "P"), job, i);
    }
  }
  void PushBooks() {
    maker_->ClearPrinterCache();
    BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 5000).Ink("C", 130, 12000).Ink("M", 130, 9000)
        .Other(300, "1").Push(*maker_, "P");
    // No price for M, none for roll paper: undetermined costs.
    BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 4000).Ink("C", 100, 10000).Push(*maker_, "R");
  }
  // Each job priced in full, as a fresh record at its position; Q has no book and reads as zeros.
  std::vector<std::unique_ptr<Row>> FullyPriced() {
    std::vector<std::unique_ptr<Row>> rows;
    for (size_t i = 0; i < Fake().jobs.size(); ++i) {
      const FakeJob& fake = Fake().jobs[i];
      CJobCostData job;
      job.SetUp(static_cast<int>(i), fake.line.c_str(), 1, maker_->FieldSets().FindFieldSet(1),
                maker_->PriceBooks().FindPrinterCostData(fake.printerId, 1041));
      rows.push_back(std::make_unique<Row>());
      job.GetJobCostData(&rows.back()->data);
    }
    return rows;
  }
};

TEST_F(UnpricedSortValues, ARawKeysValuesAndPageAreThoseOfTheFullyPricedJobsAndACostKeyStillPrices) {
  PushBooks();
  const auto full = FullyPriced();
  // What the callback is given of a job without a book is empty.
  std::vector<Unknown> unknown;
  for (const FakeJob& fake : Fake().jobs) {
    unknown.emplace_back();
    if (fake.printerId == "Q") continue;
    CJobCostData job;
    job.SetUp(0, fake.line.c_str(), 1, maker_->FieldSets().FindFieldSet(1),
              maker_->PriceBooks().FindPrinterCostData("P", 1041));
    unknown.back() = job.GetUnKnownDataMap();
  }
  const struct Path {
    const char* name;
    int block, threads;
  } paths[] = {{"one read", 0, 0}, {"one read on workers", 0, 3}, {"blocks on this thread", 32, 0},
               {"blocks on workers", 32, 3}};
  for (const Key& key : kKeys) {
    EXPECT_EQ(CJobCostMaker::SortValueNeedsCosts(key.key), key.cost) << key.key;
    std::vector<std::string> values;
    for (size_t i = 0; i < full.size(); ++i) values.push_back(key.value(full[i]->data, unknown[i]));
    for (const JOBLOG_SORT_ORDER order : {1, -1}) {
      const std::vector<uint32_t> expected = SpecifiedSortOrder(values, order, key.numeric);
      for (const Path& path : paths) {
        const std::string where = std::string(key.key) + " " + path.name + " order " + std::to_string(order);
        PushBooks();
        maker_->SetPageReadBlockForTesting(path.block);
        maker_->SetPricingThreadsForTesting(path.threads, 1, 3);
        g_seen = Seen{&key, {}, {}};
        tagJOBLOGDB_FILTER_t filter = AllFilter();
        ASSERT_EQ(maker_->SetCurrentJobLogFilter(&filter), 0);
        int count = 0;
        ASSERT_EQ(maker_->CreateCache(7, 40, &count, 1041, key.key, order, Note), 0) << where;
        ASSERT_EQ(count, 40) << where;
        ASSERT_EQ(g_seen.records.size(), full.size()) << where;
        for (size_t i = 0; i < full.size(); ++i) {
          // Not printed: 7 KB a record.
          EXPECT_TRUE(g_seen.records[i] == Bytes(full[i]->data, key.cost)) << where << " job " << i;
          EXPECT_EQ(g_seen.values[i], values[i]) << where << " job " << i;
        }
        for (int i = 0; i < count; ++i)
          EXPECT_STREQ(ReadRow(i)->data.jobName, full[expected[static_cast<size_t>(7 + i)]]->data.jobName)
              << where << " row " << i;
      }
    }
  }
}

}  // namespace
}  // namespace zarvet::test
