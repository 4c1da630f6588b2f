// The unit-cost windows as the main window opens them from its menus, over the real facade and
// core in a copy of the staged suite, with two simulated printers registered, priced and fetched as
// the demo does: a price set for both printers reaches their stored costs and the main window's
// job rows; an other cost added on one printer and copied with its prices to the other is what the
// other then holds and what its specified unit-cost window lists and copies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "AlertsAdapter.h"
#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMApplicationWindows.h"
#include "CMConfigManagerWrapper.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMPrinterListDataSource.h"
#include "CMSpecifiedUnitCostWindow.h"
#include "CMTableView.h"
#include "CMUnitCostSettingCopyWindow.h"
#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindow.h"
#include "ConfigAdapter.h"
#include "CostCalculateManager.h"
#include "DemoSession.h"
#include "FileDialogsAdapter.h"
#include "MainFacadeAdapter.h"
#include "ProgramWindowStack.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

constexpr const char* kAddresses[2] = {"127.0.0.2", "127.0.0.3"};
constexpr const char* kMacs[2] = {"00:1B:A9:00:00:01", "00:1B:A9:00:00:02"};

// A printer's stored unit costs as comparable rows.
struct StoredCosts {
  std::set<std::tuple<std::string, int64_t, int64_t>> inks;                 // colour, tank, price
  std::set<std::tuple<std::string, std::string, int64_t>> papers;           // size, type, price
  std::map<std::string, int64_t> others;  // the names of every language, price

  // The price of the other cost of that name in any language; -1 when there is none.
  int64_t Other(const std::string& name) const {
    for (const auto& [names, price] : others)
      if (('|' + names + '|').find('|' + name + '|') != std::string::npos) return price;
    return -1;
  }
};

StoredCosts Stored(const std::string& printerId) {
  const CCostCalcLibWrapper& core = CCostCalculateManager::getInstance()->GetLibWrapper();
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  StoredCosts stored;
  if (CORE_FN(core, GetPrinterCostIF)(printerId.c_str(), &cost, &inks, &papers, &others) != 0) return stored;
  for (int i = 0; cost.inks && i < inks; ++i)
    if (cost.inks[i].fix) stored.inks.emplace(cost.inks[i].color, cost.inks[i].tankSize, cost.inks[i].cost);
  for (int i = 0; cost.papers && i < papers; ++i)
    if (cost.papers[i].fix)
      stored.papers.emplace(cost.papers[i].mediaSizeId, cost.papers[i].mediaTypeId, cost.papers[i].cost);
  for (int i = 0; cost.etcs && i < others; ++i) {
    std::string names;
    for (const auto& name : cost.etcs[i].names.names)
      if (*name) names += (names.empty() ? "" : "|") + std::string(name);
    stored.others[names] = cost.etcs[i].cost;
  }
  CORE_FN(core, ReleasePrinterCostIF)(&cost);
  return stored;
}

// Answers every alert the windows raise with its first button, as a user clicking OK, and keeps
// their texts.
class AlertClicker {
 public:
  AlertClicker() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->objectName() != "CMAlert") continue;
        texts << box->text();
        box->findChild<QPushButton*>("firstButton")->click();
      }
    });
    m_timer.start(20);
  }
  QStringList texts;

 private:
  QTimer m_timer;
};

// The main window as the program builds it, its factory attaching every window.
class RealUnitCostWindows : public ApplicationFixture {
 protected:
  // In the test process: starts the printers and runs the test in the copy, false. In the copy:
  // true once the main window shows both printers.
  bool InTheCopyWithTheMainWindow() {
    if (!InApplication()) {
      StartPrinters();
      if (!HasFatalFailure()) RunInApplication({{"LANG", "en_US.UTF-8"}});
      return false;
    }
    OpenMainWindow();
    if (HasFatalFailure()) return false;
    clicker_ = std::make_unique<AlertClicker>();
    EXPECT_EQ(PrinterRows().size(), 2u);
    return PrinterRows().size() == 2;
  }

