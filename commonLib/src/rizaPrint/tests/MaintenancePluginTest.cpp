/*
 * Tests the maintenance calls for test prints, job cancelling, job state, capabilities and the
 * sync type. Most tests use the simulator and check both the values returned and the commands the
 * printer received, while the USB case uses scripted answers. A test print runs as GetCapability,
 * StartJob, an optional SetJobConfiguration, TestPrint and EndJob, with the job id linking the
 * steps. The result code and the printer response are separate outputs, so a call can fail with
 * its own code while the response stays at the general value 100.
 */
#include <cctype>

#include "PrinterPluginFixture.h"

namespace {

using namespace plugin_test;

// The empty braces zero the other fields, so an optional part counts as not given until a test
// sets it.
_tagTestPrintParam Param(uint32_t type) {
  _tagTestPrintParam param{};
  param.type = type;
  param.tempBuffer = 2;
  return param;
}

class MaintenancePlugin : public OverSimulator {
 protected:
  // Runs one test print and hands the job id back as a string. The id is copied before
  // pmReleaseJobID takes the pointer, because it must not be used after that. The release also
  // runs when the call failed and id may still be null.
  unsigned TestPrint(const _tagTestPrintParam& param, int* response, std::string* jobId = nullptr) {
    _tagTestPrintRequest request{0, &param};
    char* id = nullptr;
    unsigned result = pmTestPrint(&config, &request, &id, response, nullptr);
    if (id && jobId) *jobId = id;
    pmReleaseJobID(id);
    return result;
  }
};

TEST_F(MaintenancePlugin, TestPrintSendsJobConfigurationOnlyWhenThePrinterCanSkipTheMismatchCheck) {
  // SetJobConfiguration depends on "none" being among the modes, whatever the letter case. With
  // "auto" alone the sequence has four operations instead of five.
  struct Case {
    const char* modes;
    std::vector<std::string> operations;
  } cases[] = {{"auto,none",
                {"GetCapability", "StartJob", "SetJobConfiguration", "TestPrint", "EndJob"}},
               {"auto", {"GetCapability", "StartJob", "TestPrint", "EndJob"}},
               {"AUTO,NONE", {"GetCapability", "StartJob", "SetJobConfiguration", "TestPrint", "EndJob"}}};
  for (const Case& c : cases) {
    Printer([&](SimPrinterConfig& p) { p.device.mismatchMode = c.modes; });
    // Counts the maintenance operations of earlier passes. It later serves as an index into the
    // commands filtered by the same service, so both lists must count the same things.
    const size_t before = Operations("maintenance").size();
    int response = -1;
    std::string jobId;
    ASSERT_EQ(TestPrint(Param(1), &response, &jobId), 0u) << c.modes;
    EXPECT_EQ(response, 0);
    std::vector<std::string> operations = Operations("maintenance");
    operations.erase(operations.begin(), operations.begin() + static_cast<long>(before));
    EXPECT_EQ(operations, c.operations) << c.modes;

    std::vector<SimCommand> commands;
    for (const auto& command : sim->Commands(kFirst))
      if (command.service == "maintenance") commands.push_back(command);
    const SimCommand& start = commands[before + 1];
    // EndJob comes last, so the entry before it is TestPrint in both the four-step and the
    // five-step sequence.
    const SimCommand& testPrint = commands[commands.size() - 2];
    EXPECT_EQ(testPrint.Param("zeph:type"), "nozzle_check");
    EXPECT_FALSE(testPrint.Param("zeph:jobID").empty());
    EXPECT_EQ(jobId, testPrint.Param("zeph:jobID")) << "the caller gets the printer's job id";
    (void)start;
    if (c.operations.size() == 5) {
      // In the five-step sequence before + 0 is GetCapability, before + 1 is StartJob and before +
      // 2 is the configuration.
      const SimCommand& conf = commands[before + 2];
      EXPECT_EQ(conf.Param("zeph:jobID"), testPrint.Param("zeph:jobID"));
      const std::string stamp = conf.Param("zeph:datetime");
      EXPECT_EQ(stamp.size(), 14u);
      EXPECT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](char ch) { return std::isdigit(ch); })) << stamp;
      EXPECT_EQ(conf.Param("zeph:mismatch_mode"), "none");
      EXPECT_EQ(conf.Param("zeph:paper_size_detection"), "auto");
    }
  }
}

