// Pricing of one job from its printer's price book, the price-book lookups, the field model and
// the flat record a priced job becomes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CStringUtils.h"
#include "CostSet.h"
#include "FakeJobLogDB.h"
#include "Field.h"
#include "FieldSet.h"
#include "JobCostData.h"
#include "PrinterCostData.h"

namespace zarvet::test {
namespace {

// One row of the paper table: the price is for a number of sheets of the given width and length in
// micrometres, and the area used by the job is in square centimetres.
struct PaperCase {
  int64_t cost, area, need, width, length;
  int64_t expected;
  bool determined, overflowed;
};

// The cost is the price C times the area A times 10^8, divided by sheets, width and length,
// rounded up. For the first row that is 5000 * 620 * 10^8 / (210000 * 297000) = 4970.3, so 4971. A
// price, area or dimension that is zero or negative gives 0 as a determined result, while an
// overflow gives 0 with both the undetermined and the overflowed flag set.
TEST(PaperPricing, CostIsTheExactCeilingAndOverflowsOnlyPastTheLimit) {
  const PaperCase cases[] = {
      {5000, 620, 1, 210000, 297000, 4971, true, false},
      {10000000, 1000000, 1, 210000, 297000, 16033349367, true, false},
      // The 64-bit steps give 294 here.
      {1000000000, 274, 100, 1524000, 200000000, 899, true, false},
      {9999999999, 20000, 1, 210000, 297000, 0, false, true},
      // The limit: A * 10^5 against floor((2^64 - 1) / C) = 1844674407.
      {10000000000, 18446, 1, 210000, 297000, 295751162418, true, false},
      {10000000000, 18447, 1, 210000, 297000, 0, false, true},
      {0, 620, 1, 210000, 297000, 0, true, false},
      {-5, 620, 1, 210000, 297000, 0, true, false},
      {5000, 620, 0, 210000, 297000, 0, true, false},
      {5000, 620, 1, -1, 297000, 0, true, false},
      {5000, 620, 1, 210000, 0, 0, true, false},
      {5000, -620, 1, 210000, 297000, 0, true, false},
  };
  // The size and media match the book's only entry and neither roll nor user-defined size is in
  // play, so each case exercises the arithmetic alone and not the choice of price.
  for (const PaperCase& c : cases) {
    auto book = BookBuilder().Paper("A4", "plain", c.width, c.length, c.need, c.cost).Build("P");
    bool undetermined = false, overflowed = false;
    const int64_t cost = CJobCostData::CalcPaperCost(book.get(), "plain", "A4", static_cast<int32_t>(c.area), false,
                                                     false, -1, &undetermined, &overflowed, nullptr);
    SCOPED_TRACE(testing::Message() << "C=" << c.cost << " A=" << c.area);
    EXPECT_EQ(cost, c.expected);
    EXPECT_EQ(!undetermined, c.determined);
    EXPECT_EQ(overflowed, c.overflowed);
  }
}

TEST(InkPricing, ColourCostsAreCeilingsAndUnusablePricesGiveZeroDetermined) {
  struct Case {
    int32_t amount;
    int64_t tank, cost;
    int64_t expected;
  } cases[] = {{1500, 130, 12000, 139}, {7, 130, 12000, 1}, {0, 130, 12000, 0},
               {1500, 0, 12000, 0},     {1500, 130, 0, 0},  {1500, -1, 12000, 0}};
  for (const Case& c : cases) {
    auto book = BookBuilder().Ink("C", c.tank, c.cost).Build("P");
    std::map<std::string, int64_t> details;
    bool undetermined = false;
    const int64_t total = CJobCostData::CalcInkCostSingleDetail(book.get(), {{"job_used_ink_C", c.amount}}, &details,
                                                                &undetermined, nullptr);
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(total, c.expected);
    // The detail is keyed by the colour under its cost name and is present even when the cost is
    // 0; at() would throw if it were left out.
    EXPECT_EQ(details.at("InkCostDetail_C"), c.expected);
    EXPECT_FALSE(undetermined);
  }
}

TEST(InkPricing, UnpricedColourIsUndeterminedOnlyWhenItWasUsed) {
  auto book = BookBuilder().Build("P");
  MissingInkList missing;
  bool undetermined = false;
  // The same flag and list pass through all three calls. A colour with amount 0 must leave the
  // flag false, because a missing price does not matter when no ink was used.
  CJobCostData::CalcInkCostSingleDetail(book.get(), {{"job_used_ink_Y", 0}}, nullptr, &undetermined, &missing);
  EXPECT_FALSE(undetermined);
  CJobCostData::CalcInkCostSingleDetail(book.get(), {{"job_used_ink_Y", 5}}, nullptr, &undetermined, &missing);
  CJobCostData::CalcInkCostSingleDetail(book.get(), {{"job_used_ink_Y", 9}}, nullptr, &undetermined, &missing);
  EXPECT_TRUE(undetermined);
  // Y was missing in more than one call but is listed once, so a caller can gather missing prices
  // over many jobs without duplicates.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0]->color, "Y");

  // A price whose cost lies past the range of a cost cannot be shown as one.
  auto huge = BookBuilder().Ink("C", 1, INT64_MAX).Build("P");
  undetermined = false;
  // The exact cost is (2^63 - 1) * 2000 / 1000, about twice the largest signed 64-bit value. It is
  // reported as 0 and undetermined rather than as a wrapped number.
  EXPECT_EQ(CJobCostData::CalcInkCostSingleDetail(huge.get(), {{"job_used_ink_C", 2000}}, nullptr, &undetermined,
                                                  nullptr), 0);
  EXPECT_TRUE(undetermined);
}

// In the first book only the 300 counts: -1 is negative, 500 is switched off, and the flag "11"
// starts with a 1 but is not exactly "1". In the second book the 100 and 200 both count although
// neither has a name, and the 300 is switched off.
TEST(OtherCosts, OnlyNonNegativeItemsFlaggedExactlyOneAddUpAndNamelessOnesAllCount) {
  EXPECT_EQ(CJobCostData::CalcOtherCostSum(
                BookBuilder().Other(300, "1", {{0, "a"}}).Other(-1, "1", {{0, "b"}}).Other(500, "0", {{0, "c"}})
                    .Other(700, "11", {{0, "d"}}).Build("P").get()),
            300);
  // Records imported before their names were known: none may replace another.
  EXPECT_EQ(CJobCostData::CalcOtherCostSum(
                BookBuilder().Other(100, "1").Other(200, "1").Other(300, "0").Build("P").get()),
            300);
}

// The constructor takes the value, the fixed flag and the overflowed flag. A term that is not
// fixed clears the sum's overflow mark as well, so the second case ends as neither fixed nor
// overflowed. An overflowed sum stays fixed but carries the value 0, and UINT64_MAX + 1 is caught
// as an overflow instead of wrapping.
TEST(CostAddition, NotFixedWinsThenOverflowThenACarryOverflows) {
  struct Case {
    CCost a, b;
    bool fixed, overflowed;
    uint64_t value;
  } cases[] = {
      {CCost(5, true, false), CCost(7, true, false), true, false, 12},
      {CCost(5, false, false), CCost(7, true, true), false, false, 0},
      {CCost(5, true, false), CCost(7, true, true), true, true, 0},
      {CCost(UINT64_MAX, true, false), CCost(1, true, false), true, true, 0},
  };
  for (const Case& c : cases) {
    CCost sum = c.a;
    sum += c.b;
    EXPECT_EQ(sum.isFixed(), c.fixed);
    EXPECT_EQ(sum.isOverflowed(), c.overflowed);
    EXPECT_EQ(sum.value(), c.value);
  }
}

// ---- price selection and books ------------------------------------------------------------------

TEST(PaperSelection, RollNeedsARollBinAndAWidthElseCutSheetThenGeneralPurpose) {
  // The job's area of 10000 square centimetres is one square metre, so each sheet entry costs
  // exactly its price, and the roll gives 610 / 0.61 = 1000. The result therefore tells which
  // entry was picked. The bin name is matched without regard to case, but "rolls" is no roll bin.
  // A roll bin without a width goes to the general-purpose price and passes over the A4 entry. The
  // 9999 stored for the user-defined size must not be used.
  struct Case {
    const char* bin;
    int32_t width;
    const char* size;
    int64_t expected;  // roll 1000, A4 2000, general-purpose 3000
  } cases[] = {{"Roll_1", 610000, "A4", 1000}, {"roll_2", 610000, "A4", 1000}, {"rolls", 610000, "A4", 2000},
               {"", 610000, "A4", 2000},       {"Roll_1", -1, "A4", 3000},     {"tray", -1, "A3", 3000},
               {"tray", -1, "UserDefinitionSize", 3000}};
  for (const Case& c : cases) {
    auto book = BookBuilder()
                    .Paper("R", "matte", 610000, 1000000, 1, 610, kPaperTypeRoll)
                    .Paper("A4", "matte", 1000000, 1000000, 1, 2000)
                    .Paper("general-purpose", "matte", 1000000, 1000000, 1, 3000)
                    .Paper("UserDefinitionSize", "matte", 1000000, 1000000, 1, 9999)
                    .Build("P");
    ParsedData parsed;
    parsed.inputBinLogicalName = c.bin;
    SCOPED_TRACE(c.bin);
    bool undetermined = false;
    const int64_t cost = CJobCostData::CalcPaperCost(book.get(), "matte", c.size, 10000, parsed.IsRollPaper(),
                                                     std::string(c.size) == "UserDefinitionSize", c.width,
                                                     &undetermined, nullptr, nullptr);
    EXPECT_FALSE(undetermined);
    EXPECT_EQ(cost, c.expected);
  }
}

// When a size has no price and the general-purpose price is absent too, both are reported, the
// specific size first. The second round must add nothing to the list.
TEST(PaperSelection, WithNeitherPriceSetBothAreMissingOnceAndUserDefinitionSizeNever) {
  auto book = BookBuilder().Build("P");
  MissingPaperList missing;
  bool undetermined = false;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(CJobCostData::CalcPaperCost(book.get(), "plain", "A4", 620, false, false, -1, &undetermined, nullptr,
                                          &missing), 0);
  EXPECT_TRUE(undetermined);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0]->mediaSizeId, "A4");
  EXPECT_EQ(missing[1]->mediaSizeId, "general-purpose");

