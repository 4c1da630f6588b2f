// The registered printers: adding and re-adding, the filtered listing, the per-printer details
// and the watch on the printer-list file.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "CostCalcPrinter.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

using ManagedPrinterList = PrinterTree;

// Checks the printers the core holds in memory through its single manager instance. Tests change
// them with Add and the exported calls, then read them back either as a PrinterList, declared
// after the changes it is to show, or directly from the printer object, as Names does for the
// language and name pairs. Filters and printers are shared manager state, so a test that needs a
// fresh start clears them itself. Lookups of unknown ids must leave that state as it was.
std::vector<std::pair<std::string, std::string>> Names(const char* id) {
  std::vector<std::pair<std::string, std::string>> names;
  const CPrinterData* p = GetCostCalcPrinterInstance()->ManagedPrinter(id);
  for (uint32_t i = 0; p && i < p->GetPrinterNameDataCount(); ++i) {
    std::string lang, name;
    p->GetPrinterNameData(i, lang, name);
    names.emplace_back(lang, name);
  }
  return names;
}

TEST_F(ManagedPrinterList, UnregisteredPrinterKeepsNoConnectionSettings) {
  // The same input is added twice and only the registration flag differs. Without it the serial,
  // password, services, interval, cycle, location and nic index come back blank or 0, while the
  // model name, retry count and net interval stay.
  struct Case {
    bool regist;
    const char* serial;
    const char* password;
    const char* support;
    int interval;
    uint8_t cycle;
    uint32_t location;
    int nic;
  } cases[] = {{false, "", "", "", 0, 0, 0, 0}, {true, "SN-1", "c3RvcmVk", "joblog;media", 600, 1, 7, 3}};
  for (const Case& c : cases) {
    // Both cases use the id 00:11, so the list is emptied first; otherwise the second case would
    // test a re-add.
    ClearPrinterIF();
    ASSERT_EQ(Add("00:11", "P", "JP", c.regist), 0);
    PrinterList list;
    ASSERT_EQ(list.count, 1);
    const tagPRINTER_INFO_t& p = list.infos[0];
    EXPECT_STREQ(p.serialNumber, c.serial) << c.regist;
    EXPECT_STREQ(p.password, c.password) << c.regist;
    EXPECT_STREQ(p.supportCommand, c.support) << c.regist;
    EXPECT_EQ(p.interval, c.interval) << c.regist;
    EXPECT_EQ(p.cycleAcquisition, c.cycle) << c.regist;
    EXPECT_EQ(p.locationId, c.location) << c.regist;
    EXPECT_EQ(p.nicIndex, c.nic) << c.regist;
    EXPECT_EQ(p.regist, c.regist);
    EXPECT_EQ(p.usbRetryCount, 3);
    EXPECT_EQ(p.netInterval, 1000);
    EXPECT_STREQ(p.modelName, "Model");
    EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("00:11")->GetCycleAcquisition(), c.regist ? "1" : "0");
  }
}

TEST_F(ManagedPrinterList, ReAddKeepsOtherLanguagesAndMovesTheCurrentNameToTheEnd) {
  Add("A", "Eins", "DE");
  Add("A", "One", "EN");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Names("A"), (Pairs{{"DE", "Eins"}, {"EN", "One"}}));
  // The old DE entry is removed and the new one appended, so DE Eins, EN One becomes EN One, DE
  // Uno. The last pair is the current name, which the listing below shows.
  Add("A", "Uno", "DE");
  EXPECT_EQ(Names("A"), (Pairs{{"EN", "One"}, {"DE", "Uno"}}));
  PrinterList list;
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.infos[0].name, "Uno");
}

TEST_F(ManagedPrinterList, ReAddKeepsPricesCapabilitiesAndDisclosure) {
  Add("A");
  ASSERT_EQ(AddInkCostUnitIF("A", 0, "K", 700, 50000, 0), 0);
  CPrinterData* p = GetCostCalcPrinterInstance()->ManagedPrinter("A");
  p->AddInkCaps("K", 700);
  p->SetDefaultFieldDisclosure(0);
  // This re-add changes name, language and registration at once, yet the price of 50000, the tank
  // size of 700 and the disclosure of 0 must carry over.
  Add("A", "Renamed", "EN", false);
  tagINK_UNIT_COST_DATA_t ink{};
  EXPECT_EQ(GetInkCostUnitIF("A", "K", &ink), 0);
  EXPECT_EQ(ink.cost, 50000);
  unsigned disclosure = 9;
  EXPECT_EQ(GetPrinterDefaultFieldDisclosureIF("A", &disclosure), 0);
  EXPECT_EQ(disclosure, 0u);
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("A")->Caps().GetTankSize("K"), 700);
}

