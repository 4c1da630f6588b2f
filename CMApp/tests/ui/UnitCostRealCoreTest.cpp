// The unit-cost window's other costs and Copy, and the specified unit-cost window, over the real
// core and facade in a copy of the staged suite, with two simulated printers registered: an other
// cost added through the sheet and copied to the second printer is what that printer then holds
// and what its specified window lists.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <cstring>
#include <tuple>

#include "ApplicationFixture.h"
#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMSpecifiedUnitCostWindow.h"
#include "CMUnitCostSettingCopyWindow.h"
#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindow.h"
#include "CMCostCalculateManager.h"
#include "ConfigAdapter.h"
#include "CostCalculateManager.h"
#include "KitFakes.h"
#include "UnitCostFacadeAdapter.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using UnitCostRealCore = ApplicationFixture;

// The two ids tie everything together: they key the registrations, the facade's cost lists and the
// windows' PrinterId. B is the copy's target, so its list is the one checked both before and
// after.
constexpr const char* kPrinterA = "00:1B:A9:00:00:01";
constexpr const char* kPrinterB = "00:1B:A9:00:00:02";

// costConfList() takes no printer, so the collection for the wanted id has to run first; without
// it the names could be those of a printer collected earlier.
QStringList Items(UnitCostFacadeAdapter& facade, const char* printerId) {
  facade.collectCostConfList(printerId);
  QStringList items;
  for (const QVariant& entry : facade.costConfList()) items << entry.toMap().value("item").toString();
  return items;
}

// The cost travels from the add sheet into the window's pending rows, from there to printer A when
// Copy saves them, then to printer B. The specified window at the end reads B through the same
// facade.
TEST_F(UnitCostRealCore, AnOtherCostAddedAndCopiedReachesTheTargetAndItsSpecifiedWindow) {
  // The test passes here twice. Outside the application it only describes the simulators and
  // returns through RunInApplication; everything below needs the pass in which InApplication() is
  // true.
  if (!InApplication()) {
    SimConfig config;
    for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
      SimPrinterConfig printer;
      printer.address = address;
      printer.jobs = 0;
      config.printers.push_back(printer);
    }
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  UnitCostFacadeAdapter facade;
  CMCostCalculateManager* shared = CMCostCalculateManager::sharedCostCalculateManager();
  ASSERT_FALSE(shared->isCriticalError());
  // The addresses repeat those given to the simulators above. A is registered before B, which is
  // why the copy sheet's row 1 is taken as B further down.
  for (const auto& [id, name, address] : {std::tuple{kPrinterA, "Plotter A", "127.0.0.2"},
                                          std::tuple{kPrinterB, "Plotter B", "127.0.0.3"}}) {
    // The braces zero every field, so those not set below are empty. strcpy checks no length, so
    // each literal has to fit its array.
    tagPRINTER_ADD_INFO_t info{};
    std::strcpy(info.printerId, id);
    std::strcpy(info.name, name);
    std::strcpy(info.portName, address);
    std::strcpy(info.connectionIF, "NET");
    std::strcpy(info.language, "EN");
    info.regist = 1;
    ASSERT_EQ(shared->addPrinter(&info), 0) << id;
  }
  // Runs after both registrations, so that the facade's printer list, counted on the next line,
  // takes in the two new printers.
  CCostCalculateManager::getInstance()->UpdatePrinterFilter(nullptr);
  ASSERT_EQ(facade.printerDatas().size(), 2);
  // Without this check a "Binding" already present on B would let the final check pass with no
  // copy made.
  ASSERT_FALSE(Items(facade, kPrinterB).contains("Binding"));

  RecordingAlerts alerts;
  FakeFileDialogs files;
  ConfigAdapter config;
  CMUnitCostSettingWindow window(facade, alerts, files, config,
                                 {QVariantMap{{"PrinterId", kPrinterA}, {"PrinterName", "Plotter A"}}});
  window.open();
  // Index 2 is the other-cost tab, counted from zero; tabViewAt() takes the same index.
  window.tabView()->setCurrentIndex(2);
  window.tabViewAt(2)->findChild<QPushButton*>("addButton")->click();
  // The sheet does not block, so click() has already returned and the sheet can be looked up as
  // the window's child.
  auto* sheet = window.findChild<CMUnitCostSettingOtherAddWindow*>();
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QLineEdit*>("itemName")->setText("Binding");
  sheet->findChild<QLineEdit*>("unitCost")->setText("0.5");
  sheet->findChild<QPushButton*>("okButton")->click();
  ASSERT_TRUE(alerts.shown.isEmpty()) << alerts.shown.join('\n').toStdString();

  window.findChild<QPushButton*>("unitCostCopyButton")->click();
  auto* copy = window.findChild<CMUnitCostSettingCopyWindow*>();
  ASSERT_NE(copy, nullptr);
  auto* targets = copy->findChild<QTableView*>("printerTableView");
  ASSERT_EQ(targets->model()->rowCount(), 2);
  // The tick is written through the model, in the check state role of column 0, because the box is
  // part of a cell and no widget of its own.
  targets->model()->setData(targets->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  copy->findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(alerts.shown.size(), 2) << "the pending edit's save, then the copy";
  EXPECT_TRUE(Items(facade, kPrinterA).contains("Binding")) << "committed before the copy";
  EXPECT_TRUE(Items(facade, kPrinterB).contains("Binding")) << "copied";

  CMSpecifiedUnitCostWindow specified(facade, config, {{"PrinterId", kPrinterB}, {"PrinterName", "Plotter B"}});
  specified.show();
  EXPECT_EQ(specified.objectName(), "CMSpecifiedUnitCostWindow");
  EXPECT_EQ(specified.windowTitle(), CMLocalizedString("IDS_CM039").replace("%@", "Plotter B"));
  auto* table = specified.findChild<QTableView*>("unitCostTableView");
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << table->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{CMLocalizedString("IDS_CM040"), CMLocalizedString("IDS_CM041"),
                                  CMLocalizedStringWithCurrencyUnit("IDS_CM042", config), CMLocalizedString("IDS_CM043")}));
  // copy() takes the selection, so every row is selected first.
  table->selectAll();
  specified.copy();
  const QString copied = QGuiApplication::clipboard()->text();
  // The fields are item, details, price and add-up, parted by tabs. An other cost has no details,
  // hence two tabs in a row, and 0.5 is shown with three decimals. Either decimal mark is
  // accepted.
  EXPECT_TRUE(copied.contains("Binding\t\t0.500\t" + CMLocalizedString("IDS_CM046")) ||
              copied.contains("Binding\t\t0,500\t" + CMLocalizedString("IDS_CM046")))
      << copied.toStdString();
  // One line per row: a heading line or a closing line break would each make the split one piece
  // longer.
  EXPECT_EQ(copied.split('\n').size(), table->model()->rowCount());
  GrabWidget(&specified, "CMSpecifiedUnitCostWindow-real");
}

}  // namespace
}  // namespace zarvet::test
