// The cost tabulation window over the real facade, core and background task in a copy of the
// staged suite, with two simulated printers registered, priced and fetched: the totals count
// the simulated jobs, the CSV export, the list of missing prices, and the shipped texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMMainView.h"
#include "CMTableView.h"
#include "CMConfigManagerWrapper.h"
#include "CMCostTabulationWindow.h"
#include "CMCostTabulationWindowController.h"
#include "CMLocalizedString.h"
#include "CMPreferencesWindow.h"
#include "CMPreferencesWindowController.h"
#include "CMUnspecifiedUnitCostWindowController.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "DemoSession.h"
#include "IFilterSettings.h"
#include "KitFakes.h"
#include "MainFacadeAdapter.h"
#include "TestEnvironment.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using TabulationRealStack = ApplicationFixture;

const struct {
  const char *address, *mac, *serial;
} kPrinters[] = {
    {"127.0.0.2", "00:1B:A9:00:53:01", "WIN0005301"},
    {"127.0.0.3", "00:1B:A9:00:53:02", "WIN0005302"},
};
constexpr uint32_t kJobsEach = 12;

// Every printer and period of the tabulation's own saved filters ticked, and a further list that
// has entries, as a user leaves them before pressing Tabulate.
void TickEverything(CMCostTabulationWindowController& controller) {
  // The lists as the main window's opener refreshes them from the job logs.
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  ASSERT_NE(manager, nullptr);
  std::vector<std::string> names;
  manager->UpdatePrinterFilter(&names);
  manager->UpdateSpanFilter();
  manager->UpdateSectionFilter(OTHER_FILTER_TYPE_SECTION);
  manager->UpdateSectionFilter(OTHER_FILTER_TYPE_ACCOUNTID2);
  manager->UpdateOwnerFilter();
  CConfigManager* config = CConfigManager::getInstance();
  BasicFilterList printers = config->GetPrinterFilter(FILTERING_TYPE_COST);
  for (auto& p : printers) p.second = true;
  SpanFilterList spans = config->GetSpanDateFilter(FILTERING_TYPE_COST);
  for (auto& s : spans) s.second = true;
  controller.setPrinterFilters(&printers, &names);
  controller.setSpanFilters(&spans);
  BasicFilterList sections = config->GetSectionFilter(FILTERING_TYPE_COST);
  BasicFilterList accountId2s = config->GetAccountId2Filter(FILTERING_TYPE_COST);
  BasicFilterList owners = config->GetOwnerFilter(FILTERING_TYPE_COST);
  for (BasicFilterList* list : {&sections, &accountId2s, &owners})
    for (auto& entry : *list) entry.second = true;
  controller.setSectionFilters(&sections);
  controller.setAccountId2Filters(&accountId2s);
  controller.setOwnerFilters(&owners);
  const int other = !sections.empty()      ? OTHER_FILTER_TYPE_SECTION
                    : !owners.empty()      ? OTHER_FILTER_TYPE_OWNER
                    : !accountId2s.empty() ? OTHER_FILTER_TYPE_ACCOUNTID2
                                           : OTHER_FILTER_TYPE_SECTION;
  controller.setOtherFilterType(other);
}

// The registered printers' ids, as the core lists them.
std::vector<std::string> PrinterIds() {
  const CCostCalcLibWrapper& core = CCostCalculateManager::getInstance()->GetLibWrapper();
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(core, GetPrinterListIF)(1, &list);
  std::vector<std::string> ids;
  for (int i = 0; list && i < count; ++i) ids.emplace_back(list[i].printerId);
  if (list) CORE_FN(core, ReleasePrinterListIF)(&list);
  return ids;
}

