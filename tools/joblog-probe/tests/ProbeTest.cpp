#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JoblogProbe.h"
#include "TransportFixture.h"

namespace {

using namespace transport_test;

class Probe : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    InstallPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
    InstallPlugin(plugins, TEST_JOBLOG_PLUGIN, "molvinJoblog");
  }
  // The printer's records as the in-process model holds them.
  std::vector<std::string> Held(size_t printer) const { return sim->Records(printer); }
};

TEST_F(Probe, WholeFetchOverTcpGivesWhatEachPrinterHolds) {
  sim->Update(1, [](SimPrinterConfig& p) {
    p.password = "secret";
    p.chunkSize = 64;
  });
  sim->AddJobs(1, 4);
  struct Case {
    size_t printer;
    const char* address;
    const char* password;
    const char* mac;
    int32_t offset;
  } cases[] = {{0, kFirst, nullptr, "00:1B:A9:00:00:01", 0}, {1, kSecond, "plain:secret", "00:1B:A9:00:00:02", -18000}};
  for (const Case& c : cases) {
    _tagRizaConfig config = Config(c.address);
    JoblogProbeResult r = RunJoblogProbe(plugins, config, c.password);
    ASSERT_EQ(r.failedStep, "") << c.address << " code " << r.code;
    EXPECT_EQ(r.mac, c.mac);
    EXPECT_EQ(r.utcOffset, c.offset);
    std::vector<std::string> held = Held(c.printer);
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.last, held.size());
    EXPECT_EQ(r.decrypted, held) << c.address;
    EXPECT_EQ(r.lines.size(), held.size());
    ASSERT_FALSE(r.fields.empty());
    EXPECT_EQ(r.fields.front(), "job_record_number");
  }
}

TEST_F(Probe, WrongPasswordStopsTheFetchAtTheFirstGuardedStep) {
  sim->Update(0, [](SimPrinterConfig& p) {
    p.password = "secret";
    p.wrongPassword = true;
  });
  _tagRizaConfig config = Config(kFirst);
  JoblogProbeResult r = RunJoblogProbe(plugins, config, "plain:secret");
  EXPECT_NE(r.failedStep, "");
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.decrypted.empty());
}

}  // namespace
