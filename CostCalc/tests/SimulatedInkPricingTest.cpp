// Ink prices entered for the inks a simulated printer reports, applied to the jobs fetched from the
// same printer: the inks come through the core's status refresh, the jobs through the fetch's
// plug-ins, both over the staged transport, and a price only counts when their ink ids meet.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FieldSet.h"
#include "JobCostData.h"
#include "JoblogProbe.h"
#include "PrinterCostData.h"
#include "SimulatedPrinterTree.h"

namespace zarvet::test {
namespace {

constexpr const char* kId = "P1";
constexpr const char* kAddress = "127.0.0.2";
constexpr int64_t kTank = 700000, kPrice = 90000;  // as the unit-cost window enters them

class SimulatedInkPricing : public SimulatedPrinterTree {
 protected:
  void SetUp() override {
    SimulatedPrinterTree::SetUp();
    SimPrinterConfig printer = SimPrinter(kAddress);
    printer.jobs = 6;
    StartPrinters({printer});
    manager_ = std::make_unique<CCostCalcPrinter>();
    ASSERT_EQ(manager_->GetLoadErrorIndex(), 0);
    const tagPRINTER_ADD_INFO_t info = SimPrinterInfo(kId, kAddress);
    ASSERT_EQ(manager_->AddPrinter(&info), 0);
    ASSERT_EQ(manager_->GetPPSStatusInfo(), 0);

    _tagRizaConfig config{};
    config.connectInfo.portType = 1;
    std::strcpy(config.connectInfo.portName, kAddress);
    const JoblogProbeResult fetched = RunJoblogProbe(contents_ + "/PlugIns", config, nullptr);
    ASSERT_EQ(fetched.failedStep, "") << fetched.code;
    ASSERT_EQ(fetched.lines.size(), 6u);
    std::vector<tagJOBLOGDB_FIELD_t> fields(fetched.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      std::strcpy(fields[i].name, fetched.fields[i].c_str());
      std::strcpy(fields[i].type, "uint");
    }
    const tagJOBLOGDB_FIELDSET_t set{static_cast<int32_t>(fields.size()), fields.data()};
    CFieldSet fieldSet;
    fieldSet.SetField(set);
    for (const std::string& line : fetched.lines) {
      ParsedData parsed;
      CJobCostData::ParseJobLog(line, &fieldSet, &parsed);
      jobs_.push_back(parsed);
    }
  }
  void TearDown() override {
    manager_.reset();
    SimulatedPrinterTree::TearDown();
  }

  // The ink ids the printer's capabilities list, as the unit-cost window offers them.
  std::vector<std::string> CapsInks() {
    tagPRINTER_CAPS_t caps{};
    int inks = 0, types = 0, sizes = 0;
    EXPECT_EQ(manager_->GetPrinterCaps(kId, &caps, &inks, &types, &sizes), 0);
    std::vector<std::string> ids;
    for (int i = 0; i < inks; ++i) ids.push_back(caps.inks[i].color);
    CCostCalcPrinter::ReleasePrinterCaps(&caps);
    return ids;
  }
  // The printer's price book as the job-cost maker builds it from the core's lists.
  std::shared_ptr<CPrinterCostData> Book() {
    tagUNIT_COST_t cost{};
    tagPRINTER_CAPS_t caps{};
    int inks = 0, papers = 0, others = 0;
    EXPECT_EQ(manager_->GetPrinterUnitCost(kId, &cost, &inks, &papers, &others), 0);
    tagPRINTER_INFO_t printer{};
    std::strcpy(printer.printerId, kId);
    auto book = std::make_shared<CPrinterCostData>();
    book->SetPrinter(printer, cost, caps, inks, papers, others, 0, 0, 0, 1041);
    CCostCalcPrinter::ReleasePrinterCost(&cost);
    return book;
  }

  std::unique_ptr<CCostCalcPrinter> manager_;
  std::vector<ParsedData> jobs_;
};

TEST_F(SimulatedInkPricing, PriceEnteredForAReportedInkPricesThatInkOfEveryFetchedJob) {
  const std::vector<std::string> inks = CapsInks();
  ASSERT_EQ(inks.size(), 4u);
  const struct {
    const char* what;
    std::vector<size_t> priced;  // positions in the capability list
  } cases[] = {{"the first ink", {0}}, {"the last ink", {3}}, {"every ink", {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> priced, unpriced(inks.begin(), inks.end());
    for (size_t k : c.priced) {
      ASSERT_EQ(manager_->AddInkCostUnit(kId, 0, inks[k].c_str(), kTank, kPrice, true), 0);
      priced.insert(inks[k]);
      unpriced.erase(inks[k]);
    }
    const std::shared_ptr<CPrinterCostData> book = Book();
    for (const ParsedData& job : jobs_) {
      SCOPED_TRACE(job.jobName);
      std::set<std::string> used;
      for (const auto& [field, amount] : job.inkUsed) used.insert(field.substr(std::strlen("job_used_ink_")));
      EXPECT_EQ(used, std::set<std::string>(inks.begin(), inks.end())) << "a job uses the inks the printer has";
      std::map<std::string, int64_t> details;
      MissingInkList missing;
      bool undetermined = false;
      CJobCostData::CalcInkCostSingleDetail(book.get(), job.inkUsed, &details, &undetermined, &missing);
      for (const std::string& ink : priced) EXPECT_GT(details["InkCostDetail_" + ink], 0) << ink;
      std::set<std::string> missed;
      for (const auto& price : missing) missed.insert(price->color);
      EXPECT_EQ(missed, unpriced);
      EXPECT_EQ(undetermined, !unpriced.empty());
    }
    for (size_t k : c.priced) manager_->DeleteInkCostUnit(kId, inks[k].c_str());
  }
}

}  // namespace
}  // namespace zarvet::test
