// The staged zarvetBnt runs the real fetch helper against the printer simulator over the real
// transport: new records, then none, and the helper's records in the task's log. The start
// command ends with a path, which must reach the helper without the blank the task's command line
// puts after its last argument.
#include <gtest/gtest.h>

#include <filesystem>

#include "BntTestSupport.h"
#include "CPrinterSim.h"

namespace zarvet::test::bnt {
namespace {

constexpr const char* kMac = "00:1B:A9:00:00:01";

TEST(RealFetch, FirstRequestStoresNewRecordsAndTheSecondFindsNone) {
  std::string base;
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &base));
  std::filesystem::create_directories(base + "/logs");
  SimConfig config;
  SimPrinterConfig printer;
  printer.address = "127.0.0.2";
  printer.mac = kMac;
  printer.jobs = 40;
  config.printers = {printer};
  CPrinterSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  const std::string plugins = MakeDir("PlugIns");
  CopyPlugin(plugins, TEST_TRANSPORT, "molvinverudu");
  ASSERT_TRUE(WriteFile(plugins + "/molvinverudu.conf", "Port=" + std::to_string(sim.Port()) + "\nResponseTimeout=5000\n"));

  const std::string folder = MakeDir("task");
  StartCommand command(folder, "tdiwe");
  command.bntinfo["detch_path"] = TEST_DETCH_PROGRAM;
  command.detchinfo["pipsdevice_path"] = CopyPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
  command.detchinfo["rizaJoblog_path"] = CopyPlugin(plugins, TEST_JOBLOG_PLUGIN, "molvinJoblog");
  command.detchinfo["joblogdbdriver_path"] = TEST_DBDRV_PLUGIN;
  command.detchinfo["printerlist_path"] = folder + "/printers.xml";
  Task task({command.Text()}, {}, STAGED_BNT);

  auto request = [&] {
    Client app(command.bntinfo.at("communame_cmaIn"), command.bntinfo.at("communame_cmaOut"), 20000);
    EXPECT_TRUE(app.Open());
    CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
    get.SetPrinterId(kMac);
    get.SetIfTypeString("ipv4");
    get.SetPrinterPort("127.0.0.2");
    get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    EXPECT_EQ(app.Ask(Start(true)), "ok");
    EXPECT_EQ(app.Ask(get), "ok");
    EXPECT_EQ(app.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
    EXPECT_EQ(app.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
    CBntMessage result;
    EXPECT_TRUE(app.ReceiveResult(&result));
    EXPECT_TRUE(app.Answer(BNT_MESSAGE_RETURN_OK));
    EXPECT_EQ(result.GetPrinterId(), kMac);
    return result.GetMessageResult();
  };
  EXPECT_EQ(request(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  EXPECT_EQ(request(), BNT_MESSAGE_RESULT_SUCCESS_NONE);
  EXPECT_GE(sim.Count("127.0.0.2", "joblog StartResource"), 1u);
  EXPECT_TRUE(LogHas(command.LogPath(), "Detch Process End.")) << "the helpers write to the task's log";

  Client agent(command.bntinfo.at("communame_cmsIn"), command.bntinfo.at("communame_cmsOut"));
  ASSERT_TRUE(agent.Open());
  EXPECT_EQ(agent.Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
  EXPECT_EQ(task.WaitExit(10000), 0);
  sim.Stop();
}

}  // namespace
}  // namespace zarvet::test::bnt
