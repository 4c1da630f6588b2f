// The unit-cost copy sheet over the fake core: every registered printer offered, the Execute
// button's state, the confirmations, the commit before the one copy call, the forgotten unpriced
// papers and the printer column's width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "CMUnitCostSettingCopyWindow.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "UnitCostSheetTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Each test opens a sheet over the registered printers, works its widgets by object name, and then
// compares the copy calls recorded by the fake with the commits recorded here. The facade and the
// scripted alerts come from the base fixture.
class UnitCostCopyWindow : public UnitCostSheetTree {
 protected:
  void SetUp() override {
    UnitCostSheetTree::SetUp();
    // The order matters: P1, P2 and P3 become rows 0, 1 and 2 of the target table and of the
    // source list, and the tests address them by these numbers.
    Register({{"P1", "First"}, {"P2", "Second"}, {"P3", "Third"}});
  }
  // The printers of the application's list, in this order.
  void Register(std::initializer_list<std::pair<const char*, const char*>> printers) {
    for (const auto& [id, name] : printers) fake_.AddPrinter(id, name);
    // Has to follow the additions: the manager refreshes its printer list here, and a printer
    // added to the fake later needs another such call before a sheet is opened.
    CCostCalculateManager::getInstance()->UpdatePrinterFilter(nullptr);
  }
  // The sheet as the unit-cost window opens it; its commit of the window's tabs is recorded with
  // the number of copies made before it.
  std::unique_ptr<CMUnitCostSettingCopyWindow> Open(bool isChange = false) {
    // The commit callback captures the fixture, so a sheet must not outlive it; the tests keep
    // each one in a local variable.
    return std::make_unique<CMUnitCostSettingCopyWindow>(
        facade, alerts, [this] { commits.push_back(fake_.CallsOf("CopyUnitCostIF(").size()); }, isChange);
  }
  static void Check(CMUnitCostSettingCopyWindow& sheet, const char* name, bool on) {
    // Goes through the real check box, so its signals fire and the sheet can update the Execute
    // button as it would for a user.
    sheet.findChild<QCheckBox*>(name)->setChecked(on);
  }
  static bool ExecuteEnabled(CMUnitCostSettingCopyWindow& sheet) {
    return sheet.findChild<QPushButton*>("okButton")->isEnabled();
  }
  static void Target(CMUnitCostSettingCopyWindow& sheet, int row, bool on) {
    auto* table = sheet.findChild<QTableView*>("printerTableView");
    // Sets the check state through the model, without a mouse click. The row is a position in the
    // table, not a printer id.
    table->model()->setData(table->model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  // One entry per commit, holding the number of copy calls so far: {0} means one commit, made
  // before the first copy.
  std::vector<size_t> commits;
};

TEST_F(UnitCostCopyWindow, OffersEveryRegisteredPrinterWithAllKindsOnAndExecuteOnlyWithATargetAndAKind) {
  auto sheet = Open();
  EXPECT_EQ(sheet->objectName(), "CMUnitCostSettingCopyWindow");
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  auto* source = sheet->findChild<QComboBox*>("srcPrinterPopUp");
  ASSERT_EQ(source->count(), 3);
  EXPECT_EQ(source->currentText(), "First");
  auto* table = sheet->findChild<QTableView*>("printerTableView");
  ASSERT_EQ(table->model()->rowCount(), 3);
  EXPECT_EQ(table->model()->index(2, 0).data().toString(), "Third");
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "Printer name");
  for (const char* kind : {"inkCheckBox", "paperCheckBox", "otherCheckBox"})
    EXPECT_TRUE(sheet->findChild<QCheckBox*>(kind)->isChecked()) << kind;
  // All three kinds are on at this point, so only the missing target can keep the button disabled.
  EXPECT_FALSE(ExecuteEnabled(*sheet)) << "no target yet";

  // From here one condition changes at a time. With a target set, the button stays enabled until
  // the last of the three kinds is switched off.
  Target(*sheet, 1, true);
  EXPECT_TRUE(ExecuteEnabled(*sheet));
  Check(*sheet, "inkCheckBox", false);
  Check(*sheet, "paperCheckBox", false);
  EXPECT_TRUE(ExecuteEnabled(*sheet)) << "other costs still chosen";
  Check(*sheet, "otherCheckBox", false);
  EXPECT_FALSE(ExecuteEnabled(*sheet)) << "no kind";
  // A kind is switched on again before the target is removed, so that the missing target alone
  // explains the disabled button.
  Check(*sheet, "paperCheckBox", true);
  Target(*sheet, 1, false);
  EXPECT_FALSE(ExecuteEnabled(*sheet)) << "no target";
  sheet->show();
  GrabWidget(sheet.get(), "CMUnitCostSettingCopyWindow");
}

TEST_F(UnitCostCopyWindow, ConfirmationsComeInOrderAndDecliningEitherKeepsTheSheetOpenWithNothingDone) {
  // The answers are used up in the order of the questions: 1000 accepts and 1001 declines. With
  // pending edits the save question comes first, and declining it means that the copy question is
  // never shown.
  const struct {
    const char* what;
    bool isChange;
    std::deque<long> answers;
    QStringList shown;
    bool copied;
  } cases[] = {
      {"no pending edits: one question", false, {1000},
       {"CMInformationalAlertOkCancel: Copy now?"}, true},
      {"pending edits: two questions", true, {1000, 1000},
       {"CMInformationalAlertOkCancel: Save your changes first?", "CMInformationalAlertOkCancel: Copy now?"}, true},
      {"the save declined", true, {1001}, {"CMInformationalAlertOkCancel: Save your changes first?"}, false},
      {"the copy declined", true, {1000, 1001},
       {"CMInformationalAlertOkCancel: Save your changes first?", "CMInformationalAlertOkCancel: Copy now?"}, false},
      {"the copy declined without edits", false, {1001}, {"CMInformationalAlertOkCancel: Copy now?"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fake keeps its call record across the cases, so copies are counted as a difference;
    // commits and alerts are cleared instead.
    const size_t copiesBefore = fake_.CallsOf("CopyUnitCostIF(").size();
    commits.clear();
    alerts.shown.clear();
    alerts.answers = c.answers;
    auto sheet = Open(c.isChange);
    QSignalSpy finished(sheet.get(), &QDialog::finished);
    // open() shows the sheet and returns at once, unlike exec(), so the test can go on to click.
    // The spy is attached beforehand to catch the finished signal.
    sheet->open();
    Target(*sheet, 2, true);
    sheet->findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(alerts.shown, c.shown);
    EXPECT_EQ(fake_.CallsOf("CopyUnitCostIF(").size() - copiesBefore, c.copied ? 1u : 0u);
    EXPECT_EQ(commits.size(), c.copied ? 1u : 0u);
    // A completed copy closes the sheet, while a declined question leaves it visible and without a
    // finished signal.
    EXPECT_EQ(sheet->isVisible(), !c.copied);
    // Asserted, since the result is read from the first recorded signal when a copy was made.
    ASSERT_EQ(finished.size(), c.copied ? 1 : 0);
    if (c.copied) {
      EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    }
  }
}

TEST_F(UnitCostCopyWindow, ExecuteCommitsTheWindowThenCopiesOnceToTheTargetsInListOrder) {
  auto sheet = Open();
  sheet->findChild<QComboBox*>("srcPrinterPopUp")->setCurrentIndex(1);
  // The targets are switched on from the bottom up, so the order expected in the copy call can
  // come only from the list, not from the order of the clicks.
  Target(*sheet, 2, true);
  Target(*sheet, 1, true);  // the source itself, switched on: one of its own targets
  Target(*sheet, 0, true);
  Check(*sheet, "paperCheckBox", false);
  QSignalSpy finished(sheet.get(), &QDialog::finished);
  sheet->findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(commits, std::vector<size_t>{0}) << "the window's tabs are committed before the copy";
  // One call carries all the targets: source P2, then P1, P2 and P3 in list order, then the chosen
  // kinds, where the 0 in the middle is the paper box switched off above.
  EXPECT_EQ(fake_.CallsOf("CopyUnitCostIF("), std::vector<std::string>{"CopyUnitCostIF(P2,[P1|P2|P3],1,0,1)"});
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
}

TEST_F(UnitCostCopyWindow, CloseEscAndTheCloseBoxEndWithZeroAndCopyNothing) {
  for (const char* how : {"close button", "escape", "close box"}) {
    SCOPED_TRACE(how);
    // Opened with pending edits and given a target, so Execute would have asked, committed and
    // copied; the empty records at the end therefore show that closing skips all of it.
    auto sheet = Open(true);
    QSignalSpy finished(sheet.get(), &QDialog::finished);
    sheet->open();
    Target(*sheet, 0, true);
    // All three ways must end in a single finished signal with result 0, the value of
    // QDialog::Rejected, where a completed copy gives 1.
    if (std::string(how) == "close button") sheet->findChild<QPushButton*>("cancelButton")->click();
    else if (std::string(how) == "escape") QTest::keyClick(sheet.get(), Qt::Key_Escape);
    else sheet->close();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  }
  EXPECT_TRUE(alerts.shown.isEmpty());
  EXPECT_TRUE(commits.empty());
  EXPECT_TRUE(fake_.CallsOf("CopyUnitCostIF(").empty());
}

TEST_F(UnitCostCopyWindow, OnlyACopyWithPaperForgetsTheTargetsPapersWithoutAPrice) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "with paper" : "ink only");
    fake_.AddUnpriced(1, "P2", "Second", "plain", "iso_a4_210x297mm");
    fake_.AddUnpriced(1, "P3", "Third", "plain", "iso_a4_210x297mm");
    CCostTotal total;
    // Builds the manager's list of papers without a price, which the counts below read, so it has
    // to run after the entries were added to the fake and before the copy.
    manager->MakeCostNoneConfList(&total);
    // P3 gets another entry in each round, so its count is taken afresh and not assumed to be 1.
    // It must be above 0, or "unchanged" would prove nothing.
    const int p3Before = manager->CountNoCostPaperDataList("P3", "plain", "general-purpose");
    ASSERT_GT(p3Before, 0);
    auto sheet = Open();
    Target(*sheet, 1, true);
    Check(*sheet, "paperCheckBox", paper);
    Check(*sheet, "otherCheckBox", false);
    sheet->findChild<QPushButton*>("okButton")->click();
    // P2 is the only target. The ink-only copy leaves its one entry in place, while the copy with
    // paper brings the count to 0.
    EXPECT_EQ(manager->CountNoCostPaperDataList("P2", "plain", "general-purpose"), paper ? 0 : 1);
    EXPECT_EQ(manager->CountNoCostPaperDataList("P3", "plain", "general-purpose"), p3Before) << "not a target";
  }
}

