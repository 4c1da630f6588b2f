// The result text of a tabulation and the two summary records of its export: byte-exact lines,
// masks and overflows, and cells that do not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CostTotalUtils.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

// Short label texts added to the English table, so that the expected lines can be written out in
// full. Each %s takes the currency or a unit; "Jobs" has none.
constexpr const char* kResultTexts = R"TBL(
"IDS_CM032" = "Total(%s)";
"IDS_CM033" = "Ink(%s)";
"IDS_CM034" = "Paper(%s)";
"IDS_CM035" = "Other(%s)";
"IDS_CM036" = "Jobs";
"IDS_CM037" = "InkUsed(%s)";
"IDS_CM038" = "Area(%s)";
)TBL";

// Default input for a result. Costs and ink are in thousandths, so 1234567 reads 1,234.567, and
// the area has four more digits than its unit, so 150000 reads 15.000. The total is the sum of its
// parts: 1000 + 1233567 + 0.
struct Totals {
  uint64_t total = 1234567, jobs = 12, ink = 1000, inkUsed = 2500, paper = 1233567, area = 150000, other = 0;
  bool maskInk = false, maskPaper = false, allOverflow = false, inkOverflow = false, paperOverflow = false;
};

// Fixture that writes its own string table and scripts the number marks and units, then keeps the
// two records that a call of Make fills.
class TabulationResultText : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    std::string table = kEnglishTable;
    // Replaces the six characters of the quoted area unit, so that the label matches the "m2"
    // scripted for the core below.
    table.replace(table.find("\"sq m\""), 6, "\"m2\"");
    ASSERT_TRUE(WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings", table + kResultTexts));
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    fake_.Text("CC_GetAreaIF", "m2");
  }
  void TearDown() override {
    // The element arrays belong to the caller. Both records start zeroed, so freeing them is
    // harmless if Make never ran.
    std::free(labels_.elements);
    std::free(values_.elements);
    FacadeTree::TearDown();
  }
  // The argument order is not the order of the records: ink used follows ink here, but in the
  // records it comes after the other cost. Swapped arguments would compile, as they share one
  // type.
  std::string Make(const Totals& t) {
    CString text;
    CCostTotalUtils::MakeResultText(&text, labels_, values_, t.total, t.jobs, t.ink, t.inkUsed, t.paper, t.area,
                                    t.other, t.maskInk, t.maskPaper, t.allOverflow, t.inkOverflow, t.paperOverflow);
    return text.str();
  }
  std::vector<std::string> Values() const {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < values_.count; ++i) texts.push_back(values_.elements[i].value);
    return texts;
  }
  tagJOBCOST_RECORD_t labels_{}, values_{};
};

// Pins text and records together. The label record repeats its text as key and value, and the
// value record uses the same keys, so the two rows line up by index.
TEST_F(TabulationResultText, TotalsGiveTheExactLinesAndSummaryRecords) {
  EXPECT_EQ(Make({}),
            "Total(EUR) 1,234.567\tJobs 12\r\n\r\nInk(EUR) 1.000\tInkUsed(ml) 2.500\r\n"
            "Paper(EUR) 1,233.567\tArea(m2) 15.000\r\nOther(EUR) 0.000\r\n");
  const std::vector<std::string> labels = {"Total(EUR)", "Jobs",        "Ink(EUR)", "Paper(EUR)",
                                           "Other(EUR)", "InkUsed(ml)", "Area(m2)"};
  ASSERT_EQ(labels_.count, 7u);
  ASSERT_EQ(values_.count, 7u);
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(labels_.elements[i].key, labels[i]);
    EXPECT_EQ(labels_.elements[i].value, labels[i]);
    EXPECT_EQ(values_.elements[i].key, labels[i]);
    EXPECT_STREQ(values_.elements[i].type, "");
  }
  EXPECT_EQ(Values(), (std::vector<std::string>{"1,234.567", "12", "1.000", "1,233.567", "0.000", "2.500", "15.000"}));
}

// A mask or an overflow of one part also reaches the total, as a sum with an unknown part is
// unknown. With both set for ink, "***" is shown, not "Overflow". Amounts used, such as 2.500 ml,
// stay visible, and an overflow of the total alone leaves the parts as they are.
TEST_F(TabulationResultText, MasksWinOverOverflowsAndEachFlagMarksOnlyItsTotals) {
  const struct {
    const char* what;
    Totals totals;
    std::vector<std::string> values;
  } cases[] = {
      {"ink mask and ink overflow",
       [] {
         Totals t;
         t.maskInk = t.inkOverflow = true;
         return t;
       }(),
       {"***", "12", "***", "1,233.567", "0.000", "2.500", "15.000"}},
      {"paper mask",
       [] {
         Totals t;
         t.maskPaper = true;
         return t;
       }(),
       {"***", "12", "1.000", "***", "0.000", "2.500", "15.000"}},
      {"only the total overflowed",
       [] {
         Totals t;
         t.allOverflow = true;
         return t;
       }(),
       {"Overflow", "12", "1.000", "1,233.567", "0.000", "2.500", "15.000"}},
      {"paper overflow",
       [] {
         Totals t;
         t.paperOverflow = true;
         return t;
       }(),
       {"Overflow", "12", "1.000", "Overflow", "0.000", "2.500", "15.000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Make(c.totals);
    EXPECT_EQ(Values(), c.values);
    // The part before the first tab is the total, which must agree with cell 0 of the record.
    EXPECT_EQ(text.substr(0, text.find('\t')), "Total(EUR) " + c.values[0]);
  }
}

// Both numbers exceed the signed 64-bit range, so a signed conversion on the way would turn them
// negative. The cost gets separators and three decimals, while the job count is printed as plain
// digits.
TEST_F(TabulationResultText, TotalsAbove2To63KeepTheirDigits) {
  Totals t;
  t.total = (uint64_t{1} << 63) + 5;
  t.jobs = (uint64_t{1} << 63) + 1;
  const std::string text = Make(t);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Total(EUR) 9,223,372,036,854,775.813\tJobs 9223372036854775809");
  EXPECT_EQ(Values()[1], "9223372036854775809");
}

// A text too long for its cell is left out whole and not cut. The label is lost as key and value,
// and as key in the value record, but the amount and the next label are unaffected.
TEST_F(TabulationResultText, ATextOf256BytesLeavesItsCellEmptyButStaysInTheText) {
  const std::string currency(249, 'E');  // "Total(" + 249 + ")" is 256 bytes
  fake_.Text("CC_GetCurrencyIF", currency.c_str());
  const std::string text = Make({});
  EXPECT_EQ(text.rfind("Total(" + currency + ") 1,234.567\t", 0), 0u);
  ASSERT_EQ(labels_.count, 7u);
  EXPECT_STREQ(labels_.elements[0].key, "");
  EXPECT_STREQ(labels_.elements[0].value, "");
  EXPECT_STREQ(values_.elements[0].key, "");
  EXPECT_STREQ(values_.elements[0].value, "1,234.567");
  EXPECT_STREQ(labels_.elements[1].value, "Jobs");
}

}  // namespace
}  // namespace zarvet::test
