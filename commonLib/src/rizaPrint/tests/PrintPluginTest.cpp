/*
 * Tests the print calls for status, capabilities, paper sizes, raw status and firmware update.
 * Status and capability calls take the wanted parts in flags, return the delivered parts there,
 * and hand out a record that must go back to the matching release call; the paper size calls fill
 * structs owned by the caller instead. Simulator tests cover ordinary answers, scripted ones cover
 * malformed XML, and the last test runs print and counter calls from several threads at once.
 * Refused arguments and unusable files must leave the simulator's log unchanged.
 */
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "PrinterPluginFixture.h"

namespace {

using namespace plugin_test;

class PrintStatus : public OverSimulator {};

TEST_F(PrintStatus, MarkerFlagGivesEveryInkTankAndDeliversOnlyThatFlag) {
  Printer([](SimPrinterConfig& p) {
    // Severity and error code are hexadecimal text: "1F" is read as 31 and "A1" as 161.
    p.device.details = {{"7", "1F", "Paper jam", "A1", "3", {"Cyan", "Black"}}};
  });
  _tagPPStatusInfo* info = nullptr;
  uint32_t flags = PP_GET_STATUS_MARKERINFO;
  ASSERT_EQ(PPGetStatusInfo(&config, &info, &flags), 0u);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(flags, PP_GET_STATUS_MARKERINFO);
  ASSERT_EQ(info->markerCount, 4u);
  EXPECT_STREQ(info->markers[0].color, "C");
  EXPECT_STREQ(info->markers[3].color, "K");
  EXPECT_EQ(info->markers[3].capacity, 700u);
  EXPECT_EQ(info->markers[3].level, 45);
  // The order is counted from 1, so the marker at index 3 has order 4.
  EXPECT_EQ(info->markers[3].order, 4u);
  EXPECT_EQ(info->detailCount, 0u) << "a part not asked for is not read";
  EXPECT_EQ(PPReleaseStatusInfo(info), 0u);

  // The previous call replaced flags with what it delivered, so the request has to be set anew
  // before each call.
  flags = PP_GET_STATUS_STATUSDETAILLIST | PP_GET_STATUS_STATUS;
  ASSERT_EQ(PPGetStatusInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(flags, PP_GET_STATUS_STATUSDETAILLIST | PP_GET_STATUS_STATUS);
  EXPECT_STREQ(info->status, "idle");
  ASSERT_EQ(info->detailCount, 1u);
  const tagPPStatusDetail& d = info->details[0];
  EXPECT_EQ(d.id, 7u);
  EXPECT_EQ(d.severity, 31u) << "severity is hexadecimal";
  EXPECT_EQ(d.errorCode, 0xA1u);
  EXPECT_EQ(d.suffixCode, 3u);
  EXPECT_STREQ(d.summary, "Paper jam");
  ASSERT_EQ(d.colorCount, 2u);
  EXPECT_STREQ(d.colors[1], "Black");
  EXPECT_EQ(PPReleaseStatusInfo(info), 0u);
  EXPECT_EQ(PPReleaseStatusInfo(nullptr), 0u);
}

TEST_F(PrintStatus, ConfiguredInkListAndPaperSources) {
  Printer([](SimPrinterConfig& p) {
    bool ok = true;
    // ASSERT_TRUE inside a lambda leaves only the lambda. The failure is recorded, but the test
    // itself goes on.
    ASSERT_TRUE(LoadSimDeviceSetting("inks", "Cyan,Magenta,Yellow,Black,Gray,Red", &p.device, &ok) && ok);
    // The last value is negative to show that lingerLength keeps its sign.
    p.device.inputBinStatus = {{"roll1", "detected", "portrait", "40", "-12"}};
    // The first field is empty in two entries and "other" in the third, which is why two of the
    // three are counted.
    p.device.currentPaperTypes = {{"", "roll1", "Plain"}, {"", "manual", ""}, {"other", "x", "Ignored"}};
  });
  _tagPPStatusInfo* info = nullptr;
  uint32_t flags = PP_GET_STATUS_MARKERINFO | PP_GET_STATUS_INPUTBINSTATUS | PP_GET_STATUS_CURRENTPAPERTYPE |
                   PP_GET_STATUS_CURRENT_CUSTOM_PAPERTYPE;
  ASSERT_EQ(PPGetStatusInfo(&config, &info, &flags), 0u);
  // An empty pair still counts for a no-value part; an absent part is only not delivered.
  EXPECT_EQ(flags, PP_GET_STATUS_MARKERINFO | PP_GET_STATUS_INPUTBINSTATUS | PP_GET_STATUS_CURRENTPAPERTYPE);
  EXPECT_EQ(info->markerCount, 6u);
  ASSERT_EQ(info->inputBinStatusCount, 1u);
  EXPECT_STREQ(info->inputBinStatus[0].physicalInputBin, "roll1");
  EXPECT_STREQ(info->inputBinStatus[0].detectedOrientation, "portrait");
  EXPECT_EQ(info->inputBinStatus[0].lingerLength, -12);
  ASSERT_EQ(info->currentPaperTypeCount, 2u) << "an element whose attribute is named otherwise is ignored";
  EXPECT_STREQ(info->currentPaperTypes[0].element, "Plain");
  EXPECT_STREQ(info->currentPaperTypes[1].attribute, "manual");
  EXPECT_STREQ(info->currentPaperTypes[1].element, "");
  EXPECT_EQ(info->currentCustomPaperTypeCount, 0u);
  PPReleaseStatusInfo(info);
}

TEST_F(PrintStatus, ArgumentAndStatusEdges) {
  _tagPPStatusInfo* info = reinterpret_cast<_tagPPStatusInfo*>(1);
  uint32_t flags = 0;
  EXPECT_EQ(PPGetStatusInfo(&config, &info, &flags), 6u);
  EXPECT_EQ(PPGetStatusInfo(nullptr, &info, &flags), 6u);
  EXPECT_TRUE(sim->Log().empty()) << "nothing is sent for a refused call";

  Printer([](SimPrinterConfig& p) { p.device.statusAbsent = true; });
  // A missing status fails the call with 8 when it is asked for, and the marker info is lost with
  // it. The scripted cases further down succeed without a status because they do not request one.
  flags = PP_GET_STATUS_STATUS | PP_GET_STATUS_MARKERINFO;
  EXPECT_EQ(PPGetStatusInfo(&config, &info, &flags), 8u);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(flags, 0u);

  Printer([](SimPrinterConfig& p) {
    p.device.statusAbsent = false;
    p.status = "";
  });
  // Unlike a missing status, an empty one only drops its own flag. The call succeeds and the
  // marker info still arrives, so callers must check the flag before using status.
  flags = PP_GET_STATUS_STATUS | PP_GET_STATUS_MARKERINFO;
  ASSERT_EQ(PPGetStatusInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(flags, PP_GET_STATUS_MARKERINFO) << "an empty status is not delivered";
  EXPECT_EQ(info->status, nullptr);
  PPReleaseStatusInfo(info);
}

TEST_F(PrintStatus, StubsAnswerAsFixed) {
  void* job = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(PPGetJobInfo(&config, 0, &job, &count), 1u);
  EXPECT_EQ(PPReleaseJobInfo(job), 1u);
  EXPECT_EQ(PPGetStatuses(), 25u);
  EXPECT_EQ(PPGetCapabilities(), 25u);
  EXPECT_TRUE(sim->Log().empty());
}

class PrintCapability : public OverSimulator {};

TEST_F(PrintCapability, RollWidthsAndPaperSizesComeInOneExchange) {
  _tagPPCapabilityInfo* info = nullptr;
  uint32_t flags = PP_GET_CAPABILITY_MEDIACAP_SUPPORTROLLMEDIA | PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE;
  ASSERT_EQ(PPGetCapabilityInfo(&config, &info, &flags), 0u);
  // 0x30000 is the two requested bits together, so both parts were delivered.
  EXPECT_EQ(flags, 0x30000u);
  ASSERT_EQ(info->paperSizes.count, 5u);
  EXPECT_STREQ(info->paperSizes.values[0], "iso_a4_210x297mm");
  ASSERT_EQ(info->rollMediaWidths.count, 3u);
  EXPECT_STREQ(info->rollMediaWidths.values[2], "custom_quorix_44in");
  EXPECT_EQ(sim->Count(kFirst, "GetCapability"), 1u);
  EXPECT_EQ(PPReleaseCapabilityInfo(info), 0u);
}

TEST_F(PrintCapability, ListPiecesAndPairs) {
  // The list is split at each comma and empty pieces are kept: ",A4" gives two values and "A4,,A3"
  // gives three. An empty first piece holds back the flag while an empty middle one does not. The
  // values are in the record either way, so count alone does not show whether the part was
  // delivered.
  struct Case {
    const char* sizes;
    uint32_t count;
    bool delivered;
  } cases[] = {{",A4", 2, false}, {"A4,,A3", 3, true}, {"A4", 1, true}};
  for (const Case& c : cases) {
    Printer([&](SimPrinterConfig& p) {
      p.device.paperSizes = c.sizes;
      // Each pair is given as a name, an attribute value and an element text, so "roll1" ends up
      // in attribute and "1" in element. No pair is set for the logical names of input bins, which
      // are requested below and must come back without their flag.
      p.device.capabilityPairs = {{"zeph:inputbinid/inputbin", "roll1", "1"},
                                  {"zeph:inputbin_logical_name/physicalinputbin", "tray", "Tray"}};
    });
    _tagPPCapabilityInfo* info = nullptr;
    uint32_t flags = PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE | PP_GET_CAPABILITY_BINCAP_INPUTBINID |
                     PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN_LOGICALNAME | PP_GET_CAPABILITY_BINCAP_INPUTBIN_LOGICALNAME;
    ASSERT_EQ(PPGetCapabilityInfo(&config, &info, &flags), 0u) << c.sizes;
    EXPECT_EQ((flags & PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE) != 0, c.delivered) << c.sizes;
    // The paper size bit varies by case and is masked out here, so the remaining bits can be
    // compared exactly.
    EXPECT_EQ(flags & ~PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE,
              PP_GET_CAPABILITY_BINCAP_INPUTBINID | PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN_LOGICALNAME);
    ASSERT_EQ(info->paperSizes.count, c.count) << c.sizes;
    // The last piece is "A3" only in the three-piece case; the other two lists end in "A4".
    EXPECT_STREQ(info->paperSizes.values[c.count - 1], c.count == 3 ? "A3" : "A4");
    ASSERT_EQ(info->inputBinIdCount, 1u);
    EXPECT_STREQ(info->inputBinIds[0].element, "1");
    EXPECT_STREQ(info->inputBinIds[0].attribute, "roll1");
    ASSERT_EQ(info->physicalInputBinLogicalNameCount, 1u);
    EXPECT_EQ(info->inputBinLogicalNameCount, 0u);
    PPReleaseCapabilityInfo(info);
  }
}

class PaperSize : public OverSimulator {
 protected:
  void SetUp() override {
    OverSimulator::SetUp();
    Printer([](SimPrinterConfig& p) {
      // The three sizes cover different gaps: A4 leaves one area empty, A3 has a margin list with
      // three numbers instead of four, and B5 has nothing but its input bins.
      p.device.paperSizeCaps["A4"] = {"210,297", "200,287", "210,297", "", "1,2,3,4", "0,0,0,0", "roll1,manual"};
      p.device.paperSizeCaps["A3"] = {"297,420", "", "", "", "1,2,3", "", ""};
      p.device.paperSizeCaps["B5"] = {"", "", "", "", "", "", "manual"};
      p.device.customRanges["roll1"] = {"100:1118", ""};
      p.device.customRanges["manual"] = {"100:600", "150:900"};
    });
  }
};

TEST_F(PaperSize, CapabilitiesOfANamedSize) {
  _tagPP_PAPERSIZE_CAP cap;
  // The struct is filled with a pattern first, so a field that the call leaves untouched would not
  // pass as zero.
  std::memset(&cap, 0x5A, sizeof cap);
  ASSERT_EQ(PPGetPapersizeCap(&config, "A4", &cap), 0u);
  EXPECT_EQ(cap.width, 210u);
  EXPECT_EQ(cap.height, 297u);
  EXPECT_EQ(cap.printAreaBorder[0], 200u);
  EXPECT_EQ(cap.printAreaBorderless[1], 297u);
  EXPECT_EQ(cap.printAreaDuplex[0], 0u) << "a part the printer does not list stays zero";
  // Margins change places within each pair: the printer's 1,2,3,4 is stored as 2,1,4,3. Code that
  // copies them straight through would break callers that rely on this order.
  EXPECT_EQ(cap.marginBorder[0], 2);
  EXPECT_EQ(cap.marginBorder[1], 1);
  EXPECT_EQ(cap.marginBorder[2], 4);
  EXPECT_EQ(cap.marginBorder[3], 3);
  EXPECT_STREQ(cap.availableInputBin, "roll1,manual");

  // cap still holds the A4 values here, so a width of 0 proves that the struct is cleared at each
  // call and not merged with old data.
  ASSERT_EQ(PPGetPapersizeCap(&config, "B5", &cap), 0u) << "only the input bins are known";
  EXPECT_STREQ(cap.availableInputBin, "manual");
  EXPECT_EQ(cap.width, 0u);

  // The codes differ by cause: 8 for a value that cannot be read, 10 for a size the printer does
  // not list and 6 for an empty name.
  EXPECT_EQ(PPGetPapersizeCap(&config, "A3", &cap), 8u) << "three margins";

  std::memset(&cap, 0x5A, sizeof cap);
  EXPECT_EQ(PPGetPapersizeCap(&config, "Letter", &cap), 10u);
  const _tagPP_PAPERSIZE_CAP zero{};
  // The whole struct is compared, so a size that is not found must leave all of it zeroed, not
  // just width and height.
  EXPECT_EQ(std::memcmp(&cap, &zero, sizeof cap), 0);
  EXPECT_EQ(PPGetPapersizeCap(&config, "", &cap), 6u);
}

TEST_F(PaperSize, CustomRangeNeedsWidthAndHeight) {
  tagpipsSize minimum{}, maximum{};
  // A range is written as minimum:maximum, the width first and then the height, so "100:600" and
  // "150:900" fill all four numbers.
  ASSERT_EQ(PPGetCustomPapersizeRange(&config, "manual", &minimum, &maximum), 0u);
  EXPECT_EQ(minimum.width, 100u);
  EXPECT_EQ(maximum.width, 600u);
  EXPECT_EQ(minimum.height, 150u);
  EXPECT_EQ(maximum.height, 900u);
  // Clears the values of the first call; otherwise the old maximum height of 900 would still be
  // there for the last check.
  minimum = maximum = {};
  // The bin roll1 has a width range but no height, so the call reports 10 although the width is
  // already written. Callers must go by the result and not by whether a field is filled.
  EXPECT_EQ(PPGetCustomPapersizeRange(&config, "roll1", &minimum, &maximum), 10u);
  EXPECT_EQ(minimum.width, 100u) << "the width found is written";
  EXPECT_EQ(maximum.width, 1118u);
  EXPECT_EQ(maximum.height, 0u);
}

TEST_F(PaperSize, CurrentPaperOfABin) {
  Printer([](SimPrinterConfig& p) {
    // A complete entry is name, width and height. An empty entry gives 11, one with an unreadable
    // number gives 8 and a bin that is not listed gives 10.
    p.device.currentPaperSizes = {{"", "roll1", "A4,210,297"}, {"", "manual", ""}, {"", "tray", "-,100,x"}};
  });
  _tagPP_PAPERSIZE_INFO info{};
  ASSERT_EQ(PPGetCurrentPapersizeInfo(&config, "roll1", &info), 0u);
  EXPECT_STREQ(info.name, "A4");
  EXPECT_EQ(info.height, 297u);
  EXPECT_EQ(PPGetCurrentPapersizeInfo(&config, "manual", &info), 11u);
  EXPECT_EQ(PPGetCurrentPapersizeInfo(&config, "tray", &info), 8u);
  EXPECT_EQ(PPGetCurrentPapersizeInfo(&config, "none", &info), 10u);
}

class PrintRawAndFirmware : public OverSimulator {};

TEST_F(PrintRawAndFirmware, RawAnswerGoesToANewFileOnly) {
  const std::string path = zarvet::test::MakeDir("raw") + "/status.xml";
  ASSERT_EQ(PPGetStatusRaw(&config, path.c_str()), 0u);
  // Finding the tag name shows that the file holds the answer's XML and not values taken out of
  // it.
  EXPECT_NE(zarvet::test::ReadFile(path).find("zeph:marker_info"), std::string::npos);
  EXPECT_EQ(PPGetStatusRaw(&config, path.c_str()), 33u) << "an existing file is not replaced";
}

TEST_F(PrintRawAndFirmware, FirmwareArrivesWholeWithItsParameters) {
  const std::string dir = zarvet::test::MakeDir("firmware");
  // 3 * 1024 * 1024 is 3145728 bytes, the number expected in zeph:datasize below.
  std::string firmware(3 * 1024 * 1024, '\0');
  // The bytes change with the position, starting 0, 16, 32, 49, so data that was zeroed or altered
  // on the way would not match the file.
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 131) >> 3);
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/fw.bin", firmware));
  ASSERT_EQ(PPUpdateFirmware(&config, (dir + "/fw.bin").c_str(), nullptr, nullptr, 0), 0u);
  const std::vector<SimCommand> commands = sim->Commands(kFirst);
  auto send = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.operation == "SendData"; });
  // Must stop the test when nothing was found, because the end iterator cannot be dereferenced in
  // the checks that follow.
  ASSERT_NE(send, commands.end());
  EXPECT_EQ(send->service, "print");
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data; the
  // message gives only the size received.
  EXPECT_TRUE(send->data == firmware) << "data of " << send->data.size() << " bytes";
  EXPECT_EQ(send->Param("zeph:format"), "system_binary");
  EXPECT_EQ(send->Param("zeph:datasize"), "3145728");
  EXPECT_EQ(send->Param("zeph:continue"), "OFF");
  EXPECT_EQ(commands.front().operation, "StartJob");
  EXPECT_EQ(commands.front().Param("zeph:jobname"), "Firmware");
  EXPECT_EQ(commands.front().Param("zeph:job_execution_mode"), "not_store");

  // The file is checked before the job is started: an empty one gives 10, a missing one gives 31,
  // and neither adds to the log.
  const size_t before = sim->Log().size();
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/empty.bin", ""));
  EXPECT_EQ(PPUpdateFirmware(&config, (dir + "/empty.bin").c_str(), nullptr, nullptr, 0), 10u);
  EXPECT_EQ(PPUpdateFirmware(&config, (dir + "/missing.bin").c_str(), nullptr, nullptr, 0), 31u);
  EXPECT_EQ(sim->Log().size(), before) << "nothing is sent for an unusable file";
}

}  // namespace

