// The tabulation window's model over the fake core: every total of a run in its own property, the
// order of the change signals, the list of missing prices, the export and the filters; and the
// totals of selected jobs through the totals object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMCostTabulationModel.h"
#include "CostTotal.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

// Fixture around one model whose change signals are recorded in heard_ in the order they arrive.
// The connections are made in SetUp, before a test runs the model, so no signal of a run is
// missed.
class TabulationModel : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    fake_.Text("CC_GetCurrencyIF", "EUR");
    // The signals in the order they come, each with the totals in place when it came.
    const struct {
      // Pointers to the signals let one loop connect them all. The order of this table has no
      // meaning; the expected order is stated in the test.
      void (CMCostTabulationModel::*signal)();
      const char* name;
    } announced[] = {
        {&CMCostTabulationModel::isTabulatedChanged, "isTabulated"},
        {&CMCostTabulationModel::totalCostChanged, "totalCost"},
        {&CMCostTabulationModel::targetJobCountChanged, "targetJobCount"},
        {&CMCostTabulationModel::inkCostChanged, "inkCost"},
        {&CMCostTabulationModel::inkUsedChanged, "inkUsed"},
        {&CMCostTabulationModel::paperCostChanged, "paperCost"},
        {&CMCostTabulationModel::paperUsedChanged, "paperUsed"},
        {&CMCostTabulationModel::otherCostChanged, "otherCost"},
        {&CMCostTabulationModel::unspecifiedUnitCostsChanged, "unspecifiedUnitCosts"},
        {&CMCostTabulationModel::costAllOverflowChanged, "costAllOverflow"},
        {&CMCostTabulationModel::costPaperOverflowChanged, "costPaperOverflow"},
        {&CMCostTabulationModel::costInkOverflowChanged, "costInkOverflow"},
        {&CMCostTabulationModel::maskPaperCostChanged, "maskPaperCost"},
        {&CMCostTabulationModel::maskInkCostChanged, "maskInkCost"},
    };
    for (const auto& s : announced) {
      const std::string name = s.name;
      // The name is captured by value because the table ends with SetUp, while the connection
      // lives on until model_ is destroyed.
      QObject::connect(&model_, s.signal, [this, name] {
        heard_.push_back(name);
        // Reads the total while isTabulated is being announced. A model that signalled first and
        // stored its totals later would leave an old value here.
        if (name == "isTabulated") totalAtLastSignal_ = model_.totalCost();
      });
    }
  }
  // Scripts seven different numbers, count 11 through usedArea 17, so that a total landing in the
  // wrong property shows up as a wrong value. The three overflow flags are all set.
  void ScriptTotals() {
    const char* names[] = {"count", "total", "ink", "paper", "other", "inkUsed", "usedArea"};
    for (long i = 0; i < 7; ++i) fake_.Answer((std::string("TotalCostGetTotalCostIF.") + names[i]).c_str(), 11 + i);
    for (const char* flag : {"paperOverflow", "inkOverflow", "allOverflow"})
      fake_.Answer((std::string("TotalCostGetTotalCostIF.") + flag).c_str(), 1);
  }
  CMCostTabulationModel model_;
  std::vector<std::string> heard_;
  quint64 totalAtLastSignal_ = 0;
};

