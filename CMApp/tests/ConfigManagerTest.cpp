// The configuration manager over the fake core: the column list it completes, the texts it
// makes from stored settings, the languages and the two job-log filter sets.
#include <gtest/gtest.h>

#include "AppTestTree.h"
#include "ConfigManager.h"

namespace zarvet::test {
namespace {

// The order matters here. The first test stores the names at 0 to 19 and expects the remaining
// five to be appended with ids 20 to 24, so InkCostTotal has to stay at 20 and
// job_account_item_id2 at 24.
const char* const kColumnNames[25] = {
    "Cost", "PrinterName", "job_account_item_id1", "job_name", "job_complete_state", "job_media_type_name",
    "job_data_size_name", "job_used_area", "job_used_size_width", "job_used_size_height", "job_used_ink_total",
    "job_owner", "job_time_at_processing", "job_time_at_completed", "job_impressions_completed",
    "job_printquality", "job_description", "job_printpurpose", "job_inputbin_logical_name", "PaperCost",
    "InkCostTotal", "InkCostTotalEtc", "InkCostDetail", "InkUsedDetail", "job_account_item_id2"};

using ConfigColumns = AppTree;

// A column the core lacks is sent to it with CC_SetJobCostIF under the next free id, so its
// position in the list and its id agree.
TEST_F(ConfigColumns, ColumnsTheStoredListLacksAreAppendedHiddenOnceOnly) {
  for (int i = 0; i < 20; ++i) fake_.AddColumn(kColumnNames[i]);
  CConfigManager* config = CConfigManager::getInstance();
  config->SetDefaultSetting(false);
  ASSERT_EQ(config->Columns().size(), 25u);
  for (int i = 20; i < 25; ++i) {
    const auto& column = config->Columns().at(i);
    EXPECT_EQ(column.id, i);
    EXPECT_EQ(column.name.str(), kColumnNames[i]);
    EXPECT_FALSE(column.show);
    EXPECT_EQ(column.width, 100);
  }
  // The recorded arguments are id, shown flag, name and width: 20,0,InkCostTotal,100 is a hidden
  // column of width 100 at position 20.
  const auto sent = fake_.CallsOf("CC_SetJobCostIF(");
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], "CC_SetJobCostIF(20,0,InkCostTotal,100)");
  EXPECT_EQ(sent[4], "CC_SetJobCostIF(24,0,job_account_item_id2,100)");
  // The call record keeps growing over the test, so a count still at 5 means the second run sent
  // nothing: the five columns are now found among the stored ones.
  config->SetDefaultSetting(false);
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(").size(), 5u);
  EXPECT_EQ(config->Columns().size(), 25u);
  std::vector<std::string> periods;
  for (const CString& code : config->PeriodCodes()) periods.push_back(code.str());
  EXPECT_EQ(periods, (std::vector<std::string>{"1d", "1w", "1m", "3m", "6m", "1y"}));
}

// A failed read does not shorten the list. Position 3 stays as a column with an empty name, which
// keeps the ids after it in place, and job_name, now found nowhere, is appended as number 25.
TEST_F(ConfigColumns, ColumnTheCoreCannotReadIsAppendedAgainAtTheEnd) {
  for (const char* name : kColumnNames) fake_.AddColumn(name);
  fake_.FailColumnRead(3);
  CConfigManager* config = CConfigManager::getInstance();
  config->SetDefaultSetting(false);
  ASSERT_EQ(config->Columns().size(), 26u);
  EXPECT_EQ(config->Columns().at(3).name.str(), "");
  EXPECT_EQ(config->Columns().at(25).name.str(), "job_name");
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF("), std::vector<std::string>{"CC_SetJobCostIF(25,0,job_name,100)"});
}

TEST_F(ConfigColumns, CoreColumnOfAnUnknownNameStaysAndARefusedAppendIsLoggedAndLeftOut) {
  fake_.AddColumn("my_field");
  fake_.AddColumn("Cost");
  fake_.AddColumn("Cost");
  // With -1 for each append the list never grows past the three stored columns, so the position
  // offered to the core stays at 3.
  fake_.Answer("CC_SetJobCostIF", -1);
  CConfigManager* config = CConfigManager::getInstance();
  config->SetDefaultSetting(false);
  EXPECT_EQ(config->Columns().size(), 3u);
  EXPECT_EQ(config->Columns().at(0).name.str(), "my_field");
  // Both "Cost" columns take away one table entry only; 24 appends were tried and refused, each
  // at the same position.
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(").size(), 24u);
  // The prefix 3,0, pins position and hidden flag together. Had a refused column been counted,
  // later calls would start with 4, 5 and so on.
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(3,0,").size(), 24u);
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(3,0,PrinterName,100)").size(), 1u);
  int refused = 0;
  // Message, level and code are matched together so that other records cannot make up the count of
  // 24.
  for (const auto& r : log_.Records())
    if (r.message == "failed SetJobCostIF()." && r.level == 'w' && r.code == 10) ++refused;
  EXPECT_EQ(refused, 24);
}

using ConfigTexts = AppTree;

// The headings are built anew from the core's current texts on each call, which is why the test
// can change a unit or the language halfway and look at the next result.
TEST_F(ConfigTexts, HeadingsFillTheirPlaceholdersOnlyWhenTheTextMatches) {
  fake_.Text("CC_GetCurrencyIF", "EUR");
  fake_.Text("CC_GetPaperWidthIF", "mm");
  CConfigManager* config = CConfigManager::getInstance();
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("Cost").str(), "Cost (EUR)");
  // This text has two placeholders, and the one currency fills both.
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("PaperCost").str(), "Paper (EUR) per EUR");
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("job_used_ink_total").str(), "Ink used (ml)");
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("job_used_size_width").str(), "Width (mm)");
  // Nothing is reloaded between the two width headings. The changed unit shows at once, and the
  // stored word inch appears in its short form, in.
  fake_.Text("CC_GetPaperWidthIF", "inch");
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("job_used_size_width").str(), "Width (in)");
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("PrinterName").str(), "Printer");
  // Names are compared with case, so cost is not Cost, and a name that is not known comes back
  // unchanged.
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("cost").str(), "cost");
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("job_owner").str(), "");  // no text in the table
  // An unknown name and a missing text are ordinary results and leave no log record. This also
  // makes the count of 1 further down belong to the German heading alone.
  EXPECT_TRUE(log_.Records().empty());

  // A translation whose conversion does not match the argument is shown as it stands, logged.
  setenv("LANG", "de_DE.UTF-8", 1);
  // The German text expects a number where the currency is a string. Filling it in would be
  // undefined for a printf-style call, so the placeholder stays visible.
  EXPECT_EQ(config->GetJobCostHeaderLocalizeString("Cost").str(), "Kosten (%d)");
  ASSERT_EQ(log_.Records().size(), 1u);
  EXPECT_NE(log_.Records()[0].message.find("IDS_CM005"), std::string::npos);
  EXPECT_EQ(config->ChgSeparatorSymbolSaveStrToViewStr("sp").str(), "Leerzeichen");
}