  void StartPrinters() {
    SimConfig config;
    for (int i = 0; i < 2; ++i) {
      SimPrinterConfig printer;
      printer.address = kAddresses[i];
      printer.mac = kMacs[i];
      printer.serial = std::string("SIM000000") + char('1' + i);
      printer.jobs = 6;
      config.printers.push_back(printer);
    }
    UsePrinters(config);
  }

  void OpenMainWindow() {
    ASSERT_EQ(demo::Setup({{kAddresses[0], ""}, {kAddresses[1], ""}}), 0);
    facade_ = std::make_unique<MainFacadeAdapter>();
    ASSERT_FALSE(facade_->isCriticalError());
    program_ = std::make_unique<ProgramWindowStack>(*facade_);
    program_->window->resize(1400, 800);
    program_->window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program_->window.get()));
    QApplication::processEvents();
  }

  void TearDown() override {
    clicker_.reset();
    program_.reset();
    ApplicationFixture::TearDown();
  }

  // The printer list's rows of the two printers, in list order, with their entries.
  std::vector<std::pair<int, QVariantMap>> PrinterRows() {
    CMPrinterListDataSource& printers = program_->controller.mainViewController().printerListDataSource();
    std::vector<std::pair<int, QVariantMap>> rows;
    for (int row = 0; row < printers.rowCount(); ++row)
      if (printers.isPrinterRow(row)) rows.emplace_back(row, printers.printerInfoAtIndex(row));
    return rows;
  }

  void SelectPrinterRows(const std::vector<int>& rows) {
    CMPrinterListDataSource& printers = program_->controller.mainViewController().printerListDataSource();
    printers.selectionModel()->clearSelection();
    for (int row : rows)
      printers.selectionModel()->select(printers.index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
  }

  // Each job row of the page (by its texts other than the costs) with its ink cost.
  std::map<QString, double> InkCostsByJob() {
    const auto& columns = program_->controller.mainViewController().jobCostListDataSource().columns();
    const QAbstractItemModel& jobs = *program_->window->mainView()->jobCostTableView()->model();
    int ink = -1;
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].identifier == "InkCostTotal") ink = i;
    std::map<QString, double> costs;
    if (ink < 0) return costs;
    for (int row = 0; row < jobs.rowCount(); ++row) {
      QString key;
      for (int i = 0; i < columns.size(); ++i)
        if (!columns[i].identifier.contains("Cost")) key += jobs.index(row, i).data().toString() + '\t';
      QString text = jobs.index(row, ink).data().toString();
      text.remove(QRegularExpression("[^0-9.\\-]"));
      costs[key] = text.toDouble();
    }
    return costs;
  }

  std::unique_ptr<MainFacadeAdapter> facade_;
  std::unique_ptr<ProgramWindowStack> program_;
  std::unique_ptr<AlertClicker> clicker_;
};