TEST_F(UnitCostCopyWindow, ThePrinterColumnFitsTheWidestNamePlus30AndIsNeverBelow273) {
  const QString wide = QString(60, QChar('W'));
  // Measured with the application's font, so the expected width follows the machine's fonts and no
  // pixel value is fixed for the wide name.
  const int w = QFontMetrics(QApplication::font()).horizontalAdvance(wide);
  // Makes sure that the wide name really exceeds the minimum; otherwise both cases would expect
  // the same 273 and the second would show nothing.
  ASSERT_GT(w + 30, 273);
  // The cases build on each other, since printers added to the fake stay there. The first adds
  // none and sees only the three short names from SetUp, so it has to come before the wide one.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> printers;
    int width;
  } cases[] = {
      {"short names", {}, 273},
      {"a wide name", {{"P4", wide.toStdString()}}, w + 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [id, name] : c.printers) fake_.AddPrinter(id.c_str(), name.c_str());
    CCostCalculateManager::getInstance()->UpdatePrinterFilter(nullptr);
    auto sheet = Open();
    auto* table = sheet->findChild<QTableView*>("printerTableView");
    EXPECT_EQ(table->columnWidth(0), c.width);
    // The same value is also the smallest section size, so the column cannot be dragged narrower
    // than its widest name.
    EXPECT_EQ(table->horizontalHeader()->minimumSectionSize(), c.width);
  }
  // Empties the fake and refreshes the manager's list, so the last sheet has no name to measure
  // and falls back to the minimum width.
  fake_.Reset();
  CCostCalculateManager::getInstance()->UpdatePrinterFilter(nullptr);
  auto none = Open();
  EXPECT_EQ(none->findChild<QTableView*>("printerTableView")->model()->rowCount(), 0);
  EXPECT_EQ(none->findChild<QTableView*>("printerTableView")->columnWidth(0), 273) << "no printers";
}

}  // namespace
}  // namespace zarvet::test