TEST_F(ConfigTexts, StoredCodesAreShownByTheirTextsAndOthersAsTheyStand) {
  CConfigManager* config = CConfigManager::getInstance();
  // A code without a text of its own, such as the semicolon, comes back as it is, while the
  // apostrophe gives an empty text. These are two different results and must not be merged.
  const std::pair<const char*, const char*> separators[] = {
      {"sp", "Space"}, {"non", "None"}, {".", "Period"}, {";", ";"}, {"'", ""}};
  for (const auto& [stored, shown] : separators)
    EXPECT_EQ(config->ChgSeparatorSymbolSaveStrToViewStr(stored).str(), shown) << stored;
  EXPECT_EQ(config->ChgDateFormatSaveStrToViewStr("YYYY/MM/DD").str(), "Year/Month/Day");
  // The whole code has to match, case and separators included; lower case or hyphens make it an
  // unknown code that is shown unchanged.
  EXPECT_EQ(config->ChgDateFormatSaveStrToViewStr("yyyy/mm/dd").str(), "yyyy/mm/dd");
  EXPECT_EQ(config->ChgDateFormatSaveStrToViewStr("YYYY-MM-DD").str(), "YYYY-MM-DD");
  // An unknown resource id gives an empty text, not the id itself.
  EXPECT_EQ(CConfigManager::GetResourceString("IDS_NOT_THERE").str(), "");
  EXPECT_EQ(config->GetJobCostHeaderName(24).str(), "job_account_item_id2");
  // Index 24 is the last of the 25 names, and one past the end gives an empty text.
  EXPECT_EQ(config->GetJobCostHeaderName(25).str(), "");
  EXPECT_TRUE(config->FindViewStringSetting("InkUsedDetail"));
  EXPECT_FALSE(config->FindViewStringSetting("inkUsedDetail"));
  fake_.Text("CC_GetAreaIF", "ft2");
  EXPECT_EQ(config->GetCurrentPaperUnit(PAPER_UNIT_AREA).GetIdentifier(CLengthAreaUnit::IDENTIFIER_UNIT), "ft2");
  // A unit text that is not recognised does not fail: with yard stored as the width, the unit for
  // cost use is inch.
  fake_.Text("CC_GetPaperWidthIF", "yard");
  EXPECT_EQ(config->GetCurrentPaperUnit(static_cast<PAPER_UNIT>(0)).GetUnitType(CLengthAreaUnit::USAGE_UNIT_COST),
            CLengthAreaUnit::UNIT_INCH);
}

