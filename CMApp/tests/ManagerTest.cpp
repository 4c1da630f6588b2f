// The core manager over the fake core: usage counting, help, languages, extra fields, ink field
// names, column headers and the paper-size list it hands to the core.
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

using Manager = AppTree;

// Counting has a required order: a count before ALM_Initialize has no effect, and initializing
// hands the core the whole tag table once. After that, names and numbers pass through unchanged,
// and a refused count leaves one log entry. The log is never cleared here, so the single entry
// found later also proves that the successful calls logged nothing.
TEST_F(Manager, UsageCountingRegistersTheCountedNamesAndSkipsWithoutAHandle) {
  CConfigManager::getInstance();  // as at launch: the action log is then set up
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  manager->ALM_CountUp("OpenPG");  // before counting starts: nothing, not even a log line
  EXPECT_TRUE(fake_.CallsOf("AdmUtil_CountUpIF(").empty());
  EXPECT_TRUE(log_.Records().empty());

  manager->ALM_Initialize();
  const auto init = fake_.CallsOf("AdmUtil_InitializeIF(");
  ASSERT_EQ(init.size(), 1u);
  std::string names;
  // The expected text is built from the table itself: a colon before the first name and a bar
  // before each later one, as in ":A|B|C".
  for (const char* name : CCostCalculateManager::s_countTagTable) names += std::string(names.empty() ? ":" : "|") + name;
  EXPECT_EQ(init[0], "AdmUtil_InitializeIF(zarvet,1.2.3,46" + names + ",1:{})");
  // Both searches must land on the same position, which holds only if these six names stand next
  // to each other in this order from the first OpenPG on.
  EXPECT_EQ(init[0].find("OpenPG|OpenPrinterManage|OpenConsumed|OpenCostAccumulation|OpenExportJobCost|OpenUnitCosts"),
            init[0].find("OpenPG"));
  // The table's names must hold no space.
  for (const char* name : CCostCalculateManager::s_countTagTable) EXPECT_EQ(std::strchr(name, ' '), nullptr) << name;

  manager->ALM_CountUp("OpenExportJobCost");
  EXPECT_EQ(fake_.CallsOf("AdmUtil_CountUpIF("), std::vector<std::string>{"AdmUtil_CountUpIF(OpenExportJobCost)"});
  fake_.Answer("AdmUtil_CountUpIF", -1);
  manager->ALM_CountUp("ExecRefresh");
  ASSERT_EQ(log_.Records().size(), 1u);
  EXPECT_EQ(log_.Records()[0].message, "Load molvinadmutil Lib Error.CountUp Load Failed.");
  // The three numbers must arrive in the order they were given.
  manager->ALM_SetCountEx("NumJoblogsOfPrinter", 1, 2, 3);
  EXPECT_EQ(fake_.CallsOf("AdmUtil_SetCountExIF("),
            std::vector<std::string>{"AdmUtil_SetCountExIF(NumJoblogsOfPrinter,1,2,3)"});
  manager->ALM_Terminate();
  EXPECT_EQ(fake_.CallsOf("AdmUtil_TerminateIF(").size(), 1u);
}

// Help counts its use before it looks for the core, so the failed count is logged although the
// help itself only answers -1. The other calls show the same pattern: no crash, an empty or false
// answer and, for the event name and the ink names, a log entry.
TEST(ManagerWithoutCore, HelpStillCountsItsUseAndAnswersMinusOne) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Creating the managers may log too; clearing here makes the single entry below belong to
  // ShowHelp alone.
  log.Clear();
  EXPECT_EQ(manager->ShowHelp(1033, nullptr), -1);
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].message, "Load molvinadmutil Lib Error.CountUp Load Failed.");
  manager->SetJobEventName("event");
  EXPECT_EQ(log.Records().back().message, "EventNameNotifyMethod[SetJobEventNameIF] Load Error.");
  EXPECT_TRUE(manager->GetUnKnownDataMap(0).empty());
  std::vector<std::string> names;
  EXPECT_FALSE(manager->GetInkUsedFieldNameList(&names));
  EXPECT_EQ(log.Records().back().message, "m_costCalcLibWrapper.IsInitialized() failed.");
  SetMainExecutablePathForTesting("");
}

