// The job-log and information windows as a new user reaches them: the program's main window and
// window factory over the real facade, core and background task, two simulated printers fetched,
// each window opened by its menu command (or Return on the job list) and closed by its buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

#include "ApplicationFixture.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMApplicationWindows.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMTableView.h"
#include "DemoSession.h"
#include "MainFacadeAdapter.h"
#include "ProgramWindowStack.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using MenuWindows = ApplicationFixture;

constexpr char kWrongPasswordOnA[] = "the first printer expects another password";

// The program's main window as its main() builds it, with the window factory attached.
struct ProgramWindow {
  MainFacadeAdapter facade;
  ProgramWindowStack stack{facade};
  CMAppMainWindowController& controller = stack.controller;
  std::unique_ptr<CMAppMainWindow>& window = stack.window;

  ProgramWindow() {
    window->resize(1400, 800);
    window->show();
  }
  // Triggers the menu command with that tag, found as a user finds it: in the window's menus.
  void choose(int tag) {
    auto* item = window->findChild<QAction*>(QStringLiteral("menuItem%1").arg(tag));
    ASSERT_NE(item, nullptr) << tag;
    ASSERT_TRUE(item->isEnabled()) << tag;
    item->trigger();
  }
  // The window of that name once it shows.
  template <typename T = QDialog>
  T* shown(const char* name) {
    T* dialog = nullptr;
    [[maybe_unused]] const bool appeared = QTest::qWaitFor(
        [&] {
          dialog = window->findChild<T*>(QString::fromLatin1(name));
          return dialog && dialog->isVisible();
        },
        10000);
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }
  // The jobs the status line counts ("<selected> of <all> jobs selected").
  int jobCount() const {
    const QString text = window->findChild<QLabel*>("selectedJobs")->text();
    QRegularExpressionMatchIterator numbers = QRegularExpression("[0-9]+").globalMatch(text);
    int last = -1, n = 0;
    while (numbers.hasNext() && n++ < 2) last = numbers.next().captured().toInt();
    return last;
  }
  bool errorMark() const {
    const auto* mark = window->findChild<QLabel*>("errorImage");
    return mark && !mark->isHidden();
  }
};

// Answers every alert with its first button (OK, Yes) while it lives; the texts it answered.
struct ModalAnswers {
  QStringList seen;
  QTimer timer;
  ModalAnswers() {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      auto* first = box ? box->findChild<QPushButton*>("firstButton") : nullptr;
      if (!first || !box->isVisible()) return;
      seen << box->text();
      first->click();
    });
    timer.start();
  }
  void stop() { timer.stop(); }
};

// Clicks the window's button of that name and waits until the window is gone.
void ClickAndWaitClosed(QDialog* dialog, QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  QPointer<QDialog> alive(dialog);
  button->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 5000)) << dialog->objectName().toStdString();
}
void ClickAndWaitClosed(QDialog* dialog, const char* button) {
  ClickAndWaitClosed(dialog, dialog->findChild<QAbstractButton*>(QString::fromLatin1(button)));
}

QString Cell(const QAbstractItemModel& model, int row, int column) {
  return model.index(row, column).data().toString();
}