TEST_F(MaintenancePlugin, TestPrintParametersFollowTheirRules) {
  // Type 8 goes out as "status". The custom paper type is filled in on purpose without a paper
  // type, to show that it is then left out of the command.
  _tagTestPrintParam param = Param(8);
  std::strcpy(param.customPaperType, "Custom");
  param.tempBuffer = 1;
  const char* size = "A4";
  param.paperSize = size;
  int response = -1;
  ASSERT_EQ(TestPrint(param, &response), 0u);
  // Counted from the end, index 0 is EndJob and index 1 is TestPrint.
  SimCommand sent = sim->Commands(kFirst).rbegin()[1];
  ASSERT_EQ(sent.operation, "TestPrint");
  EXPECT_EQ(sent.Param("zeph:type"), "status");
  EXPECT_EQ(sent.Param("zeph:papersize"), "A4");
  EXPECT_EQ(sent.Param("zeph:temp_buffer"), "ON");
  for (const auto& p : sent.params) {
    EXPECT_NE(p.first, "zeph:custom_papertype") << "no custom paper type without a paper type";
    EXPECT_NE(p.first, "zeph:inputbin");
  }
}

TEST_F(MaintenancePlugin, UnknownTypeStopsAfterTheCapabilityExchange) {
  int response = -1;
  // Type 19 has no known name. The call ends with 1 before StartJob, so no job is left open on the
  // printer.
  EXPECT_EQ(TestPrint(Param(19), &response), 1u);
  EXPECT_EQ(Operations("maintenance"), std::vector<std::string>{"GetCapability"});
  EXPECT_EQ(response, 100);
}

TEST_F(MaintenancePlugin, RefusalsGiveThePrinterResponse) {
  // Only a refusal the printer answered in a known way carries a printer response.
  struct Case {
    const char* detail;
    unsigned result;
    int response;
  } cases[] = {{"DeviceUseOtherJob", 21, 10}, {"IllegalJobID", 23, 16}, {"Suspended", 20, 20},
               {"Initializing", 28, 100}, {"NotSupportOperation", 25, 100}};
  for (const Case& c : cases) {
    Printer([&](SimPrinterConfig& p) { p.device.refusal = c.detail; });
    // Starting at -1, which no case expects, shows that the call writes the response every time.
    // "Initializing" has its own result, 28, yet its response is only the general 100.
    int response = -1;
    EXPECT_EQ(pmCancelJob(&config, "PJ000001", &response), c.result) << c.detail;
    EXPECT_EQ(response, c.response) << c.detail;
  }
  EXPECT_EQ(sim->Commands(kFirst).back().Param("zeph:jobID"), "PJ000001");
}

TEST_F(MaintenancePlugin, JobStateFromProgressOrCompletion) {
  Printer([](SimPrinterConfig& p) {
    // J1, J2 and J5 are found in the progress list, J3 and J4 in the completion list. A state word
    // that is not known, such as "melting", gives 99, and a job in neither list gives 14. The call
    // itself returns 0 in all these cases, so callers must look at status.
    p.device.jobProgress = {{"J1", "processing"}, {"J2", "Busying"}, {"J5", "melting"}};
    p.device.jobCompletion = {{"J3", "success"}, {"J4", "cancelled"}};
  });
  struct Case {
    const char* job;
    int status;
  } cases[] = {{"J1", 10}, {"J2", 13}, {"J3", 0}, {"J4", 2}, {"J5", 99}, {"unknown", 14}};
  for (const Case& c : cases) {
    int status = -1, response = -1;
    EXPECT_EQ(pmGetJobExecStatus(&config, c.job, &status, &response), 0u) << c.job;
    EXPECT_EQ(status, c.status) << c.job;
    EXPECT_EQ(response, 0) << c.job;
  }
  // Both lists are asked for in a single command, progress first.
  const SimCommand asked = sim->Commands(kFirst).back();
  ASSERT_EQ(asked.params.size(), 2u);
  EXPECT_EQ(asked.params[0].first, "zeph:jobinfo");
  EXPECT_EQ(asked.params[1].first, "zeph:jobcompletion_info");
}