TEST_F(Manager, HelpCountsItsUseAndPassesTheCoresAnswer) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Without this step the count would be dropped silently and the check for OpenWebManual would
  // fail.
  manager->ALM_Initialize();
  fake_.Answer("ShowHelpIF", 0);
  EXPECT_EQ(manager->ShowHelp(1041, nullptr), 0);
  EXPECT_EQ(fake_.CallsOf("AdmUtil_CountUpIF("), std::vector<std::string>{"AdmUtil_CountUpIF(OpenWebManual)"});
  EXPECT_EQ(fake_.CallsOf("ShowHelpIF("), std::vector<std::string>{"ShowHelpIF(1041)"});
}

// The first number given to the fake picks the map: 0 the codes, 1 the names, 2 the localizations.
// For id 1033 "en" comes before "en-GB" and stays. The prepared -1 is logged as an error, but the
// maps that were filled are still used.
TEST_F(Manager, SupportedLanguagesKeepTheFirstTextOfAnId) {
  fake_.AddLanguage(0, "1033", "en");
  fake_.AddLanguage(0, "1033", "en-GB");
  fake_.AddLanguage(1, "1041", "Japanese");
  fake_.AddLanguage(2, "1041", "ja");
  fake_.Answer("AdmUtil_GetSupportedLanguagesIF", -1);
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  log_.Clear();
  std::map<unsigned short, std::string> codes, names, localizations;
  manager->AdmUtil_GetSupportedLanguages(&codes, &names, nullptr);
  EXPECT_EQ(codes, (std::map<unsigned short, std::string>{{1033, "en"}}));
  EXPECT_EQ(names, (std::map<unsigned short, std::string>{{1041, "Japanese"}}));
  ASSERT_EQ(log_.Records().size(), 1u);
  EXPECT_EQ(log_.Records()[0].message, "Support Language Get Error.");
  // Three maps are released although the caller asked for two, so a null output must not leave the
  // core's map unreleased.
  EXPECT_EQ(fake_.CallsOf("ReleaseUnKnownDataMapIF(").size(), 3u);
  // With the first two outputs null the call is refused as a whole, and the output that was given
  // stays empty.
  manager->AdmUtil_GetSupportedLanguages(nullptr, nullptr, &localizations);
  EXPECT_TRUE(localizations.empty());
  EXPECT_EQ(log_.Records().back().message, "Parameter Error.");
  EXPECT_EQ(log_.Records().back().code, 8u);
}

TEST_F(Manager, ExtraFieldsOfAJobAndInkFieldNames) {
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  log_.Clear();
  // Having no extra field is logged at level 'i', not as a failure.
  EXPECT_TRUE(manager->GetUnKnownDataMap(4).empty());
  ASSERT_EQ(log_.Records().size(), 1u);
  EXPECT_EQ(log_.Records()[0].message, "Unknown Data is 0 Count.");
  EXPECT_EQ(log_.Records()[0].level, 'i');
  EXPECT_EQ(log_.Records()[0].code, 4u);
  fake_.AddUnknown("job_color", "red");
  // A repeated field name keeps its first value, so red wins over blue.
  fake_.AddUnknown("job_color", "blue");
  fake_.AddUnknown("job_site", "B");
  EXPECT_EQ(manager->GetUnKnownDataMap(4),
            (std::map<std::string, std::string>{{"job_color", "red"}, {"job_site", "B"}}));

  for (const char* name : {"job_used_ink_C", "job_used_ink_M", "job_used_ink_Y"}) fake_.AddInkUsedName(name);
  // The second of the three names cannot be read. The loop must go on behind it: C and Y are
  // appended after the caller's own entry, the failure is logged, and the result is still true.
  fake_.FailInkUsedName(1);
  std::vector<std::string> names{"kept"};
  EXPECT_TRUE(manager->GetInkUsedFieldNameList(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "job_used_ink_C", "job_used_ink_Y"}));
  EXPECT_EQ(log_.Records().back().message, "m_costCalcLibWrapper.GetInkUsedFieldNameIF() failed.");
  EXPECT_FALSE(manager->GetInkUsedFieldNameList(nullptr));
  EXPECT_EQ(log_.Records().back().message, "pNameList is NULL.");
}