// Follows one result through the model: each core total reaches its own property, and isTabulated
// is announced after all others, so a listener that waits for it finds complete data. Each signal
// stands for a real change; a property that keeps its value, like maskPaperCost here, stays
// silent.
TEST_F(TabulationModel, EveryTotalLandsInItsOwnPropertyAndIsTabulatedIsAnnouncedLast) {
  ScriptTotals();
  // The first argument 0 marks a missing ink price, which sets maskInkCost but leaves
  // maskPaperCost false.
  fake_.AddUnpriced(0, "P1", "Studio", "MBK");
  CCostCalculateManager::CostTotalData totals{};
  ASSERT_TRUE(model_.tabulate(&totals, false, nullptr, false));
  EXPECT_EQ(model_.targetJobCount(), 11u);
  EXPECT_EQ(model_.totalCost(), 12u);
  EXPECT_EQ(model_.inkCost(), 13u);
  EXPECT_EQ(model_.paperCost(), 14u);
  EXPECT_EQ(model_.otherCost(), 15u);
  EXPECT_EQ(model_.inkUsed(), 16u);
  EXPECT_EQ(model_.paperUsed(), 17u);
  EXPECT_TRUE(model_.costPaperOverflow() && model_.costInkOverflow() && model_.costAllOverflow());
  EXPECT_TRUE(model_.maskInkCost());
  EXPECT_FALSE(model_.maskPaperCost());
  EXPECT_TRUE(model_.isTabulated());
  EXPECT_EQ(totals.total, 12u) << "the caller's record holds the totals too";
  EXPECT_EQ(heard_, (std::vector<std::string>{"maskInkCost", "costInkOverflow", "costPaperOverflow", "costAllOverflow",
                                              "unspecifiedUnitCosts", "otherCost", "paperUsed", "paperCost", "inkUsed",
                                              "inkCost", "targetJobCount", "totalCost", "isTabulated"}));
  EXPECT_EQ(totalAtLastSignal_, 12u);

  // The same result again announces nothing; new filters clear it.
  heard_.clear();
  // A second run with equal totals must not emit anything, since each setter compares before it
  // signals.
  ASSERT_TRUE(model_.tabulate(&totals, false, nullptr, false));
  EXPECT_EQ(heard_, std::vector<std::string>{});
  // Setting filters drops the old result, because its totals no longer belong to the filters. The
  // last argument becomes filterType. isTabulated comes last on this way back too.
  model_.setPrinters(nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_FALSE(model_.isTabulated());
  EXPECT_EQ(model_.totalCost(), 0u);
  EXPECT_FALSE(model_.hasUnspecifiedUnitCosts());
  EXPECT_EQ(heard_.back(), "isTabulated");
  EXPECT_EQ(model_.filterType(), 1);
}

// The fetch and the calculation both fail here. The run returns false, yet the caller still gets
// the names of the printers that did not answer, so the list can be used whatever the return value
// is.
TEST_F(TabulationModel, AFailedRunIsNotTabulatedAndNamesThePrintersWhoseFetchFailed) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddPrinter("PRN-2", "Office");
  fake_.AddFailedPrinter("PRN-2");
  fake_.AddFailedPrinter("PRN-1");
  fake_.Answer("RecvJobLogIF", -1);
  fake_.Answer("TotalCostCalculateIF", -1);
  CCostCalculateManager::CostTotalData totals{};
  std::optional<QStringList> failed;
  EXPECT_FALSE(model_.tabulate(&totals, true, &failed, false));
  EXPECT_FALSE(model_.isTabulated());
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, (QStringList{"Office", "Studio"}));
  // Reset drops the scripted failures along with the printers, which is why PRN-1 is added again
  // for the good run.
  fake_.Reset();
  fake_.AddPrinter("PRN-1", "Studio");
  // The stale list must be taken away altogether: an optional without a value says that no printer
  // failed.
  failed = QStringList{"stale"};
  EXPECT_TRUE(model_.tabulate(&totals, true, &failed, false));
  EXPECT_FALSE(failed.has_value()) << "no list when every printer answered";
}