// Types `text` into a cell of the tab's table and ends the edit with Return.
void TypeIntoCell(QTableView* table, int row, int column, const QString& text) {
  const QModelIndex cell = table->model()->index(row, column);
  table->setCurrentIndex(cell);
  table->edit(cell);
  QApplication::processEvents();
  auto* editor = table->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

TEST_F(RealUnitCostWindows, APriceSetForBothPrintersReachesTheirCostsAndTheMainWindowsJobRows) {
  if (!InTheCopyWithTheMainWindow()) return;
  AlertClicker& clicker = *clicker_;
  const auto printers = PrinterRows();
  SelectPrinterRows({printers[0].first, printers[1].first});
  const std::map<QString, double> before = InkCostsByJob();
  ASSERT_FALSE(before.empty());

  program_->window->menuItem(2023)->trigger();
  auto* unitCosts = program_->window->findChild<CMUnitCostSettingWindow*>();
  ASSERT_NE(unitCosts, nullptr) << "the menu opened no unit-cost window";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(unitCosts));
  EXPECT_EQ(unitCosts->objectName(), "CMUnitCostSettingWindow");
  QTabWidget* tabs = unitCosts->findChild<QTabWidget*>("unitCostTabView");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  for (int tab = 0; tab < 3; ++tab) {
    const QString key = QStringLiteral("IDS_CM0%1").arg(78 + tab);
    EXPECT_EQ(tabs->tabText(tab), CMLocalizedString(key));
    EXPECT_NE(tabs->tabText(tab), key) << "no shipped text";
  }
  for (const char* name : {"CMUnitCostSettingInkView", "CMUnitCostSettingMediaView", "CMUnitCostSettingOtherView"})
    EXPECT_NE(unitCosts->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_FALSE(unitCosts->findChild<QPushButton*>("exportButton")->isEnabled()) << "two printers export nothing";
  QTableView* inks = unitCosts->tabViewAt(0)->tableView();
  QTableView* papers = unitCosts->tabViewAt(1)->tableView();
  const QAbstractItemModel* header = inks->horizontalHeader()->model();
  EXPECT_EQ(header->headerData(0, Qt::Horizontal).toString(), CMLocalizedString("IDS_CM081"));
  EXPECT_TRUE(header->headerData(1, Qt::Horizontal).toString().contains(CMLocalizedString("IDS_CM221")));
  EXPECT_EQ(header->headerData(2, Qt::Horizontal).toString(),
            CMLocalizedStringWithCurrencyUnit("IDS_CM042", ConfigAdapter()));

  // Acquired from both printers again: both tabs hold their inks and the priced papers.
  unitCosts->findChild<QPushButton*>("printerInfoButton")->click();
  EXPECT_TRUE(clicker.texts.isEmpty()) << clicker.texts.join("\n").toStdString();
  ASSERT_GT(inks->model()->rowCount(), 0);
  EXPECT_GT(papers->model()->rowCount(), 0);
  GrabWidget(unitCosts, "RealUnitCostSettingWindowFromMainWindow");

  // A thousand times the demo's tank price for every ink: each job's ink cost follows, beyond
  // the rounding of the cost shown before.
  TypeIntoCell(inks, 0, 2, "90000");
  inks->selectRow(0);
  unitCosts->findChild<QPushButton*>("applyAllInkButton")->click();
  QSignalSpy finished(unitCosts, &QDialog::finished);
  unitCosts->findChild<QPushButton*>("okButton")->click();
  ASSERT_EQ(finished.size(), 1) << clicker.texts.join("\n").toStdString();
  EXPECT_EQ(finished[0][0].toInt(), 1);
  EXPECT_TRUE(clicker.texts.isEmpty()) << clicker.texts.join("\n").toStdString();
  for (const char* id : kMacs) {
    const StoredCosts stored = Stored(id);
    ASSERT_FALSE(stored.inks.empty()) << id;
    for (const auto& [colour, tank, price] : stored.inks) EXPECT_EQ(price, 90000000) << id << " " << colour;
  }

  QApplication::processEvents();
  const std::map<QString, double> after = InkCostsByJob();
  int compared = 0;
  for (const auto& [job, cost] : before) {
    const auto now = after.find(job);
    if (now == after.end() || cost <= 0) continue;
    ++compared;
    // The page rounds each ink's cost, so only the order of magnitude is sure.
    EXPECT_GT(now->second, 100 * cost) << job.toStdString();
  }
  EXPECT_GT(compared, 0) << "no job row was shown before and after with an ink cost";
}

TEST_F(RealUnitCostWindows, AnOtherCostAndPricesCopiedToTheSecondPrinterAreWhatItsSpecifiedWindowLists) {
  if (!InTheCopyWithTheMainWindow()) return;
  AlertClicker& clicker = *clicker_;
  const auto printers = PrinterRows();
  const std::string idA = printers[0].second.value("PrinterId").toString().toStdString();
  const std::string idB = printers[1].second.value("PrinterId").toString().toStdString();
  const QString nameB = printers[1].second.value("PrinterName").toString();
  ASSERT_NE(idA, idB);
  ASSERT_EQ(Stored(idB).Other("Binding"), -1);

  SelectPrinterRows({printers[0].first});
  program_->window->menuItem(2023)->trigger();
  auto* unitCosts = program_->window->findChild<CMUnitCostSettingWindow*>();
  ASSERT_NE(unitCosts, nullptr) << "the menu opened no unit-cost window";
  // A's first ink gets a price B does not have, left pending, and "Binding" 0.5 is added.
  TypeIntoCell(unitCosts->tabViewAt(0)->tableView(), 0, 2, "123.456");
  unitCosts->tabView()->setCurrentIndex(2);
  unitCosts->tabViewAt(2)->findChild<QPushButton*>("addButton")->click();
  auto* sheet = unitCosts->findChild<CMUnitCostSettingOtherAddWindow*>();
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QLineEdit*>("itemName")->setText("Binding");
  sheet->findChild<QLineEdit*>("unitCost")->setText("0.5");
  sheet->findChild<QPushButton*>("okButton")->click();
  ASSERT_TRUE(clicker.texts.isEmpty()) << clicker.texts.join("\n").toStdString();

  // Copied with all three kinds to B; the pending edits are saved first.
  unitCosts->findChild<QPushButton*>("unitCostCopyButton")->click();
  auto* copy = unitCosts->findChild<CMUnitCostSettingCopyWindow*>();
  ASSERT_NE(copy, nullptr);
  QAbstractItemModel* targets = copy->findChild<QTableView*>("printerTableView")->model();
  int rowB = -1;
  for (int row = 0; row < targets->rowCount(); ++row)
    if (targets->index(row, 0).data().toString().contains(nameB)) rowB = row;
  ASSERT_GE(rowB, 0) << "B is no target";
  targets->setData(targets->index(rowB, 0), Qt::Checked, Qt::CheckStateRole);
  copy->findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(clicker.texts, (QStringList{CMLocalizedString("IDS_MSG_CM064"), CMLocalizedString("IDS_MSG_CM045")}));

  const StoredCosts a = Stored(idA), b = Stored(idB);
  EXPECT_EQ(a.Other("Binding"), 500) << "committed before the copy";
  EXPECT_EQ(b.others, a.others);
  EXPECT_EQ(b.inks, a.inks);
  EXPECT_EQ(b.papers, a.papers);
  bool pending = false;
  for (const auto& ink : b.inks) pending |= std::get<2>(ink) == 123456;
  EXPECT_TRUE(pending) << "the pending ink price was not copied";
  EXPECT_FALSE(b.papers.empty());
  unitCosts->findChild<QPushButton*>("okButton")->click();
  QApplication::processEvents();

  // B's specified unit costs from its printer row, copied by keys.
  SelectPrinterRows({printers[1].first});
  program_->window->menuItem(2024)->trigger();
  auto* specified = program_->window->findChild<CMSpecifiedUnitCostWindow*>();
  ASSERT_NE(specified, nullptr) << "the menu opened no specified unit-cost window";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(specified));
  EXPECT_EQ(specified->objectName(), "CMSpecifiedUnitCostWindow");
  EXPECT_EQ(specified->windowTitle(), CMLocalizedString("IDS_CM039").replace("%@", nameB));
  auto* table = specified->findChild<QTableView*>("unitCostTableView");
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << table->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{CMLocalizedString("IDS_CM040"), CMLocalizedString("IDS_CM041"),
                                  CMLocalizedStringWithCurrencyUnit("IDS_CM042", ConfigAdapter()),
                                  CMLocalizedString("IDS_CM043")}));
  EXPECT_EQ(table->model()->rowCount(), static_cast<int>(b.inks.size() + b.papers.size() + b.others.size()));
  GrabWidget(specified, "RealSpecifiedUnitCostWindowFromMainWindow");

  table->setFocus();
  QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  EXPECT_EQ(lines.size(), table->model()->rowCount());
  int bindings = 0, copiedInks = 0;
  for (const QString& line : lines) {
    bindings += line.startsWith("Binding\t") && line.endsWith('\t' + CMLocalizedString("IDS_CM046"));
    copiedInks += line.contains("\t123.456\t") || line.contains("\t123,456\t");
  }
  EXPECT_EQ(bindings, 1) << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copiedInks, 1) << QGuiApplication::clipboard()->text().toStdString();
  specified->findChild<QPushButton*>("closeButton")->click();
}

}  // namespace
}  // namespace zarvet::test