TEST_F(ManagedPrinterList, FilterIdsMissingFromTheListGiveZeroElements) {
  Add("C", "Cee");
  // Three ids are filtered, so three elements come back. C is found once and comes first; the
  // unknown B and the repeated C leave zeroed elements behind it.
  for (const char* id : {"B", "C", "C"}) SetFilterPrinterIdIF(id);
  PrinterList list;
  ASSERT_EQ(list.count, 3);
  EXPECT_STREQ(list.infos[0].printerId, "C");
  EXPECT_STREQ(list.infos[0].name, "Cee");
  const tagPRINTER_INFO_t zero{};
  for (int i = 1; i < 3; ++i) EXPECT_EQ(std::memcmp(&list.infos[i], &zero, sizeof zero), 0) << i;
  ClearFilterPrinterIdIF();
  PrinterList unfiltered;
  EXPECT_EQ(unfiltered.count, 1);
}

TEST_F(ManagedPrinterList, EmptyListIsNullAndZero) {
  // The pointer starts out pointing at itself, which is not null, so the null seen afterwards was
  // written by the call.
  tagPRINTER_INFO_t* infos = reinterpret_cast<tagPRINTER_INFO_t*>(&infos);
  EXPECT_EQ(GetPrinterListIF(0, &infos), 0);
  EXPECT_EQ(infos, nullptr);
  ReleasePrinterListIF(nullptr);
}

TEST_F(ManagedPrinterList, NameThatDoesNotFitTheBufferArrivesEmpty) {
  Add("A", "Abcd");
  ASSERT_EQ(SetDetailIF("A", "Abcd", 0, "c2VjcmV0"), 0);
  // Abcd needs five bytes with its terminator. In a buffer of four the name is left empty, not cut
  // to Abc, and the call still returns 0; the password has its own size and is unaffected.
  char name[4] = "xx", password[64] = "xx";
  bool cycle = true;
  EXPECT_EQ(GetDetailIF("A", name, &cycle, password, sizeof name, sizeof password), 0);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(password, "c2VjcmV0");
  EXPECT_FALSE(cycle);
  char wide[8];
  GetDetailIF("A", wide, &cycle, password, sizeof wide, sizeof password);
  EXPECT_STREQ(wide, "Abcd");
}

TEST_F(ManagedPrinterList, LookupsOfAnUnknownIdChangeNothing) {
  Add("A", "Aye");
  char name[64] = "stale", password[64] = "stale";
  bool cycle = true;
  // An unknown id returns 0 like a known one, but the outputs are cleared, so a caller does not go
  // on with stale values.
  EXPECT_EQ(GetDetailIF("nope", name, &cycle, password, sizeof name, sizeof password), 0);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(password, "");
  EXPECT_FALSE(cycle);
  EXPECT_EQ(SetDetailIF("nope", "Ghost", 1, "pw"), 0);
  char id[] = "nope";
  EXPECT_FALSE(CheckUnSupportIF(id));
  // Setting the flag for an unknown id must not create a printer; the list count of 1 below would
  // show it.
  GetCostCalcPrinterInstance()->SetRegister("nope", true);
  EXPECT_FALSE(GetCostCalcPrinterInstance()->GetRegister("nope"));
  EXPECT_EQ(GetInkCostUnitIF("nope", "K", nullptr), 6);
  PrinterList list;
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.infos[0].printerId, "A");
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("nope"), nullptr);
}

TEST_F(ManagedPrinterList, SupportNeedsBothServicesInLowerCase) {
  // Both words are searched for as substrings in exact case, whatever separates them:
  // xjoblogxmediax passes, while joblog alone or JOBLOG fails.
  struct Case {
    const char* services;
    bool supported;
  } cases[] = {{"media;joblog", true}, {"joblog,media", true}, {"xjoblogxmediax", true}, {"joblog", false},
               {"JOBLOG,media", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(PrinterSupportCheckIF(c.services), c.supported) << c.services;
}

TEST_F(ManagedPrinterList, ListFileRewrittenInALaterSecondIsNoticed) {
  const std::string file = DataFolder(MANAGEMENT_DATA_TYPE_4) + "/mng_printer.list";
  ASSERT_TRUE(WriteFile(file, "<mngprinter/>"));
  // Times are set by hand so the result does not depend on the clock. The first entry is the
  // access time and the second the modification time.
  timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(UpdatePrinterListModifyTimeIF(), 1700000000);
  // 1 means the file still has the remembered modification time. One second more turns the answer
  // into 0, and a missing file is remembered as 0.
  EXPECT_EQ(CheckFileIF(), 1);
  times[1].tv_sec = 1700000001;
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(CheckFileIF(), 0);
  std::filesystem::remove(file);
  EXPECT_EQ(UpdatePrinterListModifyTimeIF(), 0);
}

}  // namespace
}  // namespace zarvet::test
