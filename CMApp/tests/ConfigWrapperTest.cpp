// The window side's settings object over the fake core: what reaches the core, what the mirror
// keeps, and how columns are compared.
#include <gtest/gtest.h>

#include "AppTestTree.h"
#include "CMConfigManagerWrapper.h"
#include "ConfigManager.h"

namespace zarvet::test {
namespace {

using ConfigWrapper = AppTree;

// Both calls for the shared object return the same pointer, and the core sees a single
// CC_InitInstance2ndEDIF call, so later callers do not read the base settings again.
TEST_F(ConfigWrapper, OneInstanceReadsTheBaseSettingsOnce) {
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  EXPECT_EQ(CMConfigManagerWrapper::sharedConfigManagerWrap(), wrapper);
  EXPECT_EQ(fake_.CallsOf("CC_InitInstance2ndEDIF("), std::vector<std::string>{"CC_InitInstance2ndEDIF(11000)"});
}

TEST_F(ConfigWrapper, RefusedValuesStayInTheCoreWhileTheMirrorTakesThem) {
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  // A reference, so the checks below see each later change of the mirror without fetching it
  // again.
  auto& mirror = CConfigManager::getInstance()->GetMirror();
  // The core refuses 750 and keeps 1000. The getter returns 1000 while the mirror holds 750, so
  // the getter's answer comes from the core; after a refusal the two differ.
  wrapper->setJobCostCount(750);
  EXPECT_EQ(fake_.JobsPerPage(), 1000);
  EXPECT_EQ(wrapper->getJobCostCount(), 1000);
  EXPECT_EQ(mirror.jobsPerPage, 750);
  wrapper->setJobCostCount(2500);
  EXPECT_EQ(wrapper->getJobCostCount(), 2500);

  // A value of 2 is refused by the core, whose flag stays on, but the mirror turns it into false.
  // With 1 both are true.
  wrapper->setJobLogErrorNotify(2);
  EXPECT_TRUE(wrapper->getJobLogErrorNotify());
  EXPECT_FALSE(mirror.errorNotify);
  wrapper->setJobLogErrorNotify(1);
  EXPECT_TRUE(mirror.errorNotify);

  // The euro sign takes three bytes in UTF-8, so it comes back intact only if both directions of
  // the conversion use UTF-8.
  wrapper->setCurrencyString(QString::fromUtf8("€"));
  EXPECT_EQ(wrapper->getCurrencyString(), QString::fromUtf8("€"));
  EXPECT_EQ(mirror.currency.str(), "€");
  wrapper->setPaperWidthString("inch");
  EXPECT_EQ(wrapper->getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_RESULT), "in");
  wrapper->setSeparatorString("sp");
  EXPECT_EQ(wrapper->getSeparatorLocalizeString(), "Space");
  // A date format without a text of its own is shown as stored.
  wrapper->setDateString("DD-MM-YYYY");
  EXPECT_EQ(wrapper->getDateLocalizeString(), "DD-MM-YYYY");
  // A text that does not fit the 1000-byte buffer arrives empty.
  wrapper->setCurrencyString(QString(1000, 'x'));
  // The 1000 characters need 1001 bytes with the closing null, one more than the buffer has. The
  // result is empty, not a shortened text.
  EXPECT_EQ(wrapper->getCurrencyString(), "");
}

// Columns are written by position, not by name. Three given columns replace positions 0 to 2, and
// positions 3 and 4 are left alone.
TEST_F(ConfigWrapper, ColumnsStoredBeyondTheGivenOnesStayAsTheyWere) {
  for (const char* name : {"Cost", "PrinterName", "job_name", "job_owner", "PaperCost"}) fake_.AddColumn(name, true, 80);
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  QList<CMCategorysData> three;
  for (const char* name : {"job_owner", "Cost", "job_name"}) {
    CMCategorysData c;
    c.setCategoryName(name);
    c.setCategoryStatus(false);
    c.setCategoryWidth(40);
    three.append(c);
  }
  wrapper->setJobCost(three);
  EXPECT_EQ(fake_.ColumnAt(0).name, "job_owner");
  EXPECT_FALSE(fake_.ColumnAt(0).visible);
  EXPECT_EQ(fake_.ColumnAt(2).width, 40);
  // The old job_owner at position 3 is not removed, so the name now occurs twice: hidden at 0 and
  // visible at 3.
  EXPECT_EQ(fake_.ColumnAt(3).name, "job_owner");
  EXPECT_TRUE(fake_.ColumnAt(3).visible);
  EXPECT_EQ(fake_.ColumnAt(4).name, "PaperCost");
  EXPECT_EQ(fake_.ColumnAt(4).width, 80);
  // The configuration manager's own column list follows the write too, with Cost now at position
  // 1.
  EXPECT_EQ(CConfigManager::getInstance()->Columns().at(1).name.str(), "Cost");
}

TEST_F(ConfigWrapper, WidthsAloneAreNoChangeOfTheColumns) {
  fake_.Text("CC_GetCurrencyIF", "EUR");
  for (const char* name : {"Cost", "PrinterName", "job_name"}) fake_.AddColumn(name, true, 80);
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  QList<CMCategorysData> columns = wrapper->getJobCost();
  ASSERT_EQ(columns.size(), 25);  // the stored three and the 22 appended
  EXPECT_EQ(columns[0].categoryDisplayName(), "Cost (EUR)");
  EXPECT_FALSE(wrapper->isModifyCategory(columns));
  // The width goes from 80 to 300 and still counts as unmodified; order, visibility and number of
  // columns are what the comparison looks at.
  columns[1].setCategoryWidth(300);
  EXPECT_FALSE(wrapper->isModifyCategory(columns));
  QList<CMCategorysData> swapped = columns;
  swapped.swapItemsAt(0, 1);
  EXPECT_TRUE(wrapper->isModifyCategory(swapped));
  QList<CMCategorysData> hidden = columns;
  hidden[2].setCategoryStatus(false);
  EXPECT_TRUE(wrapper->isModifyCategory(hidden));
  // The 24 columns left are equal to the stored ones, so the shorter length alone makes this a
  // change.
  columns.removeLast();
  EXPECT_TRUE(wrapper->isModifyCategory(columns));
}

TEST_F(ConfigWrapper, CurrentLanguageIsTheIdOfTheRunningLanguage) {
  fake_.AddLanguage(0, "1033", "en-US");
  fake_.AddLanguage(2, "1033", "en");
  CMConfigManagerWrapper* wrapper = CMConfigManagerWrapper::sharedConfigManagerWrap();
  EXPECT_EQ(wrapper->getLanguage(), "en-US");
  wrapper->setSupportedLanguagesWithCodeList({{1041, "ja"}}, {{1041, "Japanese"}});
  // The running language en-US is not in the list, and the answer is 0: there is no English
  // fallback here, unlike in GetLanguageRegId of the configuration manager.
  EXPECT_EQ(wrapper->currentLanguageID(), 0);
  wrapper->setSupportedLanguagesWithCodeList({{1041, "ja"}, {1033, "en-US"}}, {});
  EXPECT_EQ(wrapper->currentLanguageID(), 1033);
  EXPECT_EQ(CConfigManager::getInstance()->GetLanguageRegId("en-US"), 1033);
}

}  // namespace
}  // namespace zarvet::test
