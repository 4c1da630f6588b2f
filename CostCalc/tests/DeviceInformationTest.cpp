// The device identifier parser, the device queries and the password test of the printer manager,
// against stand-in device and job-log plug-ins.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CostCalcPrinter.h"
#include "CostCalcProgress.h"
#include "DeviceID1284.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

TEST(DeviceId1284, ParsesFieldsEndedBySemicolons) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> fields;
  };
  // A field counts when a semicolon ends it, so the trailing MDL:Y is dropped. The key ends at the
  // first colon, which makes "K:a:b;" give "a:b". Pieces without a key or a colon do not stop the
  // fields after them, a repeated key keeps its last value, and spaces in a value stay.
  const Case cases[] = {
      {"MFG:X;CMD:ZEPH,ABC;MDL:Y", {{"MFG", "X"}, {"CMD", "ZEPH,ABC"}}},
      {"K:a:b;", {{"K", "a:b"}}},
      {":lost;nocolon;K:v;", {{"K", "v"}}},
      {"K:1;K:2;", {{"K", "2"}}},
      {"K: spaced ;", {{"K", " spaced "}}},
  };
  for (const Case& c : cases) {
    CDeviceID1284 id;
    ASSERT_TRUE(id.Parse(c.text)) << c.text;
    for (const auto& [key, value] : c.fields) EXPECT_EQ(id.GetValue({key.c_str()}), value) << c.text << " " << key;
    // Holds for all the cases: the first has an MDL that no semicolon ends, the others have no
    // such key.
    EXPECT_EQ(id.GetValue({"MDL"}), "") << c.text;
  }
  CDeviceID1284 id;
  ASSERT_TRUE(id.Parse("A:1;"));
  EXPECT_FALSE(id.Parse(nullptr));
  EXPECT_EQ(id.GetValue({"A"}), "");  // a failed parse leaves no old fields
}

TEST(DeviceId1284, FirstListedKeyWinsAndWordsMatchWholeIgnoringCase) {
  CDeviceID1284 id;
  ASSERT_TRUE(id.Parse("MDL:short;MODEL:long;CMD:zeph,XYZ;COMMAND SET:\"ZEPHX\";"));
  // The order of the asked keys decides, not the order in the text, where MDL comes first.
  EXPECT_EQ(id.GetValue({"MODEL", "MDL"}), "long");
  // A listed key that the text lacks is passed over, and the next one is tried.
  EXPECT_EQ(id.GetValue({"NONE", "MDL"}), "short");
  EXPECT_TRUE(id.Find({"CMD"}, "ZEPH"));
  // CMD does hold zeph, so the false answer also shows that the search stays with the first listed
  // key present and does not go on to CMD.
  EXPECT_FALSE(id.Find({"COMMAND SET", "CMD"}, "ZEPH"));  // "ZEPHX" is another word
  // The quotes around the stored value are no part of the word.
  EXPECT_TRUE(id.Find({"COMMAND SET", "CMD"}, "zephx"));
}

TEST(DeviceId1284, ConnectionTextsMapToPortTypesExactly) {
  // Matching is case-sensitive: "USB" gets 4 like an unknown text, not the 3 of "usb". Null gives
  // 0 and so stays distinct from the empty string, which gives 4.
  const std::pair<const char*, uint32_t> cases[] = {{nullptr, 0}, {"ipv4", 1}, {"ipv6", 2}, {"usb", 3},
                                                    {"bonjour", 6}, {"USB", 4}, {"frnd", 4}, {"", 4}};
  for (const auto& [text, type] : cases)
    EXPECT_EQ(CCostCalcPrinter::ConnectTypeStrToInt(text), type) << (text ? text : "null");
}

