// The unit-cost window over the real facade and core in a copy of the staged suite, with two
// simulated printers registered: their inks fill the ink tab, acquiring their information again
// rebuilds the tabs without a message, and a price typed
// and confirmed with OK reaches both printers' stored costs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <string>

#include "ApplicationFixture.h"
#include "CMCostCalculateManager.h"
#include "CMLocalizedString.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindow.h"
#include "CMUnitCostSettingWindowController.h"
#include "ConfigAdapter.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "KitFakes.h"
#include "SimulatedPrinterAddInfo.h"
#include "UnitCostFacadeAdapter.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using RealUnitCostWindow = ApplicationFixture;

// Runs the complete window against the real core, from registered printers to stored prices. The
// test body is run twice: outside the application it only sets up two simulated printers and
// starts itself again inside, where the rest takes place. There the printers are registered in the
// core, the facade reloads its list, and the window is opened, refreshed, edited and confirmed. At
// the end the price is read from the core, not from the window. The two arrays go together by
// index, and the ids must match in the simulator, the core and the window's printer list.
constexpr const char* kIds[2] = {"00:1B:A9:00:00:02", "00:1B:A9:00:00:03"};
constexpr const char* kAddresses[2] = {"127.0.0.2", "127.0.0.3"};

// A failed ASSERT leaves only this helper, not the test that calls it.
void Register(const CCostCalcLibWrapper& core, const char* id, const char* name, const char* address) {
  tagPRINTER_ADD_INFO_t info = SimulatedPrinterAddInfo(id, name, address);
  ASSERT_EQ(CORE_FN(core, AddPrinterIF)(&info), 0) << id;
}

// The stored price of the printer's ink of that colour; -1 when it has none.
int64_t StoredInkCost(const CCostCalcLibWrapper& core, const char* id, const std::string& colour) {
  // Starts zeroed, so that the inks pointer is null and the loop below is skipped if the core
  // fills in nothing.
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  int64_t found = -1;
  if (CORE_FN(core, GetPrinterCostIF)(id, &cost, &inks, &papers, &others) == 0)
    for (int i = 0; cost.inks && i < inks; ++i)
      if (cost.inks[i].fix && colour == cost.inks[i].color) found = cost.inks[i].cost;
  // Runs whether or not the query succeeded; the price was copied into found before the core's
  // lists are released.
  CORE_FN(core, ReleasePrinterCostIF)(&cost);
  return found;
}

TEST_F(RealUnitCostWindow, TwoSimulatedPrintersInksAreShownAcquiredAgainAndATypedPriceReachesBoth) {
  if (!InApplication()) {
    SimConfig config;
    for (int i = 0; i < 2; ++i) {
      SimPrinterConfig printer;
      printer.address = kAddresses[i];
      printer.mac = kIds[i];
      // Without jobs there are no job logs to yield unpriced papers.
      printer.jobs = 0;
      config.printers.push_back(printer);
    }
    // The simulated printers have to be set before the application run starts, since that run
    // registers them by these addresses.
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  CConfigManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  ASSERT_FALSE(facade->isCriticalError());
  facade->checkNecessaryFile();
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  const CCostCalcLibWrapper& core = CCostCalculateManager::getInstance()->GetLibWrapper();
  for (int i = 0; i < 2; ++i) Register(core, kIds[i], i == 0 ? "Plotter one" : "Plotter two", kAddresses[i]);
  // As the registration leaves them: each printer's information read once.
  for (const char* id : kIds) ASSERT_EQ(facade->getPPStatusInfoWithPrinterId(id), 0) << id;
  // The printers were added directly to the core, past the facade, so its list has to be loaded
  // again before the window opens.
  facade->updateWithLoadPrinterList(true, false, false, false, false);

  UnitCostFacadeAdapter unitCosts;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  ConfigAdapter config;
  const QVariantList printers = {QVariantMap{{"PrinterId", kIds[0]}, {"PrinterName", "Plotter one"}},
                                 QVariantMap{{"PrinterId", kIds[1]}, {"PrinterName", "Plotter two"}}};
  // Declared after the facade adapter, alerts, files and configuration it is given, so it is
  // destroyed before them.
  CMUnitCostSettingWindow window(unitCosts, alerts, files, config, printers);
  window.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  EXPECT_EQ(window.objectName(), "CMUnitCostSettingWindow");
  QTabWidget* tabs = window.findChild<QTabWidget*>("unitCostTabView");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), CMLocalizedString("IDS_CM078"));
  EXPECT_EQ(tabs->tabText(1), CMLocalizedString("IDS_CM079"));
  EXPECT_EQ(tabs->tabText(2), CMLocalizedString("IDS_CM080"));
  // If a missing translation gave back the key, the comparison above would hold all the same; this
  // shows that a real text was found.
  EXPECT_NE(tabs->tabText(2), "IDS_CM080");
  for (const char* name : {"CMUnitCostSettingInkView", "CMUnitCostSettingMediaView", "CMUnitCostSettingOtherView"})
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_FALSE(window.findChild<QPushButton*>("exportButton")->isEnabled());

  QTableView* inks = window.tabViewAt(0)->tableView();
  QTableView* papers = window.tabViewAt(1)->tableView();
  const int inkRows = inks->model()->rowCount(), paperRows = papers->model()->rowCount();
  EXPECT_GT(inkRows, 0);
  // Papers show once priced or found unpriced in the job logs: these printers have neither yet.
  // Acquired again through the window's worker: both printers answer, the tabs are rebuilt.
  window.findChild<QPushButton*>("printerInfoButton")->click();
  EXPECT_TRUE(alerts.shown.isEmpty()) << alerts.shown.join("\n").toStdString();
  // The same number as before means that the rebuild replaced the rows instead of adding to them.
  // It must hold before the first row is edited below.
  ASSERT_EQ(inks->model()->rowCount(), inkRows);
  EXPECT_EQ(papers->model()->rowCount(), paperRows);
  const QAbstractItemModel* header = inks->horizontalHeader()->model();
  EXPECT_EQ(header->headerData(0, Qt::Horizontal).toString(), CMLocalizedString("IDS_CM081"));
  EXPECT_TRUE(header->headerData(1, Qt::Horizontal).toString().contains(CMLocalizedString("IDS_CM221")));
  EXPECT_EQ(header->headerData(2, Qt::Horizontal).toString(),
            CMLocalizedStringWithCurrencyUnit("IDS_CM042", config));
  GrabWidget(&window, "RealUnitCostSettingWindow");

  // Taken from the row before the edit, as the stored costs are searched by colour and not by row.
  const std::string colour = window.controller().inkViewController().arrangedRow(0).colorID().toStdString();
  const QModelIndex price = inks->model()->index(0, 2);
  inks->setCurrentIndex(price);
  inks->edit(price);
  QApplication::processEvents();
  auto* editor = inks->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The text is left in the open editor, with neither Enter nor a change of cell, so OK itself has
  // to take it over before it stores anything.
  editor->setText("12.5");
  QSignalSpy finished(&window, &QDialog::finished);
  window.findChild<QPushButton*>("okButton")->click();
  ASSERT_EQ(finished.size(), 1) << alerts.shown.join("\n").toStdString();
  EXPECT_EQ(finished[0][0].toInt(), 1);
  // Prices are stored in thousandths: 12.5 becomes 12500. One edited row must reach the ink of
  // that colour in both printers.
  for (const char* id : kIds) EXPECT_EQ(StoredInkCost(core, id, colour), 12500) << id << " " << colour;
}

}  // namespace
}  // namespace zarvet::test
