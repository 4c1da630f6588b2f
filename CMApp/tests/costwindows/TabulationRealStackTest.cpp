// The cost tabulation window over the real facade, core and background task in a copy of the
// staged suite, with two simulated printers registered, priced and fetched: the totals count
// the simulated jobs, the CSV export, the list of missing prices, and the shipped texts; and the
// same windows opened from the main window's menus as the program attaches them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "AlertsAdapter.h"
#include "CMAppMainWindowController.h"
#include "CMApplicationWindows.h"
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
#include "FileDialogsAdapter.h"
#include "IFilterSettings.h"
#include "KitFakes.h"
#include "MainFacadeAdapter.h"
#include "TestEnvironment.h"
#include "ProgramWindowStack.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

const struct {
  const char *address, *mac, *serial;
} kPrinters[] = {
    {"127.0.0.2", "00:1B:A9:00:53:01", "WIN0005301"},
    {"127.0.0.3", "00:1B:A9:00:53:02", "WIN0005302"},
};
constexpr uint32_t kJobsEach = 12;

class TabulationRealStack : public ApplicationFixture {
 protected:
  // In the test process: both printers simulated, then the test in the staged copy.
  void RunWithBothPrinters() {
    SimConfig config;
    for (const auto& p : kPrinters) config.printers.push_back(SimulatedPrinter(p.address, p.mac, p.serial, "", kJobsEach));
    UsePrinters(config);
    RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
};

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
  if (!InApplication()) return RunWithBothPrinters();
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

namespace zarvet::test {
namespace {

// Answers the program's own alerts and file panels as a user would, from inside their modal loops:
// every alert is read and closed with its first button, every save panel gets `savePath`.
class ModalAnswerer {
 public:
  ModalAnswerer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(10);
  }
  QStringList alerts;
  QString savePath;

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->objectName() == "CMAlert" && box->isVisible()) {
      alerts << box->text();
      box->findChild<QPushButton*>("firstButton")->click();
    } else if (auto* panel = qobject_cast<QFileDialog*>(modal); panel && panel->isVisible()) {
      panel->selectFile(savePath);
      static_cast<QDialog*>(panel)->accept();
    }
  }
  QTimer m_timer;
};

// Every entry of a filter list ticked, as the user's clicks on its check boxes do.
void TickAll(QListView* list) {
  ASSERT_NE(list, nullptr);
  QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row)
    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

// The shown top-level window of that name; null when none is shown.
QWidget* ShownWindow(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == name && widget->isVisible()) return widget;
  return nullptr;
}

// The first cell of the job-cost page that starts with a date, with its column's caption.
std::pair<QString, QString> FirstDate(const QAbstractItemModel& jobs, const QRegularExpression& date) {
  for (int column = 0; column < jobs.columnCount(); ++column) {
    const QString text = jobs.index(0, column).data().toString();
    if (date.match(text).hasMatch()) return {jobs.headerData(column, Qt::Horizontal).toString(), text};
  }
  return {};
}

// The page's column captions, in order.
QStringList Captions(const QAbstractItemModel& jobs) {
  QStringList captions;
  for (int column = 0; column < jobs.columnCount(); ++column)
    captions << jobs.headerData(column, Qt::Horizontal).toString();
  return captions;
}

// The page's first row as "caption=text" cells, for failure messages.
QString FirstRow(const QAbstractItemModel& jobs) {
  QStringList cells;
  for (int column = 0; column < jobs.columnCount(); ++column)
    cells << jobs.headerData(column, Qt::Horizontal).toString() + "=" + jobs.index(0, column).data().toString();
  return cells.join(" | ");
}