class DeviceQueries : public PrinterTree {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can use manager_ without
  // checking it.
  void SetUp() override {
    PrinterTree::SetUp();
    for (const char* name : kPrinterPlugIns) UseStandIn(name, "standinfunctions");
    UseStandIn("molvinDevice", "standindevice");
    UseStandIn("molvinJoblog", "standindevice");
    manager_ = std::make_unique<CCostCalcPrinter>();
    ASSERT_TRUE(manager_->CheckDllMethodPointer());
    Answer("molvinDevice", 0, 0);
    // The cancel flag lives outside the fixture, so it is cleared before and after each test.
    costcalcprogress::SetCanceled(false);
  }
  void TearDown() override {
    costcalcprogress::SetCanceled(false);
    manager_.reset();
    PrinterTree::TearDown();
  }
  // Looks the function up by name and calls it through the given pointer type, so that type must
  // match the signature of StandInAnswer in the library.
  void Answer(const char* plugIn, int result, uint32_t verdict) const {
    StandIn<void (*)(int, uint32_t)>(plugIn, "StandInAnswer")(result, verdict);
  }
  // Copies out the configuration of the plug-in's last call. cancelAnswer becomes -1 if that call
  // carried no cancel query, otherwise 0 for going on or 1 for canceled.
  _tagRizaConfig Last(const char* plugIn, int* cancelAnswer) const {
    _tagRizaConfig config{};
    StandIn<void (*)(_tagRizaConfig*, int*)>(plugIn, "StandInLast")(&config, cancelAnswer);
    return config;
  }
  // The list is one flat block of 256-byte slots, so slot 1 starts at byte 256. The caller asserts
  // the count before reading a slot.
  static std::string Slot(const tagCCVector_t& list, size_t i) {
    return static_cast<const char*>(list.items) + i * 256;
  }

  std::unique_ptr<CCostCalcPrinter> manager_;
};