TEST_F(MenuWindows, TheMenusOpenTheRealWindowsAndAWrongPasswordIsMarkedListedAndConfirmed) {
  if (!InApplication()) {
    Stage().SetSetting("CheckJobLogErrInterval", "1");
    SimConfig config;
    config.printers = {SimulatedPrinter("127.0.0.2", "00:1B:A9:00:30:01", "MNU0000001", "Ab3-first!", 6),
                       SimulatedPrinter("127.0.0.3", "00:1B:A9:00:30:02", "MNU0000002", "Cd5-second?", 4)};
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}}, [this](const std::string& question) {
      if (question != kWrongPasswordOnA) return std::string("unknown question");
      Printers()->Update(0, [](SimPrinterConfig& printer) { printer.wrongPassword = true; });
      return std::string("changed");
    });
  }
  demo::g_terminal = stderr;
  ASSERT_EQ(demo::Setup({{"127.0.0.2", "Ab3-first!"}, {"127.0.0.3", "Cd5-second?"}}), 0);
  ProgramWindow program;
  ASSERT_FALSE(program.facade.isCriticalError());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(program.window.get()));
  QApplication::processEvents();
  EXPECT_FALSE(program.errorMark()) << "an error mark before any failure";
  // A first start shows the disclaimer; the user closes it (its end lets the error checks run).
  QMessageBox* disclaimer = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        disclaimer = program.window->findChild<QMessageBox*>();
        return disclaimer && disclaimer->isVisible();
      },
      5000));
  ClickAndWaitClosed(disclaimer, disclaimer->buttons().value(0));

  // Job-log management from the File menu: its four tabs.
  program.choose(203);
  QDialog* management = program.shown("CMJobLogManagementWindow");
  ASSERT_NE(management, nullptr) << "the menu opened no job-log management window";
  auto* tabs = management->findChild<QTabWidget*>("tabView");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  for (int tab = 0; tab < 3; ++tab) EXPECT_FALSE(tabs->tabText(tab).isEmpty()) << tab;
  GrabWidget(management, "MenuJobLogManagement");
  ClickAndWaitClosed(management, "closeButton");

  // Printer A's last day exported to a file and deleted in the window, as a user does it; the
  // main window then counts that day's jobs fewer. The file imported again: they are back.
  const int all = program.jobCount();
  ASSERT_EQ(all, 10);
  QTemporaryDir dir;
  const QString file = dir.filePath("printer-a-last-day.db");
  ModalAnswers answers;
  // Runs one tab until its alert of the end (`ending`) is answered.
  const auto runTab = [&](int tab, const char* ending, const std::function<void(QDialog&)>& fill) {
    program.choose(203);
    QDialog* window = program.shown("CMJobLogManagementWindow");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tabView")->setCurrentIndex(tab);
    fill(*window);
    answers.seen.clear();
    window->findChild<QAbstractButton*>("executeButton")->click();
    const QString end = CMLocalizedString(ending);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answers.seen.contains(end) && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
        20000))
        << ending << " never came; answered: " << answers.seen.join('|').toStdString();
    ClickAndWaitClosed(window, "closeButton");
    QApplication::processEvents();
  };
  const auto pickA = [](QDialog& window, const char* popup) {
    auto* box = window.findChild<QComboBox*>(popup);
    const int a = box->findText("Demo printer 1", Qt::MatchContains);
    ASSERT_GT(a, 0) << popup;
    box->setCurrentIndex(a);
  };
  const auto lastDay = [](QDialog& window, const char* from, const char* to) {
    window.findChild<QDateEdit*>(from)->setDate(window.findChild<QDateEdit*>(to)->date());
  };
  runTab(1, "IDS_MSG_CM034", [&](QDialog& window) {
    QTest::keyClicks(window.findChild<QLineEdit*>("exportFilePath"), file);
    pickA(window, "exportPopupButton");
    lastDay(window, "exportStartDate", "exportEndDate");
  });
  EXPECT_EQ(answers.seen.join('|').toStdString(), CMLocalizedString("IDS_MSG_CM034").toStdString());
  ASSERT_TRUE(QFile::exists(file));
  runTab(2, "IDS_MSG_CM041", [&](QDialog& window) {
    pickA(window, "deletePopupButton");
    lastDay(window, "deleteStartDate", "deleteEndDate");
  });
  const int afterDelete = program.jobCount();
  EXPECT_LT(afterDelete, all) << "the day's jobs were not deleted";
  EXPECT_GE(afterDelete, 4) << "more than printer A's jobs went";
  runTab(0, "IDS_MSG_CM032", [&](QDialog& window) { QTest::keyClicks(window.findChild<QLineEdit*>("importFilePath"), file); });
  EXPECT_EQ(program.jobCount(), all) << "the import did not bring them back";
  answers.stop();

  // Jobs chosen in the job list, Return: their properties, kept open for the checks.
  CMTableView* jobs = program.window->mainView()->jobCostTableView();
  ASSERT_GE(jobs->model()->rowCount(), 2);
  const auto propertiesOf = [&](std::initializer_list<int> rows) -> QDialog* {
    jobs->setFocus();
    jobs->clearSelection();
    for (int row : rows)
      jobs->selectionModel()->select(jobs->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    QTest::keyClick(jobs, Qt::Key_Return);
    return program.shown("CMJobPropertyWindow");
  };
  // The text after "<label> : " on its line, up to a unit in brackets.
  const auto line = [](QDialog* window, const char* label) {
    const QString text = window->findChild<QPlainTextEdit*>("jobCostProperties")->toPlainText();
    const QString start = CMLocalizedString(label) + " : ";
    const int at = text.indexOf(start);
    return at < 0 ? QStringLiteral("<no line>") : text.mid(at + start.size()).section('\n', 0, 0).section('[', 0, 0).trimmed();
  };
  const auto number = [](const QString& text) { return QString(text).remove(',').toDouble(); };
  // Ink, area and cost lines of each job alone, then of both together: the sums.
  std::map<std::string, double> sums;
  const char* const summed[] = {"IDS_CM069", "IDS_CM070", "IDS_CM065"};
  for (int row : {1, 0}) {
    QDialog* one = propertiesOf({row});
    ASSERT_NE(one, nullptr) << "Return on one job opened no properties";
    for (const char* label : summed) sums[label] += number(line(one, label));
    if (row == 0) {
      // Name, result, owner and times come from the core's row of that job.
      for (const char* label : {"IDS_CM056", "IDS_CM058", "IDS_CM059", "IDS_CM060", "IDS_CM061"})
        EXPECT_FALSE(line(one, label).isEmpty()) << label << " of one job is empty";
      // Its costs and consumption are the core's totals of that job, not those of no job.
      EXPECT_GT(number(line(one, "IDS_CM065")), 0.0) << "a priced job costs nothing";
      EXPECT_GT(one->findChild<QTableView*>("detailTableView")->model()->rowCount(), 0) << "no consumption rows";
      GrabWidget(one, "MenuJobPropertiesOfOneJob");
    }
    ClickAndWaitClosed(one, "closeButton");
  }
  QDialog* both = propertiesOf({0, 1});
  ASSERT_NE(both, nullptr) << "Return on two jobs opened no properties";
  for (const char* label : summed) {
    EXPECT_GT(sums[label], 0.0) << label;
    // Each shown value is rounded to thousandths.
    EXPECT_NEAR(number(line(both, label)), sums[label], 0.0021) << label << " of two jobs is not their sum";
  }
  EXPECT_FALSE(both->findChild<QPlainTextEdit*>("jobCostProperties")->toPlainText().contains('-'));
  GrabWidget(both, "MenuJobProperties");
  ClickAndWaitClosed(both, "closeButton");

  // Printer A chosen in the printer list, the consumption command: the simulator's counters.
  CMTableView* printerList = program.window->mainView()->printerListTableView();
  const QAbstractItemModel& printerRows = *printerList->model();
  int rowOfA = -1;
  for (int row = 0; row < printerRows.rowCount() && rowOfA < 0; ++row)
    if (Cell(printerRows, row, 0).trimmed() == "Demo printer 1") rowOfA = row;
  ASSERT_GE(rowOfA, 0);
  printerList->selectRow(rowOfA);
  QApplication::processEvents();
  program.choose(2012);
  QDialog* consumption = program.shown("CMPrinterInkPaperConsumedWindow");
  ASSERT_NE(consumption, nullptr) << "the consumption command opened nothing";
  const QAbstractItemModel& consumed = *consumption->findChild<QTableView*>("inkPaperConsumedTableView")->model();
  // Each row's item and its amount as a number (the configured mark "." and separator ",").
  std::map<std::string, double> amounts;
  for (int row = 0; row < consumed.rowCount(); ++row)
    amounts[Cell(consumed, row, 0).toStdString()] = Cell(consumed, row, 1).remove(',').toDouble();
  // Inks by their colour's name; K, which the ink table does not know, by its code.
  const std::map<std::string, double> counters = {
      {"Sheets printed", 1234}, {"Cyan (ml)", 1200}, {"Magenta (ml)", 1100}, {"Yellow (ml)", 1000}, {"K (ml)", 2100},
      {"Total ink used (ml)", 5400}, {"Total area printed (m²)", 3700}};
  for (const auto& [item, amount] : counters)
    EXPECT_EQ(amounts.count(item) ? amounts.at(item) : -1, amount) << item;
  GrabWidget(consumption, "MenuInkPaperConsumed");
  ClickAndWaitClosed(consumption, "closeButton");

  // The printer now expects another password; the toolbar's refresh fails on it, the next
  // error check marks it.
  ASSERT_EQ(AskTestProcess(kWrongPasswordOnA), "changed");
  program.window->findChild<QAbstractButton*>("updateInformationButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.controller.isUpdateJobLog(); }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.errorMark(); }, 5000)) << "no error mark after the failure";
  program.choose(502);
  QDialog* status = program.shown("CMJobLogAcquisitionStatusWindow");
  ASSERT_NE(status, nullptr) << "the acquisition-status command opened nothing";
  const QAbstractItemModel& failures = *status->findChild<QTableView*>("acquisitionStatusTableView")->model();
  QStringList listed;
  for (int row = 0; row < failures.rowCount(); ++row) listed << Cell(failures, row, 0) + "|" + Cell(failures, row, 2);
  EXPECT_EQ(listed.join('\n').toStdString(),
            ("Demo printer 1|" + CMLocalizedString("IDS_CM124") + "(4005)").toStdString());
  GrabWidget(status, "MenuJobLogAcquisitionStatus");
  auto* confirm = status->findChild<QAbstractButton*>("confirmButton");
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  EXPECT_FALSE(confirm->isEnabled());
  ClickAndWaitClosed(status, "closeButton");
  EXPECT_FALSE(program.errorMark()) << "Confirm and close left the error mark";
  // The confirmed failure is not marked again by the next checks.
  QTest::qWait(1500);
  EXPECT_FALSE(program.errorMark()) << "a confirmed failure came back";

  // The job-log filter from the menu with only printer A ticked: the list keeps A's jobs only.
  program.choose(405);
  QDialog* filter = program.shown("CMJobLogFilteringWindow");
  ASSERT_NE(filter, nullptr) << "the filter command opened nothing";
  QAbstractItemModel* printerChecks = filter->findChild<QListView*>("printerTableView")->model();
  int rowOfB = -1;
  for (int row = 0; row < printerChecks->rowCount(); ++row)
    if (Cell(*printerChecks, row, 0).contains("Demo printer 2")) rowOfB = row;
  ASSERT_GE(rowOfB, 0);
  ASSERT_TRUE(printerChecks->setData(printerChecks->index(rowOfB, 0), Qt::Unchecked, Qt::CheckStateRole));
  GrabWidget(filter, "MenuJobLogFilter");
  ClickAndWaitClosed(filter, "okButton");
  EXPECT_EQ(program.jobCount(), 6) << "only printer A's jobs pass the filter";
}

}  // namespace
}  // namespace zarvet::test