namespace {

using namespace plugin_test;

class PrintStatusScripted : public OverScript {};

// Answers the simulator does not give: malformed and unusual status parts.
TEST_F(PrintStatusScripted, ReaderResultsDecideTheCallAndTheDeliveredFlags) {
  // Unreadable numbers, such as "7x" or the non-hexadecimal "G1", fail the call with 8. Parts that
  // are missing, blank or of an unexpected shape only lose their flag: a request of 0x5 whose
  // answer has no marker info still succeeds and delivers 0x1.
  struct Case {
    const char* name;
    uint32_t request;
    std::string body;
    unsigned result;
    uint32_t delivered;
  } cases[] = {
      {"no marker info", 0x5, "<zeph:status>idle</zeph:status>", 0, 0x1},
      {"blank marker info", 0x4, "<zeph:marker_info/>", 0, 0},
      {"marker info without inks", 0x4, "<zeph:marker_info><zeph:other>1</zeph:other></zeph:marker_info>", 0, 0},
      {"bad capacity", 0x4, "<zeph:marker_info><zeph:ink><zeph:capacity>7x</zeph:capacity></zeph:ink></zeph:marker_info>",
       8, 0},
      {"bad severity", 0x2,
       "<zeph:status_detail_list><zeph:item id=\"1\"><zeph:severity>G1</zeph:severity></zeph:item></zeph:status_detail_list>",
       8, 0},
      {"paper type with two attributes", 0x8,
       "<zeph:currentpapertype physicalinputbin=\"roll1\" extra=\"1\">Plain</zeph:currentpapertype>", 0, 0},
      {"custom paper type", 0x20,
       "<zeph:current_custom_papertype physicalinputbin=\"roll1\">Mine</zeph:current_custom_papertype>", 0, 0x20},
  };
  for (const Case& c : cases) {
    script->reset();
    Answer("print", "GetStatus", c.body, 2);
    _tagRizaConfig config{};
    config.connectInfo.portType = 1;
    std::strcpy(config.connectInfo.portName, "127.0.0.9");
    _tagPPStatusInfo* info = nullptr;
    uint32_t flags = c.request;
    EXPECT_EQ(PPGetStatusInfo(&config, &info, &flags), c.result) << c.name;
    EXPECT_EQ(flags, c.delivered) << c.name;
    // A record exists exactly when the call succeeds, even if no part was delivered. This differs
    // from pmGetCapabilityInfo, which can succeed with a null record.
    EXPECT_EQ(info != nullptr, c.result == 0) << c.name;
    // Runs for the failed cases too, where info is null; releasing null is allowed.
    PPReleaseStatusInfo(info);
  }
}

class PrintConcurrency : public OverSimulator {};

TEST_F(PrintConcurrency, ManyCallersAtOnceEachGetTheirOwnPrintersRecord) {
  std::vector<std::thread> threads;
  // The threads only count mistakes here, and the single check is made after all of them have been
  // joined.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Odd threads talk to the second printer and even ones to the first. Each has its own config
      // and records, so a wrong value would point to state shared inside the library.
      _tagRizaConfig own = Config(t % 2 ? transport_test::kSecond : kFirst);
      for (int i = 0; i < 5; ++i) {
        _tagPPStatusInfo* info = nullptr;
        uint32_t flags = PP_GET_STATUS_MARKERINFO;
        if (PPGetStatusInfo(&own, &info, &flags) != 0 || !info || info->markerCount != 4) ++wrong;
        PPReleaseStatusInfo(info);
        _tagPCStatusInfo* counters = nullptr;
        unsigned counterFlags = 4;
        // The result is tested first, so counters is not read after a failed call, when it may be
        // null.
        if (PCGetStatusInfo(&own, &counters, &counterFlags) != 0 || counters->totalSheetsA4 != 1234) ++wrong;
        PCReleaseStatusInfo(counters);
      }
    });
  // Joining comes before the checks, as the threads use wrong by reference and the log is complete
  // only when they have finished.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // Four odd threads make five rounds with one print and one counter call each, and both use
  // GetStatus: 4 * 5 * 2 = 40.
  EXPECT_EQ(sim->Count(transport_test::kSecond, "GetStatus"), 40u);
}

}  // namespace
