// The built plug-in in a program of its own tree: its copy of the runtime finds the tree from
// the running executable, as in the application.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

using BuiltPlugin = CoreTree;

// Copying the probe to MacOS/zarvet puts the running executable inside the staged tree, which is
// where its runtime starts looking for the settings.
TEST_F(BuiltPlugin, ReadsTheSettingsOfItsTree) {
  std::filesystem::copy_file(TEST_CORE_PROBE, contents_ + "/MacOS/zarvet");
  ASSERT_TRUE(WriteFile(DataFolder(0) + "/db_settings",
                        "<joblogdbsetting><joblogdb_path>/var/db</joblogdb_path>"
                        "<joblogdb_volume>5368709120</joblogdb_volume></joblogdbsetting>"));
  Child probe(contents_ + "/MacOS/zarvet", {});
  // Output is read to its end before Wait, so a child with much to print is not left blocked while
  // this side waits for its exit.
  const std::string output = probe.ReadAll();
  int status = probe.Wait();
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a crash
  // fails here with the output shown.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The stored volume, 5368709120, exceeds a 32-bit int and is expected as 2147483647, the largest
  // one. XDG_DATA_HOME must be set, since a std::string cannot be built from null.
  EXPECT_EQ(output, "init=1\n"
                    "CC_GetUserSettingFilePathIF=" + std::string(getenv("XDG_DATA_HOME")) +
                        "/Quorix/Pellgrove/CMUserSetting.cfg\n"
                    "CC_GetSystemCommonFilePathIF=" + contents_ + "/Resources/CMSystemSetting.cfg\n"
                    "CC_GetFolderPathIF=/var/db\n"
                    "CC_GetDateIF=YYYY/MM/DD\n"
                    "volume=2147483647\n");
}

using BuiltPluginPrinters = PrinterTree;

TEST_F(BuiltPluginPrinters, LoadsThePrinterPlugInsOfItsTreeAndWritesUnitCosts) {
  std::filesystem::copy_file(TEST_CORE_PROBE, contents_ + "/MacOS/zarvet");
  Child probe(contents_ + "/MacOS/zarvet", {"printers"});
  const std::string output = probe.ReadAll();
  int status = probe.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output, "load=0\nprinters=1 interval=600\nexport=0\n");
  // Export=0 is only a return code; the file proves the child wrote to the folder that this
  // process resolves too.
  EXPECT_NE(ReadFile(DataFolder(MANAGEMENT_DATA_TYPE_3) + "/Cost/001122334455").find("<InkID>K</InkID>"),
            std::string::npos);
}

}  // namespace
}  // namespace zarvet::test