TEST_F(MaintenancePlugin, CapabilitiesOnlyWithTheTestPrintFlag) {
  Printer([](SimPrinterConfig& p) {
    // The second entry has an unknown type and an unreadable paper number. It is still delivered,
    // with zeros in those fields, and does not fail the call.
    p.device.testPrintCaps = {{"nozzle_check", "Plain", "roll1", "A4", "1", "7"}, {"no_such", "", "", "", "x", ""}};
  });
  _tagMaintenanceCapInfo* info = reinterpret_cast<_tagMaintenanceCapInfo*>(1);
  // Without flag 4 the call succeeds but gives a null record, so a result of 0 alone does not mean
  // that info can be read.
  unsigned flags = 1;
  EXPECT_EQ(pmGetCapabilityInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(flags, 0u);

  // Asks for 1 and 4 together; only 4 comes back.
  flags = 5;
  ASSERT_EQ(pmGetCapabilityInfo(&config, &info, &flags), 0u);
  EXPECT_EQ(flags, 4u);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->testPrintCount, 2u);
  EXPECT_EQ(info->testPrint[0].type, 1u);
  EXPECT_STREQ(info->testPrint[0].paperType, "Plain");
  EXPECT_STREQ(info->testPrint[0].paperSize, "A4");
  EXPECT_EQ(info->testPrint[0].id, 7u);
  EXPECT_EQ(info->testPrint[1].type, 0u);
  EXPECT_EQ(info->testPrint[1].paperNum, 0u) << "a bad number stays 0";
  EXPECT_EQ(info->cleaning, nullptr);
  pmReleaseCapabilityInfo(info);
  pmReleaseCapabilityInfo(nullptr);
}

TEST_F(MaintenancePlugin, SyncTypeOverTheNetworkReadsTheNetworkEntry) {
  struct Case {
    const char* network;
    unsigned sync;
  } cases[] = {{"after_completion", 1}, {"AFTER_COMPLETION", 1}, {"before_completion", 0}};
  for (const Case& c : cases) {
    Printer([&](SimPrinterConfig& p) {
      p.device.endJobNetwork = c.network;
      // The USB entry gets the opposite value, so reading the wrong entry would give the wrong
      // sync result.
      p.device.endJobUsb = c.sync ? "before_completion" : "after_completion";
    });
    unsigned sync = 7;
    ASSERT_EQ(pmGetTestPrintSyncType(&config, &sync), 0u);
    EXPECT_EQ(sync, c.sync) << c.network;
  }
}

TEST_F(MaintenancePlugin, NullArgumentsSendNothing) {
  int response = 0, status = 0;
  char* id = nullptr;
  // Each call lacks one pointer it needs and must be refused with 6. The empty log at the end
  // shows that this check comes before any exchange.
  EXPECT_EQ(pmTestPrint(&config, nullptr, &id, &response, nullptr), 6u);
  EXPECT_EQ(pmExecJobTestPrint(&config, nullptr, &id, &response), 6u);
  EXPECT_EQ(pmCancelJob(&config, nullptr, &response), 6u);
  EXPECT_EQ(pmGetJobExecStatus(&config, "J", nullptr, &response), 6u);
  EXPECT_EQ(pmGetTestPrintSyncType(&config, nullptr), 6u);
  (void)status;
  EXPECT_TRUE(sim->Log().empty());
}

class MaintenanceScripted : public OverScript {};

TEST_F(MaintenanceScripted, SyncTypeOverUsbReadsTheUsbEntry) {
  // The two transports hold opposite values, so the result tells which entry was read.
  const std::string caps =
      "<vcn:EndJobResponse><zeph:type transport=\"usb\">after_completion</zeph:type>"
      "<zeph:type transport=\"network0\">before_completion</zeph:type></vcn:EndJobResponse>";
  // Port types 3 and 0x10005 take the usb entry and give 1, while port type 1 takes the network0
  // entry and gives 0.
  for (uint32_t portType : {3u, 1u, 0x10005u}) {
    script->reset();
    Answer("maintenance", "GetCapability", "<zeph:status>idle</zeph:status>" + caps, 3);
    _tagRizaConfig config{};
    config.connectInfo.portType = portType;
    std::strcpy(config.connectInfo.portName, "usb-1");
    unsigned sync = 7;
    ASSERT_EQ(pmGetTestPrintSyncType(&config, &sync), 0u) << portType;
    EXPECT_EQ(sync, portType == 1 ? 0u : 1u) << portType;
  }
}

}  // namespace
