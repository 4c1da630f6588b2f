// Every window as a new user first meets it, over the real facade and core with two simulated
// printers set up as the demo does: at its default size no window title, tab, button, label or
// column title is cut; the main window grown gives its job list's name column the room, and the
// sorted column shows its order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ApplicationFixture.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMMainViewController.h"
#include "CMTableView.h"
#include "DemoSession.h"
#include "MainFacadeAdapter.h"
#include "ProgramWindowStack.h"
#include "TitleRoom.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {


// The windows shown now, but the main window.
std::set<QWidget*> ShownWindows(const QWidget* main) {
  std::set<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != main && widget->isVisible()) shown.insert(widget);
  return shown;
}

// The window an action opened (one not shown before), once it shows; a progress window shown
// first (a window that reads a printer, a run) is waited out.
QWidget* Opened(const QWidget* main, const std::function<void()>& open) {
  const std::set<QWidget*> before = ShownWindows(main);
  open();
  QWidget* opened = nullptr;
  [[maybe_unused]] const bool appeared = QTest::qWaitFor(
      [&] {
        opened = nullptr;
        for (QWidget* window : ShownWindows(main))
          if (!before.count(window) && !qobject_cast<QMenu*>(window) && window->objectName() != "CMProgressWindow")
            opened = window;
        return opened != nullptr;
      },
      20000);
  return opened;
}

// A window the test opens, and the sheets or tool windows it opens in turn.
struct Window {
  const char* name;
  std::function<void(QWidget* parent)> open;
  std::vector<Window> sheets = {};
  // What else the user reads there.
  std::function<void(QWidget* window)> read = {};
};

// The cut titles of the window, every tab of its tab views looked at in turn.
QStringList CutTitlesOfEveryTab(QWidget* window) {
  QStringList cut = CutTitles(window);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    const int shown = tabs->currentIndex();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      QApplication::processEvents();
      for (const QString& line : CutTitles(window))
        if (!cut.contains(line)) cut << line;
    }
    tabs->setCurrentIndex(shown);
  }
  return cut;
}

void Close(QWidget* window) {
  QPointer<QWidget> alive(window);
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->reject();
  else
    window->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 10000))
      << window->objectName().toStdString() << " stayed open";
}


// The program's main window in a copy of the suite with two simulated printers set up as the
// demo does.
class ReadableWindows : public ApplicationFixture {
 protected:
  // False in the test process, which has run the test in the copy.
  bool InCopyWithTwoPrinters() {
    if (InApplication()) {
      const bool ready = demo::Setup({{"127.0.0.2", "Ab3-first!"}, {"127.0.0.3", "Cd5-second?"}}) == 0;
      EXPECT_TRUE(ready) << "the printers were not set up";
      return ready;
    }
    SimConfig config;
    config.printers = {SimulatedPrinter("127.0.0.2", "00:1B:A9:00:40:01", "RDW0000001", "Ab3-first!", 8),
                       SimulatedPrinter("127.0.0.3", "00:1B:A9:00:40:02", "RDW0000002", "Cd5-second?", 6)};
    UsePrinters(config);
    RunInApplication({{"LANG", "en_US.UTF-8"}});
    return false;
  }
  // Shows the main window; the first start's disclaimer over it is checked (its cut titles, if
  // any, in `cut`) and closed.
  CMAppMainWindow& ShowMainWindow(QStringList* cut) {
    facade_ = std::make_unique<MainFacadeAdapter>();
    program_ = std::make_unique<ProgramWindowStack>(*facade_);
    CMAppMainWindow& main = *program_->window;
    QWidget* disclaimer = Opened(&main, [&] { main.show(); });
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_NE(disclaimer, nullptr) << "no disclaimer at the first start";
    if (disclaimer) {
      *cut = CutTitles(disclaimer);
      Close(disclaimer);
    }
    QApplication::processEvents();
    return main;
  }
  // The program's window goes before its facade.
  std::unique_ptr<MainFacadeAdapter> facade_;
  std::unique_ptr<ProgramWindowStack> program_;
};