// Entries are added out of order on purpose, paper first and Alpha last. The rows come out with
// inks before papers, then by printer name, then by identifier: the two printers named Beta are
// told apart by P1 and P2, so Ink Blue precedes Ink Matte Black. Glitter has no display name and
// keeps its raw one.
TEST_F(TabulationModel, MissingPricesListInksBeforePapersPrintersByNameThenIdAndUnknownInksByRawName) {
  fake_.AddUnpriced(1, "P2", "Beta", "plain", "iso_a4_210x297mm");
  fake_.AddUnpriced(0, "P2", "Beta", "MBK");
  fake_.AddUnpriced(0, "P1", "Beta", "B");
  fake_.AddUnpriced(0, "P3", "Alpha", "Glitter");
  CCostCalculateManager::CostTotalData totals{};
  ASSERT_TRUE(model_.tabulate(&totals, false, nullptr, false));
  std::vector<std::string> rows;
  for (const QVariant& entry : model_.unspecifiedUnitCosts()) {
    const QVariantMap row = entry.toMap();
    rows.push_back((row.value("printerName").toString() + "|" + row.value("type").toString() + "|" +
                    row.value("detail").toString())
                       .toStdString());
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Alpha|Ink|Glitter");
  EXPECT_EQ(rows[1], "Beta|Ink|Ink Blue");
  EXPECT_EQ(rows[2], "Beta|Ink|Ink Matte Black");
  // Only the 11 characters of "Beta|Paper|" are compared, so the wording of the media and size
  // detail is left open.
  EXPECT_EQ(rows[3].substr(0, 11), "Beta|Paper|");
  EXPECT_TRUE(model_.maskInkCost() && model_.maskPaperCost());
}

// Export depends on a preceding run: without one, exportPath returns false before it reaches the
// core. The last argument of tabulate is true here, and the header goes along with the
// calculation. The 2 at the end of the export call is the number of summary records.
TEST_F(TabulationModel, ExportNeedsARunAndHandsTheCoreTheTwoSummaryRecords) {
  EXPECT_FALSE(model_.exportPath("/exchange/result.csv"));
  EXPECT_TRUE(fake_.CallsOf("ReqJobCostExportIF(").empty());
  CCostCalculateManager::CostTotalData totals{};
  ASSERT_TRUE(model_.tabulate(&totals, false, nullptr, true));
  EXPECT_EQ(fake_.CallsOf("TotalCostCalculateIF(h,").size(), 1u);
  EXPECT_NE(fake_.CallsOf("TotalCostCalculateIF(")[0].find(",header,"), std::string::npos);
  EXPECT_TRUE(model_.exportPath("/exchange/result.csv"));
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF("), std::vector<std::string>{"ReqJobCostExportIF(h,/exchange/result.csv,2)"});
  fake_.Answer("ReqJobCostExportIF", 1);
  EXPECT_FALSE(model_.exportPath("/exchange/result.csv"));
}

// A null data set is refused with -1 before the core is called, which is why only one call is
// recorded. A core failure comes back unchanged as 7 and is also written into the log line.
TEST_F(TabulationModel, SelectedJobsTotalsNeedDataAndReportTheCoresFailure) {
  CCostTotal total;
  EXPECT_EQ(total.CalculateSelectedData({1, 4}, nullptr), -1);
  tagPROPERTY_VIEW_DATA_SET_t data{};
  fake_.Answer("SelectedCostCalculateIF", 7);
  EXPECT_EQ(total.CalculateSelectedData({1, 4}, &data), 7);
  EXPECT_EQ(fake_.CallsOf("SelectedCostCalculateIF("), std::vector<std::string>{"SelectedCostCalculateIF(h,1;4)"});
  std::vector<std::pair<std::string, unsigned>> errors;
  // Only error records count, compared with their codes: 8 for the null argument and 10 for the
  // core's failure.
  for (const auto& r : log_.Records())
    if (r.level == 'e') errors.emplace_back(r.message, r.code);
  EXPECT_EQ(errors, (std::vector<std::pair<std::string, unsigned>>{{"pPropertyData is NULL.", 8},
                                                                   {"SelectedCostCalculateIF() failed. ret[7]", 10}}));
  total.ReleasePropertyData(&data);
  total.ReleasePropertyData(nullptr);
  // Two releases but one core call: the null data set is ignored.
  EXPECT_EQ(fake_.CallsOf("ReleasePropertyViewDataIF(").size(), 1u);
}

// Uses a plain test instead of the fixture, because it needs a tree in which the core is not
// initialized. Both the run and the selected totals must then fail by return value, and the list
// of missing prices stays empty.
TEST(TabulationModelWithoutCore, ARunFailsAndSelectedTotalsSayTheCoreIsMissing) {
  setenv("LANG", "en_US.UTF-8", 1);
  MakeAppTree("nocore", "");
  LogRecorder log;
  testing::internal::CaptureStdout();
  CConfigManager::getInstance();
  testing::internal::GetCapturedStdout();
  CMCostTabulationModel model;
  CCostCalculateManager::CostTotalData totals{};
  EXPECT_FALSE(model.tabulate(&totals, false, nullptr, false));
  EXPECT_TRUE(model.unspecifiedUnitCosts().isEmpty());
  CCostTotal total;
  tagPROPERTY_VIEW_DATA_SET_t data{};
  EXPECT_EQ(total.CalculateSelectedData({0}, &data), -1);
  EXPECT_TRUE(log.Contains("costCalsLibWrapper.IsInitialized() is false."));
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
