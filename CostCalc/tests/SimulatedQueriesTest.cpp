// The password test and the consumption query through the core's exports and the staged plug-ins
// against simulated printers.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CMEncryptor.h"
#include "SimulatedPrinterTree.h"

namespace zarvet::test {
namespace {

// The protocol library's logging setting: levels, file.
constexpr const char* kComlibLoggingVariable = "QUORIX_KW_FLEETKIT_COMLIB_LOGGING";

class SimulatedQueries : public SimulatedPrinterTree {
 protected:
  void SetUp() override {
    SimulatedPrinterTree::SetUp();
    // Every level of the protocol library's log, into a file of this test.
    comlibLog_ = Root() + "/comlib.log";
    setenv(kComlibLoggingVariable, ("edi," + comlibLog_).c_str(), 1);
    // The core's action log goes into the logs folder, which the application creates.
    actionLog_ = DataFolder(7) + "/logs/action.log";
    std::filesystem::create_directories(DataFolder(7) + "/logs");
  }
  void TearDown() override {
    unsetenv(kComlibLoggingVariable);
    SimulatedPrinterTree::TearDown();
  }

  std::string comlibLog_;
  std::string actionLog_;
};

TEST_F(SimulatedQueries, PasswordVerdictsOfTheSimulatedPrinters) {
  const std::string password = "Pw-7q!zeta";
  SimPrinterConfig withRecords = SimPrinter("127.0.0.2");
  withRecords.password = password;
  withRecords.jobs = 5;
  SimPrinterConfig withoutRecords = SimPrinter("127.0.0.3");
  withoutRecords.password = password;
  // A printer whose administrator password was never set asks for that setting on a login.
  SimPrinterConfig unset = SimPrinter("127.0.0.4");
  StartPrinters({withRecords, withoutRecords, unset});
  const std::string stored = CMEncryptor::base64EncryptWithString(password);
  const std::string wrong = CMEncryptor::base64EncryptWithString("Pw-7q!zetA");
  ASSERT_FALSE(stored.empty());
  struct Case {
    const char* address;
    const std::string& password;
    int verdict;
  } cases[] = {
      {"127.0.0.2", stored, 0}, {"127.0.0.3", stored, 0}, {"127.0.0.2", wrong, 1},
      {"127.0.0.4", stored, 2}, {"127.0.0.9", stored, -1},  // nothing listens there
  };
  for (const Case& c : cases) {
    tagPRINTER_CONNECTION_INFO_t connection{const_cast<char*>(c.address), const_cast<char*>("ipv4"), 0, 0};
    EXPECT_EQ(CheckPasswordIF(&connection, c.password.c_str()), c.verdict) << c.address;
  }
  ASSERT_GT(std::filesystem::file_size(comlibLog_), 0u) << "the library logged the exchanges";
  ASSERT_GT(std::filesystem::file_size(actionLog_), 0u) << "the core logged its calls";
  EXPECT_EQ(FilesHolding(password), std::vector<std::string>{});
  EXPECT_EQ(FilesHolding(stored), std::vector<std::string>{});
}

TEST_F(SimulatedQueries, ConsumptionOfAModelWhoseAreasTheCounterDivides) {
  SimPrinterConfig p = SimPrinter("127.0.0.2");
  p.model = "ORLENK-A series";
  p.device.media = {{"4", "Plain Paper", "MyPlain", "12345"}};
  p.device.counterInks = {{"Cyan", "1500"}, {"Black", "2500"}};
  p.device.totalSheetsA4 = "77";
  StartPrinters({p});
  tagPRINTER_USED_t* rows = nullptr;
  uint64_t sheets = 0, ink = 0, area = 0;
  ASSERT_EQ(GetAccumulatedInfoIF("127.0.0.2", "ipv4", &rows, &sheets, &ink, &area, 0, 0), 3);
  ExpectUsedRows(rows, {{0, "Cyan", "1500", 0}, {0, "Black", "2500", 0}, {1, "MyPlain", "12300", 4}});
  EXPECT_EQ(sheets, 77u);
  EXPECT_EQ(ink, 4000u);
  EXPECT_EQ(area, 12300u);
  ReleaseAccumulatedInfoIF(&rows);
  EXPECT_LT(GetAccumulatedInfoIF("127.0.0.9", "ipv4", &rows, &sheets, &ink, &area, 0, 0), 0)
      << "an unreachable printer gives a negative result";
  EXPECT_EQ(rows, nullptr);
}

}  // namespace
}  // namespace zarvet::test
