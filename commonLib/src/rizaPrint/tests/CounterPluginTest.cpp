/*
 * Tests PCGetStatusInfo and PCReleaseStatusInfo against a simulated printer. The fixture sets up
 * three media and two inks, and a test may then change the printer further before it calls. The
 * flags argument works both ways: the caller passes the parts it wants and reads back the parts it
 * got, 1 for media, 2 for inks and 4 for the A4 sheet total. Unreadable counter data is expected
 * to fail the whole call, leaving a null record and flags of 0.
 */
#include "PrinterPluginFixture.h"

namespace {

using namespace plugin_test;

class CounterPlugin : public OverSimulator {
 protected:
  void SetUp() override {
    OverSimulator::SetUp();
    Printer([](SimPrinterConfig& p) {
      // The media are given as 3, 1, 2 so that a sorted answer can be told from one in the
      // printer's order.
      p.device.media = {{"3", "Glossy", "", "3000"}, {"1", "Plain", "MyPlain", "12345"}, {"2", "Matte", "", "200"}};
      p.device.counterInks = {{"Cyan", "1500"}, {"Black", "2500"}};
    });
  }
};

TEST_F(CounterPlugin, InkOnlyPrinterDeliversOnlyTheInkFlag) {
  // All three parts are asked for (7 = 1 + 2 + 4) and only 2 comes back: a part the printer lacks
  // lowers the flags but does not fail the call.
  Printer([](SimPrinterConfig& p) { p.device.counterInkOnly = true; });
  _tagPCStatusInfo* info = nullptr;
  unsigned flags = 7;
  ASSERT_EQ(PCGetStatusInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(flags, 2u);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->mediumCount, 0u);
  EXPECT_EQ(info->totalSheetsA4, 0u);
  ASSERT_EQ(info->inkCount, 2u);
  EXPECT_STREQ(info->inks[1].color, "Black");
  EXPECT_EQ(info->inks[1].amount, 2500u);
  EXPECT_EQ(PCReleaseStatusInfo(info), 0u);
}

TEST_F(CounterPlugin, MediumAreasAreSortedAndDividedForTheModelsThatNeedIt) {
  // The area is divided by 100 and cut to a whole number, 12345 becoming 123, only when the model
  // string matches exactly. A trailing space is enough to keep 12345.
  struct Case {
    const char* model;
    uint32_t area;
  } cases[] = {{"ORLENK-A series", 123}, {"ORLENK-A series ", 12345}, {"ZX-2400", 12345}};
  for (const Case& c : cases) {
    Printer([&](SimPrinterConfig& p) { p.model = c.model; });
    // The command log grows across the loop, so each pass looks only at what was added after this
    // point.
    const size_t before = sim->Commands(kFirst).size();
    _tagPCStatusInfo* info = nullptr;
    unsigned flags = 1;
    ASSERT_EQ(PCGetStatusInfo(&config, &info, &flags), 0u) << c.model;
    EXPECT_EQ(flags, 1u);
    ASSERT_EQ(info->mediumCount, 3u);
    EXPECT_EQ(info->media[0].number, 1u);
    EXPECT_EQ(info->media[1].number, 2u);
    EXPECT_EQ(info->media[2].number, 3u);
    EXPECT_EQ(info->media[0].area, c.area) << c.model;
    EXPECT_STREQ(info->media[0].paperType, "Plain");
    EXPECT_STREQ(info->media[0].customPaperType, "MyPlain");
    // The empty custom name of medium 2 arrives as a null pointer, not as an empty string.
    EXPECT_EQ(info->media[1].customPaperType, nullptr);
    PCReleaseStatusInfo(info);
    // The model is asked of the device service after the counters were read.
    const auto commands = sim->Commands(kFirst);
    ASSERT_EQ(commands.size() - before, 2u);
    EXPECT_EQ(commands[before].service + " " + commands[before].operation, "counter GetStatus");
    EXPECT_EQ(commands[before + 1].service + " " + commands[before + 1].operation, "device GetCapability");
  }
}

TEST_F(CounterPlugin, BadTotalFailsTheWholeCall) {
  Printer([](SimPrinterConfig& p) { p.device.badTotal = true; });
  // Starting from a non-null pointer proves that the failing call itself clears it.
  _tagPCStatusInfo* info = reinterpret_cast<_tagPCStatusInfo*>(1);
  unsigned flags = 7;
  EXPECT_EQ(PCGetStatusInfo(&config, &info, &flags), 8u);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(flags, 0u);
}

TEST_F(CounterPlugin, TotalWithSpacesIsReadAndNoFlagSendsNothing) {
  Printer([](SimPrinterConfig& p) { p.device.totalSheetsA4 = " 42 "; });
  _tagPCStatusInfo* info = nullptr;
  unsigned flags = 4;
  ASSERT_EQ(PCGetStatusInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(flags, 4u);
  EXPECT_EQ(info->totalSheetsA4, 42u);
  PCReleaseStatusInfo(info);
  EXPECT_EQ(sim->Count(kFirst, "GetCapability"), 0u) << "without flag 1 no model is asked";

  const size_t before = sim->Log().size();
  // A request for no part is refused with 6 before any exchange takes place.
  flags = 0;
  EXPECT_EQ(PCGetStatusInfo(&config, &info, &flags), 6u);
  EXPECT_EQ(sim->Log().size(), before);
}

TEST_F(CounterPlugin, BadAreaFailsTheWholeCall) {
  // The front entry is medium 3. One unreadable area also costs the caller the other media and the
  // inks.
  Printer([](SimPrinterConfig& p) { p.device.media.front().area = "12x"; });
  _tagPCStatusInfo* info = nullptr;
  unsigned flags = 3;
  EXPECT_NE(PCGetStatusInfo(&config, &info, &flags), 0u) << "a bad area fails the call";
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(flags, 0u);
}

}  // namespace