TEST_F(ConfigTexts, LanguagesAreFoundByCodeWithEnglishAsTheFallback) {
  fake_.AddLanguage(0, "1033", "en-US");
  fake_.AddLanguage(2, "1031", "de");
  fake_.AddLanguage(2, "1033", "en");
  CConfigManager* config = CConfigManager::getInstance();
  // Two codes are stored for 1033, and the one added with 0 is taken before the one added with 2.
  EXPECT_EQ(config->GetLanguageWrap().str(), "en-US");
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(config->GetLanguageWrap().str(), "de");  // no code for the matching localization
  setenv("LANG", "en_US.UTF-8", 1);

  // Before a list has been set there is no English entry to fall back on, so the result is 0.
  EXPECT_EQ(config->GetLanguageRegId("fr"), 0);
  // The first argument maps ids to codes and the second maps ids to names. An id without a name,
  // such as 1033, still becomes a language, with an empty name.
  config->SetSupportedLanguages({{1041, "ja"}, {1033, "en"}, {1036, "en"}}, {{1041, "Japanese"}});
  EXPECT_EQ(config->GetLanguageRegId("fr"), 1033);
  EXPECT_EQ(config->GetLanguageRegId("en"), 1033);  // the lower id of two with the code
  EXPECT_EQ(config->GetLanguageCode(1041).str(), "ja");
  EXPECT_EQ(config->Languages().at(1041).name.str(), "Japanese");
  EXPECT_EQ(config->Languages().at(1033).name.str(), "");
  EXPECT_EQ(config->GetLanguageCode(2052).str(), "");
  // Empty arguments leave the three languages in place; they do not clear the list.
  config->SetSupportedLanguages({}, {});
  EXPECT_EQ(config->Languages().size(), 3u);
  config->SetSupportedLanguages({{1041, "ja"}}, {});
  // An unknown code gives 1033 once a list has been set, unlike the 0 at the start of the test.
  EXPECT_EQ(config->GetLanguageRegId("xx"), 1033);
}

using ConfigFilters = AppTree;

TEST_F(ConfigFilters, EachListOfEachSetIsKeptApart) {
  CConfigManager* config = CConfigManager::getInstance();
  // An entry with an empty name is a valid filter entry and must come back with its own flag.
  config->SetSectionFilter(FILTERING_TYPE_JOBLOG, {{"S1", true}, {"", false}});
  config->SetAccountId2Filter(FILTERING_TYPE_JOBLOG, {{"A1", false}});
  config->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"P0", true}});
  // Storing an empty list for the cost set must leave the job-log printers alone, which the P0
  // check below confirms.
  config->SetPrinterFilter(FILTERING_TYPE_COST, {});
  config->SetOwnerFilter(static_cast<FILTERING_TYPE>(2), {{"alice", true}});
  // A span entry is a pair of first and last date together with its flag.
  config->SetSpanFilter(FILTERING_TYPE_COST, {{{"2026/01/01", "2026/01/31"}, true}});

  EXPECT_EQ(config->GetSectionFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"S1", true}, {"", false}}));
  EXPECT_EQ(config->GetAccountId2Filter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"A1", false}}));
  EXPECT_TRUE(config->GetSectionFilter(FILTERING_TYPE_COST).empty());
  EXPECT_EQ(config->GetPrinterFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"P0", true}}));
  EXPECT_TRUE(config->GetPrinterFilter(FILTERING_TYPE_COST).empty());
  // Any type but 1 is the job-log set.
  EXPECT_EQ(config->GetOwnerFilter(FILTERING_TYPE_JOBLOG), (BasicFilterList{{"alice", true}}));
  EXPECT_EQ(config->GetPrinterFilter(static_cast<FILTERING_TYPE>(2)), (BasicFilterList{{"P0", true}}));
  EXPECT_EQ(config->GetSpanDateFilter(FILTERING_TYPE_COST),
            (SpanFilterList{{{"2026/01/01", "2026/01/31"}, true}}));
  EXPECT_TRUE(config->GetSpanDateFilter(FILTERING_TYPE_JOBLOG).empty());

  config->SetSelectedOtherFilterType(FILTERING_TYPE_COST, OTHER_FILTER_TYPE_OWNER);
  EXPECT_EQ(config->GetSelectedOtherFilterType(FILTERING_TYPE_COST), OTHER_FILTER_TYPE_OWNER);
  // The choice made for the cost set does not reach the job-log set, which still has the section
  // type it started with.
  EXPECT_EQ(config->GetSelectedOtherFilterType(FILTERING_TYPE_JOBLOG), OTHER_FILTER_TYPE_SECTION);
}

}  // namespace
}  // namespace zarvet::test
