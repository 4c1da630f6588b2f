// The quit-time rewrite of each printer's stored unit-cost and capability files, through the
// window-side facade and the real core of a copy of the staged tree, against two simulated
// printers; the files are compared with reference files and read back by a new start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CPrinterSim.h"
#include "Golden.h"
#include "RealCoreTree.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

// The file of that name in a folder of that name anywhere below the test's home; empty if none.
std::string FindStoredFile(const std::string& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
    if (entry.is_regular_file() && entry.path().filename() == name && entry.path().parent_path().filename() == folder)
      return entry.path().string();
  return {};
}

TEST(FacadeQuitFilesRealCore, EachPrinterGetsItsOwnCostAndCapabilityFileAndANewStartReadsThePricesBack) {
  SimConfig config;
  for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
    SimPrinterConfig printer;
    printer.address = address;
    printer.jobs = 0;
    printer.mac = std::string("00:1B:A9:00:00:0") + address[8];
    config.printers.push_back(printer);
  }
  // The second printer has inks, sizes and a disclosure of its own.
  SimPrinterConfig& second = config.printers[1];
  second.device.inks = {{"T1", "Black", "I", "", 350, 50, 1}, {"T2", "Gray", "I", "", 220, 50, 2}};
  second.device.paperSizes = "B2";
  second.device.rollWidths = "";
  second.joblogDefaultMode = "off";
  CPrinterSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  const std::string contents = MakeRealCoreTree("quitfiles");
  // The localizations the suite's languages (and so the files' language codes) come from.
  std::filesystem::create_directory_symlink(ZARVET_STAGE_CONTENTS "/Resources/en.lproj", contents + "/Resources/en.lproj");
  for (const char* other : {"/Resources/fr.lproj", "/Resources/ja.lproj"})
    std::filesystem::create_directories(contents + other);
  ASSERT_TRUE(WriteFile(contents + "/PlugIns/molvinverudu.conf",
                        "Port=" + std::to_string(sim.Port()) + "\nResponseTimeout=5000\n"));

  int status = 0;
  std::string output = RunRealCoreTree(contents, {"write", "127.0.0.2", "127.0.0.3"}, &status);
  sim.Stop();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output,
            "add 00:26:73:00:00:01=0\nadd 00:26:73:00:00:02=0\nlist=1\n"
            "status 00:26:73:00:00:01=0\nstatus 00:26:73:00:00:02=0\nwritten\n");

  const struct {
    const char* folder;
    const char* name;
    const char* reference;
  } files[] = {
      {"Cost", "002673000001", "unit_cost_printer1.xml"},
      {"Cost", "002673000002", "unit_cost_printer2.xml"},
      {"PrinterCaps", "002673000001", "printer_caps_printer1.xml"},
      {"PrinterCaps", "002673000002", "printer_caps_printer2.xml"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(std::string(f.folder) + "/" + f.name);
    const std::string written = FindStoredFile(f.folder, f.name);
    ASSERT_FALSE(written.empty());
    ExpectMatchesGolden(f.reference, ReadFile(written));
  }

  output = RunRealCoreTree(contents, {"read"}, &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output,
            "costs 00:26:73:00:00:01=0\n"
            "ink C tank=700 cost=50000\npaper PT001 custom_quorix_24in cost=40\nother Setup cost=1500 addUp=1\n"
            "costs 00:26:73:00:00:02=0\n"
            "ink Black tank=700 cost=50001\npaper PT001 B2 cost=41\nother Setup cost=1501 addUp=1\n");
}

}  // namespace
}  // namespace zarvet::test