// The core supplies caption, visibility and width, and the currency is added to the cost caption.
// An extra field then becomes a new column at the next free number: 25 headers exist, so it gets
// 25.
TEST_F(Manager, ColumnHeadersAndAnExtraFieldColumnAddedOnce) {
  fake_.Text("CC_GetCurrencyIF", "USD");
  fake_.AddColumn("Cost", true, 70);
  fake_.AddColumn("PrinterName", false, 90);
  CConfigManager::getInstance()->SetDefaultSetting(false);
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  EXPECT_TRUE(manager->CollectJobCostListHeader());
  EXPECT_EQ(manager->JobCostHeaders().GetCount(), 25u);
  CCostCalculateManager::CListHeaderData header;
  int key = 0;
  ASSERT_TRUE(manager->JobCostHeaders().Lookup(key, header));
  EXPECT_EQ(header.caption.str(), "Cost (USD)");
  EXPECT_EQ(header.width, 70);
  EXPECT_TRUE(manager->VisibleColumns().at(0));
  EXPECT_FALSE(manager->VisibleColumns().at(1));

  // Setting up the columns may already have stored some, so the check compares with the count
  // taken here instead of a fixed number.
  const size_t before = fake_.CallsOf("CC_SetJobCostIF(").size();
  manager->InsertViewItemList("job_color", true, 60);
  // The same name with another visibility and width must change nothing; the one stored call keeps
  // the values of the first insertion.
  manager->InsertViewItemList("job_color", false, 10);
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(").size(), before + 1);
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(").back(), "CC_SetJobCostIF(25,1,job_color,60)");
  EXPECT_TRUE(manager->VisibleColumns().at(25));
}

TEST_F(Manager, PaperSizeListCopiesTheTableInOrder) {
  const auto& papers = CCostCalculateManager::getInstance()->GetPaperNameList();
  // A fatal check, because the last entry is read by its index below.
  ASSERT_EQ(papers.size(), 135u);
  EXPECT_STREQ(papers[4].name, "iso_a4_210x297mm");
  // Sizes are held as whole thousandths: 210 mm is 210000, and 210 / 25.4 = 8.2677 inches is 8268.
  // The height works the same way: 297 / 25.4 = 11.6929 gives 11693.
  EXPECT_EQ(papers[4].width, 210000);
  EXPECT_EQ(papers[4].height, 297000);
  EXPECT_EQ(papers[4].widthInch, 8268);
  EXPECT_EQ(papers[4].heightInch, 11693);
  EXPECT_STREQ(papers[134].name, "general-purpose");
}

TEST_F(Manager, WindowStateTextsAndRefusedCommunityName) {
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  log_.Clear();
  int x = 0, y = 0, w = 0, m = 0;
  // One null output is enough to refuse the whole call.
  manager->GetWindowInfo(&x, &y, &w, nullptr, &m);
  EXPECT_EQ(log_.Records().back().message, "GetWindowInfo Error.");
  manager->SetWindowInfo(1, 2, 3, 4, 5);
  EXPECT_EQ(log_.Records().back().message,
            "Setted WindowState LocaleX[1] LocaleY[2] SizeX[3] SizeX[4] MaxMinFlg[5]");
  EXPECT_EQ(log_.Records().back().level, 'i');
  EXPECT_FALSE(manager->GetCommunityName(nullptr));
  EXPECT_EQ(log_.Records().back().message, "pCommunityName is NULL.");
}

}  // namespace
}  // namespace zarvet::test