TEST_F(DeviceQueries, DeviceInformationReachesThePlugInAsTheRecordGivesIt) {
  // Connections 1, 2, 3, 4 and 6 keep their number as port type; 0, 5 and 7 turn into 4.
  const std::pair<int, uint32_t> types[] = {{0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {7, 4}};
  for (const auto& [connection, portType] : types) {
    tagCCVector_t macs{}, services{};
    char text[64];
    // Starting at 9 makes the zeros checked below prove that the call wrote both results.
    unsigned macResult = 9, serviceResult = 9;
    manager_->GetDeviceInfo(connection, "192.0.2.7", &macs, &services, text, sizeof text, 11, 2, &macResult,
                            &serviceResult);
    int cancelAnswer = 0;
    const _tagRizaConfig c = Last("molvinDevice", &cancelAnswer);
    // The braces hand the macro a copy rather than a reference to the field, and would not compile
    // if the conversion narrowed.
    EXPECT_EQ(uint32_t{c.connectInfo.portType}, portType) << connection;
    EXPECT_STREQ(c.connectInfo.portName, "192.0.2.7");
    EXPECT_EQ(uint32_t{c.locationId}, 11u);
    EXPECT_EQ(uint32_t{c.nicIndex}, 2u);
    EXPECT_EQ(uint32_t{c.commRetryCount}, 3u);
    EXPECT_EQ(uint32_t{c.commRetryInterval}, 1000u);
    EXPECT_EQ(uint32_t{c.usbRetryCount}, 3u);
    EXPECT_EQ(uint32_t{c.usbRetryInterval}, 1000u);
    EXPECT_EQ(cancelAnswer, -1) << "device queries carry no cancel query";
    EXPECT_EQ(macResult, 0u);
    EXPECT_EQ(serviceResult, 0u);
    ASSERT_EQ(macs.count, 1u);
    EXPECT_EQ(Slot(macs, 0), "AA:00:00:00:00:00");  // en0's, the first of the two en0 entries
    ASSERT_EQ(services.count, 2u);
    EXPECT_EQ(Slot(services, 1), "media");
    EXPECT_STREQ(text, "joblog,media");
    // The caller owns both lists, and each pass of the loop starts with fresh ones, so they are
    // released here.
    CCostCalcPrinter::ReleaseSizeNameList(&macs);
    CCostCalcPrinter::ReleaseSizeNameList(&services);
  }
}

TEST_F(DeviceQueries, ServiceTextTooLongForTheBufferLeavesItEmpty) {
  tagCCVector_t macs{}, services{};
  // "joblog,media" needs 13 bytes with its terminator and the buffer has 8. The text is emptied,
  // neither cut short nor left as "old".
  char text[8] = "old";
  unsigned macResult = 0, serviceResult = 0;
  manager_->GetDeviceInfo(1, "192.0.2.7", &macs, &services, text, sizeof text, 0, 0, &macResult, &serviceResult);
  EXPECT_STREQ(text, "");
  CCostCalcPrinter::ReleaseSizeNameList(&macs);
  CCostCalcPrinter::ReleaseSizeNameList(&services);
  GetDeviceInfoIF(1, const_cast<char*>("192.0.2.7"), nullptr, nullptr, nullptr, 0, 0, 0, &macResult, &serviceResult);
  EXPECT_EQ(macResult, 1u) << "no list, no query";
  EXPECT_EQ(serviceResult, 1u);
}

TEST(DeviceServices, JobLogAndMediaBothMakeAPrinterSupported) {
  struct Case {
    std::vector<std::string> names;
    const char* text;
    bool supported;
  };
  // Neither the order nor other names in between matter, but one of the two services alone is not
  // enough. The text lists the names as they came, supported or not.
  const Case cases[] = {{{"joblog", "media"}, "joblog,media", true},
                        {{"media", "x", "joblog"}, "media,x,joblog", true},
                        {{"joblog"}, "joblog", false},
                        {{}, "", false}};
  for (const Case& c : cases) {
    std::string text = "old";
    EXPECT_EQ(CCostCalcPrinter::SearchSupportZephService(c.names, &text), c.supported) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(DeviceQueries, DeviceIdFailsOnBadArgumentsAndPlugInErrors) {
  char buffer[64] = {};
  // The good call comes first, so each failure below can be laid to the one argument that differs.
  EXPECT_TRUE(manager_->GetDeviceID(1, "192.0.2.7", 0, 0, buffer, sizeof buffer, 0));
  EXPECT_STREQ(buffer, "MFG:Q;CMD:ZEPH;");
  EXPECT_FALSE(manager_->GetDeviceID(1, nullptr, 0, 0, buffer, sizeof buffer, 0));
  EXPECT_FALSE(manager_->GetDeviceID(1, "192.0.2.7", 0, 0, buffer, 0, 0));
  // The temporary string lives until the end of the full expression, so its pointer stays valid
  // during the call.
  EXPECT_FALSE(manager_->GetDeviceID(1, std::string(300, 'a').c_str(), 0, 0, buffer, sizeof buffer, 0));
  Answer("molvinDevice", 3, 0);
  EXPECT_FALSE(manager_->GetDeviceID(1, "192.0.2.7", 0, 0, buffer, sizeof buffer, 0));
}

TEST_F(DeviceQueries, PasswordVerdictIsPassedOnAndPlugInFailureIsMinusOne) {
  tagPRINTER_CONNECTION_INFO_t connection{const_cast<char*>("printer.local"), const_cast<char*>("bonjour"), 5, 1};
  struct Case {
    int result;
    uint32_t verdict;
    int expected;
  };
  // The plug-in's result goes before its verdict: with result 0 the verdicts 0, 1 and 2 come back
  // unchanged, while {-5, 1} gives -1 although the verdict is 1.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, 2}, Case{3, 0, -1}, Case{-5, 1, -1}}) {
    Answer("molvinJoblog", c.result, c.verdict);
    EXPECT_EQ(manager_->CheckPassword(&connection, "secret"), c.expected) << c.result << " " << c.verdict;
  }
  Answer("molvinJoblog", 0, 0);
  for (bool cancel : {false, true}) {
    costcalcprogress::SetCanceled(cancel);
    ASSERT_EQ(manager_->CheckPassword(&connection, "secret"), 0);
    int cancelAnswer = -1;
    const _tagRizaConfig c = Last("molvinJoblog", &cancelAnswer);
    EXPECT_EQ(cancelAnswer, cancel ? 1 : 0) << "the cancel query follows the progress-cancel flag";
    EXPECT_EQ(uint32_t{c.connectInfo.portType}, 6u);
    EXPECT_STREQ(c.connectInfo.portName, "printer.local");
    EXPECT_EQ(uint32_t{c.locationId}, 5u);
    EXPECT_EQ(uint32_t{c.nicIndex}, 1u);
  }
  EXPECT_EQ(manager_->CheckPassword(nullptr, "secret"), -1);
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

class Consumption : public DeviceQueries {
 protected:
  void SetUp() override {
    PrinterTree::SetUp();
    for (const char* name : kPrinterPlugIns) UseStandIn(name, "standinfunctions");
    UseStandIn("molvinCounter", "standincounter");
    manager_ = std::make_unique<CCostCalcPrinter>();
  }
  // Sets the result the counter gives next and, where pointers are passed, reads back what it
  // recorded.
  void Counter(unsigned result, unsigned* flags = nullptr, int* outstanding = nullptr) const {
    StandIn<void (*)(unsigned, unsigned*, int*)>("molvinCounter", "StandInCounter")(result, flags, outstanding);
  }
};

TEST_F(Consumption, InksComeFirstAndAreasAreTimesAHundredIn64Bits) {
  tagPRINTER_USED_t* rows = nullptr;
  uint64_t sheets = 0, ink = 0, area = 0;
  // The return value is the number of rows: three inks and two papers.
  ASSERT_EQ(manager_->GetAccumulatedInfo("192.0.2.7", "ipv4", &rows, &sheets, &ink, &area, 0, 0), 5);
  ExpectUsedRows(rows, {{0, "C", "10", 0}, {0, "M", "20", 0}, {0, "Y", "30", 0}, {1, "Glossy", "1200", 7},
                       {1, "Matte", "5000000000", 8}});
  EXPECT_EQ(sheets, 321u);
  EXPECT_EQ(ink, 60u);
  // 1200 + 5000000000; the second term alone is above 4294967295, so a 32-bit sum would wrap.
  EXPECT_EQ(area, 5000001200u);
  ReleaseAccumulatedInfoIF(&rows);
  EXPECT_EQ(rows, nullptr);
  ReleaseAccumulatedInfoIF(nullptr);
  unsigned flags = 0;
  int outstanding = -1;
  Counter(0, &flags, &outstanding);
  EXPECT_EQ(flags, 7u);
  EXPECT_EQ(outstanding, 0) << "the counter's record is released";

  ASSERT_EQ(manager_->GetAccumulatedInfo("192.0.2.7", "ipv4", &rows, nullptr, nullptr, nullptr, 0, 0), 5)
      << "null totals still give rows";
  std::free(rows);
}

TEST_F(Consumption, PlugInFailureIsNegatedAndAMissingCounterIsMinusOne) {
  tagPRINTER_USED_t* rows = nullptr;
  Counter(6);
  EXPECT_EQ(manager_->GetAccumulatedInfo("192.0.2.7", "ipv4", &rows, nullptr, nullptr, nullptr, 0, 0), -6);
  EXPECT_EQ(rows, nullptr);
  manager_.reset();
  UseStandIn("molvinCounter", "standincounterrelease");
  CCostCalcPrinter manager;
  // A missing counter function is no load error; it shows at the call that needs it.
  EXPECT_EQ(manager.GetLoadErrorIndex(), 0);
  EXPECT_EQ(manager.GetAccumulatedInfo("192.0.2.7", "ipv4", &rows, nullptr, nullptr, nullptr, 0, 0), -1);
}

}  // namespace
}  // namespace zarvet::test
