// The facade's device query and password test through the real core and its plug-ins against a
// simulated printer, run by a program in a copy of the staged tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CMEncryptor.h"
#include "CPrinterSim.h"
#include "RealCoreTree.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

// Starts a simulated printer with a known password, then lets a program in a copied tree query it
// through the real core and try two stored passwords. The program's whole output is compared, and
// afterwards the test's home is searched for the password in plain and stored form.
TEST(FacadeSimulatedPrinter, DeviceTextsAndPasswordVerdictsComeFromThePrinterAndNoFileHoldsThePassword) {
  const std::string password = "Pw-7q!zeta";
  SimPrinterConfig printer;
  printer.address = "127.0.0.2";
  printer.password = password;
  printer.jobs = 0;
  SimConfig config;
  config.printers = {printer};
  CPrinterSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;

  const std::string contents = MakeRealCoreTree("facadeprinters");
  ASSERT_TRUE(WriteFile(contents + "/PlugIns/molvinverudu.conf",
                        "Port=" + std::to_string(sim.Port()) + "\nResponseTimeout=5000\n"));
  const std::string stored = CMEncryptor::base64EncryptWithString(password);
  // This differs from the right password only in the case of its last letter, and must get verdict
  // 1 where the right one gets 0.
  const std::string wrong = CMEncryptor::base64EncryptWithString("Pw-7q!zetA");
  ASSERT_FALSE(stored.empty());
  const std::string passwords = MakeDir("passwords") + "/list";
  ASSERT_TRUE(WriteFile(passwords, stored + "\n" + wrong + "\n"));

  int status = 0;
  const std::string output = RunRealCoreTree(contents, {"127.0.0.2", passwords}, &status);
  sim.Stop();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output,
            "mac=00:1B:A9:00:00:01\nservices=joblog,media\nmacResult=0\nservicesResult=0\n"
            "verdict=0\nverdict=1\n");
  // The list itself holds the stored form, so it has to go before the search below.
  std::filesystem::remove(passwords);
  bool actionLogWritten = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
    if (entry.path().filename() == "action.log" && entry.file_size() > 0) actionLogWritten = true;
  // Without a log that has content, finding no password in the files would prove little.
  ASSERT_TRUE(actionLogWritten) << "the core logged its calls";
  EXPECT_EQ(FilesHolding(password), std::vector<std::string>{});
  EXPECT_EQ(FilesHolding(stored), std::vector<std::string>{});
}

}  // namespace
}  // namespace zarvet::test