TEST_F(ReadableWindows, NoTitleIsCutAtTheDefaultSizeOfAnyWindow) {
  if (!InCopyWithTwoPrinters()) return;
  QStringList disclaimerCut;
  CMAppMainWindow& main = ShowMainWindow(&disclaimerCut);
  CMAppMainWindowController& controller = program_->controller;
  EXPECT_EQ(disclaimerCut.join('\n').toStdString(), "") << "the disclaimer";
  EXPECT_EQ(CutTitles(&main).join('\n').toStdString(), "") << "the main window";
  GrabWidget(&main, "ReadableMainWindow");

  CMTableView* printers = main.mainView()->printerListTableView();
  CMTableView* jobs = main.mainView()->jobCostTableView();
  const auto choosePrinters = [&](std::initializer_list<int> rows) {
    printers->clearSelection();
    for (int row : rows)
      printers->selectionModel()->select(printers->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  const auto chooseJobs = [&](std::initializer_list<int> rows) {
    jobs->clearSelection();
    for (int row : rows)
      jobs->selectionModel()->select(jobs->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // The items of a consumption table ("Glossy Photo Paper Amount[m²]") are read whole, not cut or wrapped.
  const auto itemsFit = [](QWidget* w, const char* name) {
    auto* items = w->findChild<QTableView*>(name);
    ASSERT_NE(items, nullptr) << name;
    for (int row = 0; row < items->model()->rowCount(); ++row) {
      const QString item = items->model()->index(row, 0).data().toString();
      EXPECT_GE(items->columnWidth(0), items->fontMetrics().horizontalAdvance(item) + 8)
          << "cut: " << item.toStdString();
    }
  };
  // A job's properties read without a doubled blank, and a value the jobs do not share shows no unit.
  const auto readProperties = [&](QWidget* w) {
    const QString text = w->findChild<QPlainTextEdit*>("jobCostProperties")->toPlainText();
    EXPECT_FALSE(text.contains("  ")) << "a doubled blank in\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(" : \\[[^]]*\\]$", QRegularExpression::MultilineOption)))
        << "a unit after no value in\n" << text.toStdString();
    itemsFit(w, "detailTableView");
  };
  const auto click = [](QWidget* window, const char* view, const char* button) {
    QWidget* in = *view ? window->findChild<QWidget*>(view) : window;
    ASSERT_NE(in, nullptr) << view;
    auto* pushed = in->findChild<QAbstractButton*>(button);
    ASSERT_NE(pushed, nullptr) << button;
    pushed->click();
  };
  const std::vector<Window> windows = {
      {"About", [&](QWidget*) { controller.showAboutPanel(); }},
      {"Preferences", [&](QWidget*) { controller.showPreferences(); }},
      {"FilteringJobLog", [&](QWidget*) { controller.showFilteringJobLog(); }},
      {"CostTabulation",
       [&](QWidget*) { controller.showCostTabulation(); },
       {{"UnspecifiedUnitCost", [&](QWidget* w) { click(w, "", "unspecifiedUnitCostButton"); }}}},
      {"UnitCostSetting",
       [&](QWidget*) {
         choosePrinters({1, 2});
         controller.showUnitCostSettingWithMenuTag(2023);
       },
       {{"MediaAdd", [&](QWidget* w) { click(w, "CMUnitCostSettingMediaView", "addButton"); }},
        {"OtherAdd", [&](QWidget* w) { click(w, "CMUnitCostSettingOtherView", "addButton"); }},
        {"UnitCostCopy", [&](QWidget* w) { click(w, "", "unitCostCopyButton"); }}}},
      {"SpecifiedUnitCost",
       [&](QWidget*) {
         choosePrinters({1});
         controller.showSpecifiedUnitCost();
       }},
      {"InkPaperConsumed",
       [&](QWidget*) {
         choosePrinters({1});
         controller.showInkPaperConsumed();
       },
       {},
       [&](QWidget* w) { itemsFit(w, "inkPaperConsumedTableView"); }},
      {"PrinterManagement",
       [&](QWidget*) { controller.showPrinterManagement(); },
       {{"UnregisterPrinter",
         [&](QWidget* w) {
           auto* list = w->findChild<QAbstractItemView*>("printerListTableView");
           list->selectionModel()->select(list->model()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
           click(w, "", "removeButton");
         }},
        {"AdvancedSettingsPrinter", [&](QWidget* w) { click(w, "", "settingButton"); }},
        {"AddPrinter",
         [&](QWidget* w) { click(w, "", "addPrinterButton"); },
         {{"SearchOption", [&](QWidget* w) { click(w, "", "searchOptionButton"); }}}}},
       [](QWidget* w) {
         const QAbstractItemModel* rows = w->findChild<QAbstractItemView*>("printerListTableView")->model();
         for (int row = 0; row < rows->rowCount(); ++row)
           for (int column = 0; column < rows->columnCount(); ++column) {
             const QString shown = rows->index(row, column).data().toString();
             EXPECT_NE(shown, "true") << "a raw flag in column " << column;
             EXPECT_NE(shown, "false") << "a raw flag in column " << column;
           }
       }},
      {"JobLogManagement", [&](QWidget*) { controller.showJobLogManagement(); }},
      {"JobLogAcquisitionStatus", [&](QWidget*) { controller.showJobLogAcquisitionStatus(); }},
      {"ResidentService", [&](QWidget*) { controller.showResidentService(); }},
      {"JobPropertyOfOneJob",
       [&](QWidget*) {
         chooseJobs({0});
         controller.showJobProperty();
       },
       {},
       readProperties},
      {"JobProperty",
       [&](QWidget*) {
         chooseJobs({0, 1});
         controller.showJobProperty();
       },
       {},
       readProperties},
  };
  std::function<void(const Window&, QWidget*)> visit = [&](const Window& w, QWidget* parent) {
    SCOPED_TRACE(w.name);
    QWidget* window = Opened(&main, [&] { w.open(parent); });
    ASSERT_NE(window, nullptr) << "nothing opened";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(CutTitlesOfEveryTab(window).join('\n').toStdString(), "") << window->objectName().toStdString();
    GrabWidget(window, QStringLiteral("Readable%1").arg(w.name));
    if (w.read) w.read(window);
    for (const Window& sheet : w.sheets) visit(sheet, window);
    Close(window);
    QApplication::processEvents();
  };
  for (const Window& w : windows) visit(w, &main);
}

TEST_F(ReadableWindows, TheGrownMainWindowGivesTheJobNameTheRoomAndTheSortedColumnShowsItsOrder) {
  if (!InCopyWithTwoPrinters()) return;
  QStringList disclaimerCut;
  CMAppMainWindow& main = ShowMainWindow(&disclaimerCut);
  QHeaderView* header = main.mainView()->jobCostTableView()->horizontalHeader();
  const QAbstractItemModel& jobs = *header->model();
  int name = -1;
  for (int column = 0; column < header->count(); ++column)
    if (jobs.headerData(column, Qt::Horizontal).toString() == CMLocalizedString("IDS_CM008")) name = column;
  ASSERT_GE(name, 0) << "no job name column";
  EXPECT_GE(header->length(), header->viewport()->width()) << "the columns leave the table's room empty";
  // Wide enough to show every column: then the room it gains goes to the job name.
  const int fitting = main.width() + header->length() - header->viewport()->width();
  main.resize(fitting, main.height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return header->viewport()->width() >= header->length(); }, 10000));
  std::vector<int> before;
  for (int column = 0; column < header->count(); ++column) before.push_back(header->sectionSize(column));

  main.resize(fitting + 300, main.height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(name) >= before[name] + 300; }, 10000))
      << "the job name got " << header->sectionSize(name) - before[name] << " of the 300 pixels";
  for (int column = 0; column < header->count(); ++column)
    if (column != name) {
      EXPECT_EQ(header->sectionSize(column), before[column]) << column;
    }
  GrabWidget(&main, "ReadableMainWindowGrown");

  // A click on the cost's title sorts by it; the column shows the order, its title still whole.
  EXPECT_EQ(header->sortIndicatorSection(), -1) << "an indicator before any sort";
  const QPoint cost(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cost);
  ASSERT_TRUE(QTest::qWaitFor([&] { return header->sortIndicatorSection() == 0; }, 10000));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder) << "the first click sorts descending";
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cost);
  ASSERT_TRUE(QTest::qWaitFor([&] { return header->sortIndicatorOrder() == Qt::AscendingOrder; }, 10000));
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(CutTitles(&main).join('\n').toStdString(), "");
}

}  // namespace
}  // namespace zarvet::test
