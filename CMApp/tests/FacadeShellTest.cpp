// The window-side facade itself: creation, the refresh modes of its five flags, the job-log
// folder, languages and the date utilities.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "AppTestTree.h"
#include "FacadeTree.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"

namespace zarvet::test {
namespace {

using FacadeShell = FacadeTree;

// Exercises the facade's own services: refresh modes, the job-log folder, language maps, date
// helpers and the two ways creation can differ. Most tests take a ready facade from the fixture,
// script the fake core, call one method and then look at the recorded core calls or at the
// returned data. The last two build the facade themselves, because the moment of creation is what
// they check. In a FlagCase the first five flags are the arguments in call order and the last
// three are the core calls expected.
struct FlagCase {
  bool load, filter, request, query, notify;
  bool readsFile, requests, sendsManaged;
};

TEST_F(FacadeShell, EachFlagRowPicksItsModeAndOthersAskNothing) {
  EXPECT_FALSE(facade_->isCriticalError());
  ASSERT_NE(facade_->configuration(), nullptr);
  for (const FlagCase& c : {FlagCase{true, false, true, true, false, true, true, false},
                            FlagCase{false, true, true, false, true, false, true, true},
                            FlagCase{false, true, false, false, false, false, false, false},
                            FlagCase{true, false, false, false, false, true, false, false},
                            FlagCase{false, true, true, true, false, false, true, false},
                            FlagCase{false, true, false, true, true, false, false, true},
                            FlagCase{false, true, false, true, false, false, false, false}}) {
    // The counts below are per row, so calls recorded by the row before must be cleared and the
    // printer added again.
    fake_.Reset();
    fake_.AddPrinter("aa:bb", "First");
    EXPECT_EQ(facade_->updateWithLoadPrinterList(c.load, c.filter, c.request, c.query, c.notify), 0);
    EXPECT_EQ(fake_.CallsOf("PrinterImportIF(").size(), c.readsFile ? 1u : 0u);
    EXPECT_EQ(fake_.CallsOf("ReqJobLogIF(").size(), c.requests ? 1u : 0u);
    EXPECT_EQ(fake_.CallsOf("ChangeManagePrinterIF(").size(), c.sendsManaged ? 1u : 0u);
    EXPECT_EQ(fake_.CallsOf("GetPrinterListIF(").empty(), false);
  }
  fake_.Reset();
  // Loading and filtering together match no mode: the answer is -2 and the core is not called at
  // all.
  EXPECT_EQ(facade_->updateWithLoadPrinterList(true, true, false, false, false), -2);
  EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(FacadeShell, TheJobLogFolderIsExpandedAndNormalised) {
  fake_.Text("CC_GetFolderPathIF", "~/data/../joblog/./db");
  facade_->createJoblogFolderIfNotExists();
  EXPECT_TRUE(std::filesystem::is_directory(std::string(std::getenv("HOME")) + "/joblog/db"));
}

TEST_F(FacadeShell, LanguageListsReplaceTheirEntriesByKey) {
  fake_.AddLanguage(0, "1033", "en");
  fake_.AddLanguage(1, "1033", "English");
  // Only keys the core lists are replaced: 1033 changes from "old" to "en", while 1041 keeps its
  // entry.
  QMap<int, QString> codes{{1033, "old"}, {1041, "ja"}}, names;
  facade_->supportedLanguagesWithCodeList(codes, names);
  EXPECT_EQ(codes.value(1033), "en");
  EXPECT_EQ(codes.value(1041), "ja");
  EXPECT_EQ(names.value(1033), "English");
}

TEST_F(FacadeShell, DateUtilitiesStepMonthsAndRefuseNullTimes) {
  tm date{};
  date.tm_year = 2023 - 1900;
  // Months count from 0, so 12 is one past December. Adding 2 gives month 14 of 2023, which must
  // come out as month 2, March, of 2024.
  date.tm_mon = 12;
  facade_->forwardDateTime(&date, 2);
  EXPECT_EQ(date.tm_year, 2024 - 1900);
  EXPECT_EQ(date.tm_mon, 2);
  facade_->forwardDateTime(&date, 0);
  EXPECT_EQ(date.tm_mon, 2);

  tm out{};
  out.tm_mday = 17;
  errno = 0;
  // 22 is EINVAL, returned and also left in errno; the day of 17 shows that the output is not
  // touched.
  EXPECT_EQ(facade_->convertLocalTime(&out, nullptr), 22);
  EXPECT_EQ(errno, 22);
  EXPECT_EQ(out.tm_mday, 17);
  // This is midnight UTC on 2024/01/01, so the day is 1 only because the fixture pins the zone.
  // Rewinding gives the midnight before, 86400 seconds earlier.
  const time_t t = 1704067200;
  EXPECT_EQ(facade_->convertLocalTime(&out, &t), 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(out.tm_mday, 1);
  EXPECT_EQ(facade_->rewindDateTime(&out), 1704067200 - 86400);

  facade_->addSpanListWithFromDate("2024/01/01", "2024/01/31", true);
  ASSERT_EQ(facade_->spanList().size(), 1);
  EXPECT_TRUE(facade_->spanList()[0].checkStatus());
  EXPECT_EQ(facade_->spanList()[0].toDate(), "2024/01/31");
}

TEST(FacadeOnTheEventLoop, TheConfigurationArrivesOneTurnLater) {
  MakeAppTree("loop", "all");
  FakeCore fake(FakeCorePath("all"));
  LogRecorder log;
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  // With an application object present the configuration is null until events are processed, so
  // callers cannot use it straight after creation.
  EXPECT_EQ(facade->configuration(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_NE(facade->configuration(), nullptr);
  SetMainExecutablePathForTesting("");
}

TEST(FacadeWithoutCore, AMissingCoreIsCritical) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  EXPECT_TRUE(CMCostCalculateManager::sharedCostCalculateManager()->isCriticalError());
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
