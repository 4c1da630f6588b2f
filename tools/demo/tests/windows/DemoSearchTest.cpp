// The add-printer window over the demo's running simulator, as a user of the demo meets it: the
// application's copy in the demo's tree (a fresh profile of its own) finds both simulated printers
// on the network, and each by its IPv4 address, with their model and serial number.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

#include "ApplicationFixture.h"
#include "CMAddPrinterWindow.h"
#include "CMAddPrinterWindowController.h"
#include "CMCostCalculateManager.h"
#include "CMPrinterManagementWindow.h"
#include "CMPrinterTable.h"
#include "CMValueTransformer.h"
#include "DemoFixture.h"
#include "KitFakes.h"
#include "PrinterFacadeAdapter.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// The demo's tree and folder in the test process; nothing of its own in the copy.
class DemoWindows : public DemoRun {
 public:
  void SetUp() override {
    if (!InApplication()) DemoRun::SetUp();
  }
  void TearDown() override {
    if (!InApplication()) DemoRun::TearDown();
  }
};

// The found rows' cells, a row a text, sorted.
QStringList FoundRows(CMAddPrinterWindow& sheet) {
  const QAbstractItemModel* found = sheet.printerListTableView()->model();
  QStringList rows;
  for (int row = 0; row < found->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < found->columnCount(); ++column) cells << found->index(row, column).data().toString();
    rows << cells.join('|');
  }
  rows.sort();
  return rows;
}

// The copy's checks: Add printer, a search method and address, Search; the rows found.
void SearchesFindThePrinters() {
  CMRegisterValueTransformers();
  CMCostCalculateManager::sharedCostCalculateManager()->checkNecessaryFile();
  PrinterFacadeAdapter facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  CMPrinterManagementWindow window(facade, alerts, files);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString first = "ZX-2400|DEMO000001|127.0.0.2", second = "ZX-3600|DEMO000002|127.0.0.3";
  const struct {
    const char* what;
    int method;  // of the search-method menu
    const char* address;
    QStringList rows;
  } cases[] = {
      {"the network (both printers)", 0, "", {first, second}},
      {"IPv4 127.0.0.2", 1, "127.0.0.2", {first}},
      {"IPv4 127.0.0.3", 1, "127.0.0.3", {second}},
  };
  for (const auto& c : cases) {
    window.findChild<QPushButton*>("addPrinterButton")->click();
    auto* sheet = qobject_cast<CMAddPrinterWindow*>(window.currentSheet());
    ASSERT_NE(sheet, nullptr) << c.what;
    sheet->findChild<QComboBox*>("portTypePopUpButton")->activated(c.method);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("ipAddressTextField"), c.address);
    sheet->findChild<QPushButton*>("searchButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->controller()->isSearching(); }, 30000)) << c.what;
    if (c.method == 0) GrabWidget(sheet, "DemoAddPrinterSearch");
    EXPECT_EQ(FoundRows(*sheet).join('\n').toStdString(), c.rows.join('\n').toStdString())
        << c.what << "; " << alerts.shown.join("; ").toStdString();
    sheet->findChild<QPushButton*>("cancelButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentSheet() == nullptr; }, 5000)) << c.what;
  }
}

TEST_F(DemoWindows, TheAddPrinterWindowsSearchesFindTheSimulatedPrintersWithModelAndSerial) {
  if (InApplication()) return SearchesFindThePrinters();
  // The demo's launcher, with its simulator, waits at its end; the window's program is this one.
  fs::copy_file("/proc/self/exe", Tree() + "/zarvet.app/Contents/MacOS/zarvet", fs::copy_options::overwrite_existing);
  Child run(Launcher(), {"run"}, Env("end"));
  const std::string started = ReadUpTo(run, "demo: paused at end");
  ASSERT_NE(started.find("demo: paused at end\n"), std::string::npos) << started;

  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  Child copy(Tree() + "/zarvet.app/Contents/MacOS/zarvet",
             {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
             {{kInApplicationVariable, "1"}, {"LANG", "en_US.UTF-8"}});
  const std::string output = copy.ReadAll();
  const int status = copy.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

  kill(run.Pid(), SIGTERM);
  const std::string rest = run.ReadAll();
  run.Wait();
  EXPECT_NE(rest.find("; no process left"), std::string::npos) << rest;
}

}  // namespace
}  // namespace zarvet::test