  // A new list is used with the same book, whose general-purpose price is still unset after the
  // lookups above, so it is reported again here. The user-defined size is left out because it is
  // not a size that a price could be entered for.
  MissingPaperList userDefined;
  ParsedData parsed;
  parsed.dataSizeName = "UserDefinitionSize";
  CJobCostData::CalcPaperCost(book.get(), "plain", "UserDefinitionSize", 620, false, false, -1, &undetermined, nullptr,
                              &userDefined);
  ASSERT_EQ(userDefined.size(), 1u);
  EXPECT_EQ(userDefined[0]->mediaSizeId, "general-purpose");
}

// Lookups change the book: a miss stores an unset entry and returns it, and a repeated miss
// returns that same entry. Without this, each priced job with an unknown paper would make the list
// longer. The two A3 plain records both stay in the list, and the lookup takes the earlier one.
TEST(PriceBook, FailedLookupsAddOneUnsetEntryThatTheNextLookupFinds) {
  auto book = BookBuilder().Paper("A3", "plain", 1, 1, 1, 1).Paper("A3", "plain", 2, 2, 2, 2).Build("P");
  EXPECT_EQ(book->GetPaperUnitPriceWithMediaSizeID("A3", "plain")->width, 1);  // the first in record order
  auto a3 = book->GetPaperUnitPriceWithMediaSizeID("A3", "glossy");
  ASSERT_TRUE(a3 && a3->unset);
  EXPECT_EQ(book->PaperPrices().size(), 3u);
  EXPECT_EQ(book->GetPaperUnitPriceWithMediaSizeID("A3", "glossy"), a3);
  EXPECT_EQ(book->PaperPrices().size(), 3u);

  auto roll = book->GetRollPaperUnitPriceFromWidth("matte", 610000, "R");
  ASSERT_TRUE(roll && roll->unset);
  EXPECT_EQ(book->GetRollPaperUnitPriceFromWidth("matte", 610000, "R"), roll);
  EXPECT_EQ(book->PaperPrices().size(), 4u);
  // Rolls are told apart by width as well as by media, so 914000 gets an entry of its own and the
  // count goes from 4 to 5.
  EXPECT_NE(book->GetRollPaperUnitPriceFromWidth("matte", 914000, "R"), roll);
  EXPECT_EQ(book->PaperPrices().size(), 5u);

  auto ink = book->GetInkUnitPrice("K");
  EXPECT_EQ(book->GetInkUnitPrice("K"), ink);
  EXPECT_EQ(book->InkPrices().size(), 1u);
}

