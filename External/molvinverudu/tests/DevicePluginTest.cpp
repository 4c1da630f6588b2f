/*
 * Loads a device plugin as a shared library and calls its functions against simulated printers.
 * The fixture installs the plugin, resolves six entry points and unloads the library before the
 * base fixture is torn down. The tests change or stop a simulated printer through sim and then
 * check the codes and values the plugin returns, from printer identity to refused port types and
 * calls from several threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TransportFixture.h"

namespace {

using namespace transport_test;

class DevicePlugin : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
    device = LoadLibrary((plugins + "/molvinDevice.plugin").c_str());
    ASSERT_NE(device, nullptr);
    getMac = Bind<PD_GETMACADDRESS>(device, "PDGetMacAddress");
    releaseMac = Bind<PD_RELEASEMACADDRESS>(device, "PDReleaseMacAddress");
    timeZone = Bind<PD_GETTIMEZONE>(device, "PDGetTimeZone");
    deviceId = Bind<PD_GETDEVICEID>(device, "PDGetDeviceId");
    services = Bind<PD_QUERYSUPPORTSERVICE>(device, "PDQuerySupportService");
    releaseServices = Bind<PD_RELEASESUPPORTSERVICE>(device, "PDReleaseSupportService");
    ASSERT_TRUE(getMac && releaseMac && timeZone && deviceId && services && releaseServices);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so device may still be null
    // here.
    if (device) FreeLibrary(device);
    TransportTest::TearDown();
  }
  HMODULE device = nullptr;
  PD_GETMACADDRESS getMac = nullptr;
  PD_RELEASEMACADDRESS releaseMac = nullptr;
  PD_GETTIMEZONE timeZone = nullptr;
  PD_GETDEVICEID deviceId = nullptr;
  PD_QUERYSUPPORTSERVICE services = nullptr;
  PD_RELEASESUPPORTSERVICE releaseServices = nullptr;
};

TEST_F(DevicePlugin, ReportsEachPrintersOwnIdentity) {
  struct Case {
    const char* address;
    const char* mac;
    int32_t offset;
    const char* serial;
  } cases[] = {{kFirst, "00:1B:A9:00:00:01", 0, "SIM0000001"}, {kSecond, "00:1B:A9:00:00:02", -18000, "SIM0000002"}};
  for (const Case& c : cases) {
    _tagRizaConfig config = Config(c.address);
    _tagPDMacAddressInfo* list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(getMac(&config, &list, &count), 0u);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(list[0].key, "en0");
    EXPECT_STREQ(list[0].macAddress, c.mac);
    releaseMac(list, count);

    // Starts at a value neither printer reports, so the 0 expected from the first one proves that
    // the call wrote it. The second one's -18000 is -5 * 3600, five hours behind UTC.
    int32_t offset = 12345;
    ASSERT_EQ(timeZone(&config, &offset), 0u);
    EXPECT_EQ(offset, c.offset);

    char id[512];
    ASSERT_EQ(deviceId(&config, id, sizeof id, 0), 0u);
    std::string text = id;
    for (const std::string& field : std::vector<std::string>{"CMD:ZEPH", "SOJ:PRXA", "MDL:ZX-2400;", std::string("SERIALNUMBER:") + c.serial + ";"})
      EXPECT_NE(text.find(field), std::string::npos) << text;
    EXPECT_EQ(text.back(), ';') << "every field ends in ';'";
    char tiny[8];
    EXPECT_NE(deviceId(&config, tiny, sizeof tiny, 0), 0u) << "an identifier that does not fit is refused";

    _tagPDSupportService record{};
    ASSERT_EQ(services(&config, &record), 0u);
    ASSERT_EQ(record.count, 2u);
    EXPECT_STREQ(record.names[0], "joblog");
    EXPECT_STREQ(record.names[1], "media");
    releaseServices(&record);
    EXPECT_EQ(record.names, nullptr);
  }
}

// Dashes and missing separators both have to end up as upper-case pairs with colons. Five pairs
// instead of six, or a character that is no hex digit, give code 10 and no list.
TEST_F(DevicePlugin, MacAddressesArriveInTheRegisteredForm) {
  struct Case {
    const char* printerSends;
    const char* expected;  // null: no address
  } cases[] = {{"00-1b-a9-0a-0b-0c", "00:1B:A9:0A:0B:0C"}, {"001ba90a0b0c", "00:1B:A9:0A:0B:0C"},
               {"00:1B:A9:0A:0B", nullptr}, {"zz:1B:A9:0A:0B:0C", nullptr}};
  for (const Case& c : cases) {
    sim->Update(0, [&](SimPrinterConfig& p) { p.mac = c.printerSends; });
    _tagRizaConfig config = Config(kFirst);
    _tagPDMacAddressInfo* list = nullptr;
    uint32_t count = 0;
    uint32_t code = getMac(&config, &list, &count);
    if (c.expected) {
      ASSERT_EQ(code, 0u) << c.printerSends;
      ASSERT_EQ(count, 1u);
      EXPECT_STREQ(list[0].macAddress, c.expected);
    } else {
      EXPECT_EQ(code, 10u) << c.printerSends;
      EXPECT_EQ(list, nullptr);
    }
    // This also runs for the refused addresses, where list is null, so the release function has to
    // accept that.
    releaseMac(list, count);
  }
}

TEST_F(DevicePlugin, TimeZoneIsNotFoundOnlyWhenThePrinterAnswersNoOffset) {
  _tagRizaConfig config = Config(kFirst);
  sim->Update(0, [](SimPrinterConfig& p) { p.utcOffset = 0; });
  // The 99 shows that the 0 checked below was written by the call. Since 0 is a valid offset, a
  // caller has to tell a missing one by the code, not by the value.
  int32_t offset = 99;
  EXPECT_EQ(timeZone(&config, &offset), 0u) << "an offset of 0 is an answer";
  EXPECT_EQ(offset, 0);
  sim->Update(0, [](SimPrinterConfig& p) { p.answersUtcOffset = false; });
  EXPECT_EQ(timeZone(&config, &offset), 10u);
  sim->Stop();
  EXPECT_NE(timeZone(&config, &offset), 10u) << "an unreachable printer is not a missing offset";
}

TEST_F(DevicePlugin, UnsupportedPortTypesFailWithoutTalking) {
  // The starting text makes it visible that a failing call empties the buffer, so a caller never
  // sees stale text as an identifier.
  char id[256] = "untouched";
  for (uint32_t type : {0u, 4u, 5u, 7u}) {
    _tagRizaConfig config = Config(kFirst);
    config.connectInfo.portType = type;
    EXPECT_EQ(deviceId(&config, id, sizeof id, 0), 1u) << type;
    EXPECT_STREQ(id, "") << type;
  }
  // An empty request log after the four calls shows that the port type was refused before a
  // request went out.
  EXPECT_TRUE(sim->Log().empty());
  EXPECT_EQ(deviceId(nullptr, id, sizeof id, 0), 6u);
}

TEST_F(DevicePlugin, DeviceIdCanBeAskedFromSeveralThreadsAtOnce) {
  // Two threads ask each printer, so calls overlap on one printer as well as between the two. Odd
  // indices belong to the second one, which the serial number check below relies on.
  const char* addresses[] = {kFirst, kSecond, kFirst, kSecond};
  std::string ids[4];
  uint32_t codes[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      _tagRizaConfig config = Config(addresses[i]);
      char id[512] = {};
      // The codes are or-ed together, so one failing round out of five leaves a non-zero value.
      // Each thread writes its own elements of codes and ids, and they are read after the join, so
      // no lock is needed.
      for (int round = 0; round < 5; ++round) codes[i] |= deviceId(&config, id, sizeof id, 0);
      ids[i] = id;
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(codes[i], 0u) << i;
    EXPECT_NE(ids[i].find(i % 2 ? "SERIALNUMBER:SIM0000002;" : "SERIALNUMBER:SIM0000001;"), std::string::npos) << ids[i];
  }
}

}  // namespace