// Only the first media type priced: the tabulation opened from the main window's menu counts both
// printers' jobs, exports, and its list of missing prices names the other medium on both printers;
// the preferences opened from the menu change the open main window's page when OK ends them.
TEST_F(TabulationRealStack, MenuWindowsOverTheRealStackListTheUnpricedMediumAndReshapeTheOpenMainWindow) {
  if (!InApplication()) return RunWithBothPrinters();
  constexpr char kPriced[] = "PT001", kUnpriced[] = "PT002";
  std::vector<demo::DemoPrinter> printers;
  for (const auto& p : kPrinters) printers.push_back({p.address, ""});
  ASSERT_EQ(demo::Setup(printers, {kPriced}), 0);
  const std::vector<std::string> ids = PrinterIds();
  ASSERT_EQ(ids.size(), 2u);

  // The program's start: its window factory attached, the main window shown.
  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  ProgramWindowStack program(facade);
  CMAppMainWindow& main = *program.window;
  main.resize(1400, 800);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QApplication::processEvents();
  ModalAnswerer answerer;

  // Tabulation over every printer, period and section.
  main.menuItem(2021)->trigger();
  auto* tabulation = main.findChild<CMCostTabulationWindow*>("CMCostTabulationWindow");
  ASSERT_NE(tabulation, nullptr) << "the menu opened no tabulation window";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tabulation));
  EXPECT_TRUE(tabulation->isModal());
  auto* logic = tabulation->findChild<CMCostTabulationWindowController*>();
  ASSERT_NE(logic, nullptr);
  for (const char* list : {"printerTableView", "periodTableView", "sectionOwnerTableView"})
    TickAll(tabulation->findChild<QListView*>(list));
  tabulation->findChild<QPushButton*>("tabulationButton")->click();
  EXPECT_EQ(answerer.alerts, QStringList{CMLocalizedString("IDS_MSG_CM043")})
      << "an unpriced medium masks the totals: " << answerer.alerts.join("\n").toStdString();
  EXPECT_EQ(logic->model().tabulationModel().targetJobCount(), 2 * kJobsEach);
  const QString result = tabulation->findChild<QPlainTextEdit*>("resultTextField")->toPlainText();
  const QString firstLabel = CMLocalizedString("IDS_CM032").replace("%@", "EUR");
  EXPECT_TRUE(result.startsWith(firstLabel + " ")) << result.toStdString();
  EXPECT_TRUE(result.contains(CMLocalizedString("ID_MASK_STRING"))) << result.toStdString();
  GrabWidget(tabulation, "MenuCMCostTabulationWindow");

  // The export through the program's own save panel.
  answerer.alerts.clear();
  answerer.savePath = QString::fromStdString(MakeDir("exports") + "/tabulation.csv");
  ASSERT_TRUE(tabulation->findChild<QPushButton*>("exportButton")->isEnabled());
  tabulation->findChild<QPushButton*>("exportButton")->click();
  EXPECT_EQ(answerer.alerts, QStringList{}) << answerer.alerts.join("\n").toStdString();
  const std::string bytes = ReadFile(answerer.savePath.toStdString());
  ASSERT_GE(bytes.size(), 3u) << "nothing exported";
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const std::string header = bytes.substr(3, bytes.find('\n') - 3);
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 6) << header;
  EXPECT_EQ(header.rfind("\"" + firstLabel.toStdString() + "\"", 0), 0u) << header;

  // The missing prices: the unpriced medium's papers on both printers, nothing of the priced one.
  tabulation->findChild<QPushButton*>("unspecifiedUnitCostButton")->click();
  QPointer<QWidget> unspecified = ShownWindow("CMUnspecifiedUnitCostWindow");
  ASSERT_NE(unspecified, nullptr) << "no list of missing prices";
  const auto mediaName = [&](const std::string& printerId, const char* media) {
    tagUNIT_PRICE_INFO_t info{};
    info.kind = 1;
    info.printerId = printerId.c_str();
    info.name = media;
    std::string type, size;
    CCostCalculateManager::getInstance()->DeterminMediaTypeNameAndSizeName(info, &type, &size);
    return QString::fromStdString(type);
  };
  auto* rows = unspecified->findChild<QTableWidget*>("unitCostTable");
  ASSERT_NE(rows, nullptr);
  ASSERT_GT(rows->rowCount(), 0) << "the unpriced medium is not listed";
  std::set<QString> printersListed;
  for (int row = 0; row < rows->rowCount(); ++row) {
    printersListed.insert(rows->item(row, 0)->text());
    EXPECT_EQ(rows->item(row, 1)->text().toStdString(), CMLocalizedString("IDS_CM079").toStdString()) << "only papers miss a price";
    const QString detail = rows->item(row, 2)->text();
    EXPECT_TRUE(detail.startsWith(mediaName(ids[0], kUnpriced) + ",")) << detail.toStdString();
    EXPECT_FALSE(detail.startsWith(mediaName(ids[0], kPriced) + ",")) << detail.toStdString();
  }
  EXPECT_EQ(printersListed, (std::set<QString>{"Demo printer 1", "Demo printer 2"}));
  GrabWidget(unspecified, "MenuCMUnspecifiedUnitCostWindow");
  // A click on its first row reaches it while the tabulation dialog is modal; Copy gives that row.
  ASSERT_TRUE(tabulation->isVisible() && QApplication::activeModalWidget() == tabulation);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(unspecified));
  const QPoint firstRow = rows->viewport()->mapTo(unspecified.data(), rows->visualRect(rows->model()->index(0, 0)).center());
  QTest::mouseClick(unspecified->windowHandle(), Qt::LeftButton, {}, firstRow);
  const auto* list = unspecified->findChild<CMUnspecifiedUnitCostWindowController*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->selectionIndexes(), QList<int>{0});
  EXPECT_EQ(list->copyText().toStdString(), (QStringList{rows->item(0, 0)->text(), rows->item(0, 1)->text(),
                                                         rows->item(0, 2)->text()}).join('\t').toStdString());

  // Closed, the dialog goes and the list stays.
  tabulation->findChild<QPushButton*>("closeButton")->click();
  QPointer<QWidget> gone(tabulation);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000)) << "the tabulation window stayed";
  ASSERT_FALSE(unspecified.isNull()) << "the list went with the tabulation window";
  EXPECT_TRUE(unspecified->isVisible()) << "the list was hidden with the tabulation window";

  // The preferences from the menu, changed as `change` does, then OK; false when they did not go.
  const auto prefer = [&](const char* grab, const std::function<void(CMPreferencesWindow&)>& change) {
    main.menuItem(102)->trigger();
    QPointer<CMPreferencesWindow> preferences = main.findChild<CMPreferencesWindow*>("CMPreferencesWindow");
    if (!preferences || !QTest::qWaitForWindowExposed(preferences)) return false;
    if (grab) GrabWidget(preferences, grab);
    change(*preferences);
    preferences->findChild<QPushButton*>("ok")->click();
    return QTest::qWaitFor([&] { return preferences.isNull(); }, 5000);
  };
  // The column list's row of a column, ticked or not; its caption.
  const auto tick = [](CMPreferencesWindow& preferences, const char* column, bool shown) {
    const auto* logic = preferences.findChild<CMPreferencesWindowController*>();
    auto* columns = preferences.findChild<QTreeWidget*>("categoryTable");
    for (int row = 0; logic && columns && row < columns->topLevelItemCount(); ++row) {
      if (logic->categories()[row].categoryName() != column) continue;
      columns->topLevelItem(row)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
      return logic->categories()[row].categoryDisplayName();
    }
    return QString();
  };
  const QAbstractItemModel& jobs = *main.mainView()->jobCostTableView()->model();
  ASSERT_GT(jobs.rowCount(), 0);
  const QRegularExpression yearFirstDate("^\\d{4}/\\d{2}/\\d{2}"), dayFirstDate("^\\d{2}/\\d{2}/\\d{4}");
  ASSERT_TRUE(FirstDate(jobs, yearFirstDate).second.isEmpty()) << FirstRow(jobs).toStdString();

  // First the receiving time's column ticked: the page shows it, dates year first.
  QString receivedCaption;
  ASSERT_TRUE(prefer("MenuCMPreferencesWindow", [&](CMPreferencesWindow& preferences) {
    auto* tabs = preferences.findChild<QTabWidget*>("tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), CMLocalizedString("IDS_CM128"));
    EXPECT_EQ(tabs->tabText(1), CMLocalizedString("IDS_CM129"));
    EXPECT_EQ(tabs->tabText(2), CMLocalizedString("IDS_CM130"));
    receivedCaption = tick(preferences, "job_time_at_processing", true);
  })) << "the preferences did not end";
  ASSERT_FALSE(receivedCaption.isEmpty());
  ASSERT_GT(jobs.rowCount(), 0);
  const auto [dateCaption, yearFirst] = FirstDate(jobs, yearFirstDate);
  ASSERT_EQ(dateCaption.toStdString(), receivedCaption.toStdString()) << FirstRow(jobs).toStdString();

  // Then day-first dates and the "Cost" column unticked.
  QString costCaption;
  ASSERT_TRUE(prefer(nullptr, [&](CMPreferencesWindow& preferences) {
    auto* dates = preferences.findChild<QComboBox*>("dateFormat");
    dates->setCurrentIndex(dates->findText(CMLocalizedString("IDS_CM159")));
    EXPECT_EQ(dates->currentText(), CMLocalizedString("IDS_CM159"));
    costCaption = tick(preferences, "Cost", false);
  })) << "the preferences did not end";
  EXPECT_EQ(answerer.alerts, QStringList{}) << answerer.alerts.join("\n").toStdString();
  ASSERT_FALSE(costCaption.isEmpty()) << "no Cost column offered";
  ASSERT_GT(jobs.rowCount(), 0);
  EXPECT_FALSE(Captions(jobs).contains(costCaption)) << FirstRow(jobs).toStdString();
  const auto [dayFirstCaption, shown] = FirstDate(jobs, dayFirstDate);
  EXPECT_EQ(dayFirstCaption.toStdString(), receivedCaption.toStdString()) << FirstRow(jobs).toStdString();
  const QString dayFirst = yearFirst.mid(8, 2) + "/" + yearFirst.mid(5, 2) + "/" + yearFirst.left(4) + yearFirst.mid(10);
  EXPECT_EQ(shown.toStdString(), dayFirst.toStdString()) << "was " << yearFirst.toStdString();
  EXPECT_EQ(CMConfigManagerWrapper::sharedConfigManagerWrap()->getDateString(), "DD/MM/YYYY");
  GrabWidget(&main, "MenuMainWindowAfterPreferences");
}

}  // namespace
}  // namespace zarvet::test