// The key is the name in the book's language. A repeated name takes over the earlier item's place,
// so Setup stays ahead of Other although its new price came last. With language 1033 the names are
// A and B, and both items stay even though their name in slot 0 is equal. Items without a name do
// not replace one another.
TEST(PriceBook, ALaterOtherCostOfANameReplacesTheEarlierWhereItStands) {
  struct Case {
    const char* what;
    BookBuilder records;
    LANG_NUM language;
    std::vector<std::pair<std::string, int64_t>> items;
  } cases[] = {
      {"one name twice", BookBuilder().Other(1000, "1", {{0, "Setup"}}).Other(1000, "1", {{0, "Setup"}}), 1041,
       {{"Setup", 1000}}},
      {"a new price",
       BookBuilder().Other(1000, "1", {{0, "Setup"}}).Other(5, "1", {{0, "Other"}}).Other(1500, "1", {{0, "Setup"}}),
       1041, {{"Setup", 1500}, {"Other", 5}}},
      {"the same name only in another language",
       BookBuilder().Other(1000, "1", {{0, "Setup"}, {1, "A"}}).Other(1500, "1", {{0, "Setup"}, {1, "B"}}), 1033,
       {{"A", 1000}, {"B", 1500}}},
      {"nameless items", BookBuilder().Other(100, "1").Other(200, "1"), 1041, {{"", 100}, {"", 200}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = c.records.Build("P", c.language);
    std::vector<std::pair<std::string, int64_t>> items;
    // All items here are switched on, so adding up the book's list must equal the calculated sum;
    // a replaced price that still counted would make the two differ.
    int64_t sum = 0;
    for (const auto& [name, item] : book->OtherCosts()) {
      items.emplace_back(name, item.cost);
      sum += item.cost;
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(CJobCostData::CalcOtherCostSum(book.get()), sum);
  }
}

// Slot 4 answers for language 1040 and slot 1 for 1033. Language 1055 has no slot of its own here
// and falls back to slot 0.
TEST(PriceBook, OtherCostsAreNamedInTheBooksLanguageWithJapaneseForOthers) {
  BookBuilder builder;
  builder.Other(10, "1", {{0, "Rodo"}, {1, "Labour"}, {4, "Lavoro"}});
  EXPECT_EQ(builder.Build("P", 1040)->OtherCosts().at(0).first, "Lavoro");
  EXPECT_EQ(builder.Build("P", 1033)->OtherCosts().at(0).first, "Labour");
  EXPECT_EQ(builder.Build("P", 1055)->OtherCosts().at(0).first, "Rodo");
}

// ---- fields and field sets ------------------------------------------------------------------------

tagIMPORT_FIELD_t FieldRecord(const char* name, const char* type = "", const char* unit = "", uint32_t factor = 0) {
  // Zero initialisation leaves every member not named here at zero, and the texts have to fit the
  // record's fixed arrays.
  tagIMPORT_FIELD_t f{};
  std::strcpy(f.name, name);
  std::strcpy(f.type, type);
  std::strcpy(f.unit, unit);
  f.factor = factor;
  return f;
}

std::vector<std::string> Names(const CFieldSet::FieldList& list) {
  std::vector<std::string> names;
  for (const auto& f : list) names.push_back(f->GetFieldName());
  return names;
}

// The full list keeps the record order, which matters because a job line's values are matched to
// fields by position. The named list has an order of its own, with the time ahead of the ink
// total. The ink total counts as a named field and not as a colour, even though it shares the
// colours' prefix.
TEST(FieldSets, FieldsAreSortedIntoNamedUnrecognisedAndInkLists) {
  std::vector<tagIMPORT_FIELD_t> records = {FieldRecord("job_name"), FieldRecord("job_used_ink_M"),
                                            FieldRecord("vendor_x"), FieldRecord("job_used_ink_total"),
                                            FieldRecord("job_time_at_processing")};
  CFieldSet set;
  set.SetField({static_cast<int32_t>(records.size()), records.data()});
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(set.GetAllFields()),
            (V{"job_name", "job_used_ink_M", "vendor_x", "job_used_ink_total", "job_time_at_processing"}));
  EXPECT_EQ(Names(set.GetNamedFields()), (V{"job_name", "job_time_at_processing", "job_used_ink_total"}));
  EXPECT_EQ(Names(set.GetUnrecognisedFields()), (V{"vendor_x"}));
  EXPECT_EQ(Names(set.GetInkUsedFields()), (V{"job_used_ink_M"}));
  // An ordinary name must match in case as well, while the ink colour names are recognised in any
  // case.
  EXPECT_EQ(CField::NameToFieldId("JOB_NAME"), -1);
  EXPECT_EQ(CField::NameToFieldId("Job_Used_Ink_Y"), 13);
  EXPECT_TRUE(CField(FieldRecord("Job_Used_Ink_Y")).IsInkUsedField());
}

// The multiplier is the unit's scale divided by the factor in whole numbers, taken before the
// value is multiplied: mm with factor 3 gives 1000 / 3 = 333, and 7 becomes 2331, not 2333. A
// multiplier of 1 or 0 leaves the text as it is, leading zeros included, whereas a real rescaling
// writes the number anew, so "0012" becomes "120". Text without a number, a factor of 0 and fields
// that are not of type uint stay unchanged.
TEST(FieldSets, NormalizeValueKeepsTheIntegerRescaling) {
  struct Case {
    const char* type;
    const char* unit;
    uint32_t factor;
    const char* in;
    const char* out;
  } cases[] = {
      {"uint", "m", 1, "2", "2000000"},     {"uint", "mm", 10, "12", "1200"},    {"uint", "ft2", 1, "1", "929"},
      {"uint", "ml", 1000, "15", "15"},     {"uint", "mm", 1000, "0012", "0012"}, {"uint", "mm", 100, "0012", "120"},
      {"uint", "mm", 1000, "abc", "abc"},   {"uint", "mm", 3, "7", "2331"},       {"uint", "mm", 1500, "3000", "3000"},
      {"uint", "cm", 0, "5", "5"},          {"string", "mm", 10, "5", "5"},       {"uint", "inch", 1, "1", "25400"},
  };
  for (const Case& c : cases) {
    CField field(FieldRecord("job_used_size_width", c.type, c.unit, c.factor));
    std::string text = c.in;
    field.NormalizeValue(&text);
    EXPECT_EQ(text, c.out) << c.unit << " f=" << c.factor << " " << c.in;
  }
}

TEST(DurationText, HoursUnwrappedMinutesSecondsSignedAndCutAsThePrintfFormCuts) {
  // The values cover each carry, hours past a day (90061 is 25:01:01) and past two digits, and
  // both ends of the long range.
  const long spans[] = {0, 59, 61, 3599, 3600, 90061, 360000, 36000000000L, -1, -3661, LONG_MIN, LONG_MAX};
  for (const long span : spans) {
    // The plain form takes 8 characters and a terminator, so size 9 holds it whole, 8 loses the
    // last digit, and 1 leaves room for the terminator only.
    for (const unsigned long size : {256ul, 1ul, 2ul, 3ul, 8ul, 9ul}) {
      const bool negative = span < 0;
      // The negation is done in unsigned arithmetic, because LONG_MIN has no positive counterpart
      // in a long and negating it directly would overflow.
      const unsigned long magnitude =
          negative ? 0UL - static_cast<unsigned long>(span) : static_cast<unsigned long>(span);
      char expected[256], got[256];
      std::snprintf(expected, size, "%s%02lu:%02lu:%02lu", negative ? "-" : "", magnitude / 3600, magnitude / 60 % 60,
                    magnitude % 60);
      // The filler leaves no zero byte behind, so a terminator that was not written shows up in
      // the comparison.
      std::memset(got, 'x', sizeof got);
      EXPECT_EQ(CJobCostData::TimeToString(span, got, size), got);
      EXPECT_STREQ(got, expected) << span << " in " << size;
    }
  }
}

class FieldSetCache : public FakeMakerTest {};

// The second lookup returns the same object and the driver's fetch count stays at 1. An id the
// database does not know gives an empty set, not null, so its result can be used without a null
// check.
TEST_F(FieldSetCache, TwoLookupsOfOneIdFetchItOnce) {
  auto first = maker_->FieldSets().FindFieldSet(1);
  auto second = maker_->FieldSets().FindFieldSet(1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Fake().fieldSetFetches, 1);
  EXPECT_EQ(first->GetAllFields().size(), 13u);
  EXPECT_TRUE(maker_->FieldSets().FindFieldSet(7)->GetAllFields().empty());
}

// ---- the priced record ------------------------------------------------------------------------------

class PricedRecord : public FakeMakerTest {
 protected:
  // Times are printed in local time, so the zone is pinned to UTC and tzset makes the C library
  // take it up. Without that, the expected 00:16:40 for second 1000 would depend on the machine.
  void SetUp() override {
    FakeMakerTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(PricedRecord, RecordCarriesFormattedValuesAndFallsBackToTheDataWidth) {
  BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 5000).Ink("C", 130, 12000).Other(300, "1").Push(*maker_, "P");
  Job job;
  job.start = "1000";
  // The end lies 90061 seconds after the start, one day, one hour, one minute and one second,
  // which shows that the duration text does not wrap its hours at 24.
  job.end = std::to_string(1000 + 90061);
  job.inkC = "1500";
  job.inkM = "7";
  job.vendor = std::string(256, 'v');
  AddJob("P", job);
  job.name = std::string(256, 'n');
  AddJob("P", job);
  ASSERT_EQ(BuildPage(), 2);
  auto row = ReadRow(0);
  const tagCCJOBCOST_DATA_t& r = row->data;
  EXPECT_STREQ(r.jobName, "job");
  EXPECT_EQ(std::string(ReadRow(1)->data.jobName), std::string(255, 'n'))
      << "256 bytes are cut to the 255 that fit with the terminator";
  EXPECT_STREQ(r.paperCost, "4971");
  EXPECT_STREQ(r.inkCost, "139");
  EXPECT_STREQ(r.otherCost, "300");
  // The total is 4971 + 139 + 300. It is filled in even though the ink part is marked as not
  // fixed: the 7 units of M have no price and add nothing to the cost, but they do count in the
  // ink total of 1507.
  EXPECT_STREQ(r.totalCost, "5410");
  EXPECT_STREQ(r.processingTimeText, "1970/01/01 00:16:40");
  EXPECT_STREQ(r.durationText, "25:01:01");
  EXPECT_EQ(r.duration, 90061);
  EXPECT_STREQ(r.width, "210000");
  EXPECT_STREQ(r.inkUsedTotal, "1507");
  EXPECT_EQ(r.paperCostFixed, 1);
  EXPECT_EQ(r.inkCostFixed, 0);  // M has no price
  EXPECT_EQ(r.otherCostFixed, 1);
  EXPECT_EQ(r.paperCostOverflowed, 0);
  ASSERT_EQ(r.inkUsedDetails.count, 2u);
  EXPECT_STREQ(r.inkUsedDetails.pairs[0].key, "job_used_ink_C");
  EXPECT_STREQ(r.inkCostDetails.pairs[0].key, "InkCostDetail_C");
  EXPECT_STREQ(r.inkCostDetails.pairs[0].value, "139");
  // The 256-byte vendor text does not fit its pair either: the map keeps it, the export empties it.
  EXPECT_EQ(maker_->GetUnKnownDataMap(0).at("vendor_x").size(), 256u);
}

// The line gives 40 as the total and 10 and 15 for the colours, so the field's 40 must win over
// the sum of 25.
TEST_F(PricedRecord, InkTotalFieldWinsOverTheSumOfTheColours) {
  Fake().fieldSets[2] = {{"job_used_ink_total", "uint", ""}, {"job_used_ink_C", "uint", ""}, {"job_used_ink_M", "uint", ""}};
  auto fieldSet = maker_->FieldSets().FindFieldSet(2);
  ParsedData parsed;
  CJobCostData::ParseJobLog("40,10,15", fieldSet.get(), &parsed);
  EXPECT_EQ(parsed.inkUsedTotal, 40);
  // The same result object is parsed into again with an empty line. The width returns to -1 and
  // the total to 0, so nothing of the earlier line survives.
  CJobCostData::ParseJobLog("", maker_->FieldSets().FindFieldSet(1).get(), &parsed);
  EXPECT_EQ(parsed.usedWidth, -1);
  EXPECT_EQ(parsed.inkUsedTotal, 0);
}

// Numbers are read as atoi and atol read them, except where that would make one up: a value
// that holds none, or a count past 32 bits (which atoi wraps into another), is missing.
TEST_F(PricedRecord, NumberFieldsReadAsAtoiAndAtolReadThemAndNoneWhereTheyHoldNone) {
  auto fieldSet = maker_->FieldSets().FindFieldSet(1);
  ParsedData parsed;
  // The masks pick the bits of the area and the two widths, and those of the two times. The ink
  // amount has no bit in them; whether it was read shows in the inkUsed map instead.
  const uint32_t counts = 1u << 5 | 1u << 6 | 1u << 10, times = 1u << 12 | 1u << 29;
  const struct {
    const char* text;
    bool count;  // a 32-bit count is read
    bool time;   // a time is read
  } cases[] = {{"0", true, true},
               {"620", true, true},
               {"000123", true, true},
               {"-5", true, true},
               {"+9", true, true},
               {" 7", true, true},
               {"12abc", true, true},
               {"2147483647", true, true},
               {"-2147483648", true, true},
               {"2147483648", false, true},
               {"4294967297", false, true},
               {"999999999999999999", false, true},
               {"9999999999999999999", false, true},
               {"99999999999999999999", false, true},
               {"", false, false},
               {"x", false, false},
               {"-", false, false}};
  // One text goes into all the number fields at once, so a single pass compares the 32-bit counts
  // with the times. At 2147483648 the two part: it is one past the largest count, yet still a
  // valid time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Job job;
    job.area = job.width = job.start = job.end = job.dataWidth = job.inkC = c.text;
    CJobCostData::ParseJobLog(Line(job), fieldSet.get(), &parsed);
    const int32_t asInt = static_cast<int32_t>(std::atoi(c.text));
    EXPECT_EQ(parsed.usedArea, c.count ? asInt : 0);
    // A missing used width is -1 while a missing area or data width is 0, so a width that was
    // given as 0 can still be told from one that was not given.
    EXPECT_EQ(parsed.usedWidth, c.count ? asInt : -1);
    EXPECT_EQ(parsed.dataWidth, c.count ? asInt : 0);
    EXPECT_EQ(parsed.inkUsed.count("job_used_ink_C"), c.count ? 1u : 0u) << "a colour without an amount";
    if (c.count) {
      EXPECT_EQ(parsed.inkUsed.at("job_used_ink_C"), asInt);
    }
    EXPECT_EQ(parsed.processingTime, c.time ? std::atol(c.text) : 0);
    EXPECT_EQ(parsed.completedTime, c.time ? std::atol(c.text) : 0);
    // The two masks complement each other: each checked bit is set in exactly one of them,
    // depending on whether the text held a usable number.
    EXPECT_EQ(parsed.missingNumbers & (counts | times), (c.count ? 0 : counts) | (c.time ? 0 : times));
    EXPECT_EQ(parsed.givenNumbers & (counts | times), (c.count ? counts : 0) | (c.time ? times : 0));
  }
}

TEST_F(PricedRecord, LineValuesAreTheCsvSplitsWhetherQuotedOrNot) {
  // The four unknown names land in the unrecognised data under their own keys, which exposes the
  // raw split values. The fifth field adds a number that has to be rescaled after the split.
  Fake().fieldSets[5] = {{"x0", "string", ""}, {"x1", "string", ""}, {"x2", "string", ""},
                         {"x3", "string", ""}, {"job_used_area", "uint", "cm", 10}};
  auto fieldSet = maker_->FieldSets().FindFieldSet(5);
  const std::string lines[] = {"a,b,c,d,12345",
                               "",
                               ",,,,",
                               "one",
                               "a,b,,d,7,extra,more",
                               "\"a,b\",c,\"d\"\"e\",f,99",
                               "ab\"c,d,e\",\"f,500",
                               "long value here,x,y,z,1",
                               "a,b"};
  // One parse result and one value buffer serve all the lines, next to a fresh result for each.
  // Since long, short and empty lines alternate, anything left over from the line before would
  // make the two differ.
  ParsedData reusedParse;
  CJobCostData::LineValues reused;
  for (const std::string& line : lines) {
    // The general CSV splitter supplies the expected values, so the line parser must agree with it
    // on quoted commas, doubled quotes, quotes in mid-field, missing values and surplus ones. A
    // line with too few values yields no entry for the fields beyond its end.
    std::vector<std::string> split = CStringUtils::SplitCsv(line.c_str(), line.size());
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < 4 && i < split.size(); ++i) expected.emplace("x" + std::to_string(i), split[i]);
    int32_t area = 0;
    if (split.size() > 4) {
      // The value is rescaled before it is converted, which is the order the parsed area has to
      // match.
      fieldSet->GetAllFields()[4]->NormalizeValue(&split[4]);
      area = static_cast<int32_t>(std::atoi(split[4].c_str()));
    }
    ParsedData fresh;
    CJobCostData::ParseJobLog(line, fieldSet.get(), &fresh);
    CJobCostData::ParseJobLog(line, fieldSet.get(), &reusedParse, &reused);
    for (const ParsedData* parsed : {&fresh, &reusedParse}) {
      EXPECT_EQ(parsed->unrecognisedData, expected) << line;
      EXPECT_EQ(parsed->usedArea, area) << line;
    }
  }
}

// The product 20000 * 10^5 = 2000000000 exceeds floor((2^64 - 1) / 9999999999) = 1844674407, so
// the paper cost overflows.
TEST_F(PricedRecord, OverflowedPaperIsFixedAndOverflowedInTheCostSet) {
  BookBuilder().Paper("A4", "plain", 210000, 297000, 1, 9999999999).Push(*maker_, "P");
  Job job;
  job.area = "20000";
  AddJob("P", job);
  ASSERT_EQ(BuildPage(), 1);
  auto row = ReadRow(0);
  EXPECT_EQ(row->data.paperCostOverflowed, 1);
  // The record reports an overflow as not fixed, but the cost set below keeps it fixed and
  // overflowed. The difference matters when costs are added: a term that is not fixed would wipe
  // out the overflow mark in the sum.
  EXPECT_EQ(row->data.paperCostFixed, 0);
  CCostSet set;
  ASSERT_EQ(maker_->GetCostSetAt(0, &set), 0);
  EXPECT_TRUE(set.paper().isFixed());
  EXPECT_TRUE(set.paper().isOverflowed());
  EXPECT_EQ(set.paper().value(), 0u);
}

}  // namespace
}  // namespace zarvet::test