TEST_F(TabulationRealStack, BothPrintersJobsAreTabulatedExportedAndTheWindowsShowTheShippedTexts) {
  if (!InApplication()) {
    SimConfig config;
    for (const auto& p : kPrinters) config.printers.push_back(SimulatedPrinter(p.address, p.mac, p.serial, "", kJobsEach));
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  std::vector<demo::DemoPrinter> printers;
  for (const auto& p : kPrinters) printers.push_back({p.address, ""});
  ASSERT_EQ(demo::Setup(printers), 0);
  ASSERT_EQ(PrinterIds().size(), 2u);

  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  FilterSettingsAdapter settings;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  QWidget mainWindow;
  mainWindow.show();
  CMCostTabulationWindowController controller(settings, facade, alerts, files);
  TickEverything(controller);
  {
    CMCostTabulationWindow window(&controller, &mainWindow);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.objectName(), "CMCostTabulationWindow");
    EXPECT_EQ(window.windowTitle(), CMLocalizedString("IDD_COST_TOTAL_CAPTION"));
    EXPECT_NE(window.windowTitle(), "IDD_COST_TOTAL_CAPTION");
    window.findChild<QPushButton*>("tabulationButton")->click();
    EXPECT_EQ(alerts.shown, QStringList{}) << alerts.shown.join("\n").toStdString();
    EXPECT_EQ(controller.model().tabulationModel().targetJobCount(), 2 * kJobsEach);
    const QString result = window.findChild<QPlainTextEdit*>("resultTextField")->toPlainText();
    const QString firstLabel = CMLocalizedString("IDS_CM032").replace("%@", "EUR");
    EXPECT_TRUE(result.startsWith(firstLabel + " ")) << result.toStdString();
    EXPECT_FALSE(result.contains(CMLocalizedString("ID_MASK_STRING"))) << "every price was set";
    EXPECT_TRUE(window.findChild<QPushButton*>("exportButton")->isEnabled());
    GrabWidget(&window, "RealCMCostTabulationWindow");

    const std::string csv = MakeDir("exports") + "/tabulation.csv";
    files.path = QString::fromStdString(csv);
    window.findChild<QPushButton*>("exportButton")->click();
    EXPECT_EQ(alerts.shown, QStringList{});
    const std::string bytes = ReadFile(csv);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::string header = bytes.substr(3, bytes.find('\n') - 3);
    // The unit names in the labels are the configured ones; compare the labels' fixed parts.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 6) << header;
    EXPECT_EQ(header.rfind("\"" + firstLabel.toStdString() + "\",\"" + CMLocalizedString("IDS_CM036").toStdString() + "\"", 0),
              0u)
        << header;

    window.findChild<QPushButton*>("unspecifiedUnitCostButton")->click();
    CMUnspecifiedUnitCostWindowController* unspecified = CMCostTabulationWindowController::unspecifiedUnitCostWindowController();
    ASSERT_NE(unspecified, nullptr);
    EXPECT_EQ(unspecified->unitCosts().size(), 0) << "every ink and paper was priced";
    EXPECT_EQ(unspecified->windowTitle, CMLocalizedString("IDD_COST_NONE_CONF_CAPTION"));
    window.findChild<QPushButton*>("closeButton")->click();
  }
  EXPECT_NE(CMCostTabulationWindowController::unspecifiedUnitCostWindowController(), nullptr)
      << "the list stays open after the tabulation window";

  // The preferences: day-first dates and no "Cost" column, then OK.
  CMPreferencesWindowController preferencesLogic(facade, alerts, files);
  CMPreferencesWindow preferences(&preferencesLogic, &mainWindow);
  std::optional<int> closed;
  QObject::connect(&preferences, &QDialog::finished, [&](int code) { closed = code; });
  preferences.show();
  auto* tabs = preferences.findChild<QTabWidget*>("tabs");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), CMLocalizedString("IDS_CM128"));
  EXPECT_EQ(tabs->tabText(1), CMLocalizedString("IDS_CM129"));
  EXPECT_EQ(tabs->tabText(2), CMLocalizedString("IDS_CM130"));
  EXPECT_NE(tabs->tabText(0), "IDS_CM128");
  GrabWidget(&preferences, "RealCMPreferencesWindow");
  auto* dates = preferences.findChild<QComboBox*>("dateFormat");
  const int dayFirst = dates->findText(CMLocalizedString("IDS_CM159"));
  ASSERT_GE(dayFirst, 0);
  dates->setCurrentIndex(dayFirst);
  auto* columns = preferences.findChild<QTreeWidget*>("categoryTable");
  const QList<CMCategorysData>& shown = preferencesLogic.categories();
  int costRow = -1, receivedRow = -1;
  for (int row = 0; row < shown.size(); ++row) {
    if (shown[row].categoryName() == "Cost") costRow = row;
    if (shown[row].categoryName() == "job_time_at_processing") receivedRow = row;
  }
  ASSERT_GE(costRow, 0);
  ASSERT_GE(receivedRow, 0);
  columns->topLevelItem(receivedRow)->setCheckState(0, Qt::Checked);
  const QString costCaption = shown[costRow].categoryDisplayName();
  columns->topLevelItem(costRow)->setCheckState(0, Qt::Unchecked);
  preferences.findChild<QPushButton*>("ok")->click();
  ASSERT_EQ(closed, 1);

  // What the main window reads again on code 1: its job-cost table in the new form.
  EXPECT_EQ(CMConfigManagerWrapper::sharedConfigManagerWrap()->getDateString(), "DD/MM/YYYY");
  CMAppMainWindowController mainController(facade);
  CMAppDelegate delegate(facade);
  delegate.setLaunching(false);
  delegate.openMainWindow(mainController);
  CMAppMainWindow main(mainController);
  main.resize(1400, 800);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QApplication::processEvents();
  const QAbstractItemModel& jobs = *main.mainView()->jobCostTableView()->model();
  ASSERT_GT(jobs.rowCount(), 0);
  int dateColumn = -1;
  for (int column = 0; column < jobs.columnCount(); ++column) {
    const QString caption = jobs.headerData(column, Qt::Horizontal).toString();
    EXPECT_NE(caption, costCaption) << "the unticked column is gone";
    if (QRegularExpression("^\\d{2}/\\d{2}/\\d{4}").match(jobs.index(0, column).data().toString()).hasMatch())
      dateColumn = column;
  }
  QStringList firstRow;
  for (int column = 0; column < jobs.columnCount(); ++column)
    firstRow << jobs.headerData(column, Qt::Horizontal).toString() + "=" + jobs.index(0, column).data().toString();
  EXPECT_GE(dateColumn, 0) << "a date shows day first: " << firstRow.join(" | ").toStdString();
  GrabWidget(&main, "RealMainWindowAfterPreferences");
}

}  // namespace
}  // namespace zarvet::test
