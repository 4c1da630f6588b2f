// The job property window over a fake of the manager's formatting: A4 sheets, the unknown state,
// cost texts, sums that saturate, the paper names of the detail table and the whole text of two
// jobs against a reference.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableView>

#include <cstring>
#include <limits>

#include "CMJobPropertyWindow.h"
#include "CMJobPropertyWindowController.h"
#include "CMLocalizedString.h"
#include "FilterFakes.h"
#include "Golden.h"
#include "IJobPropertyFacade.h"
#include "WidgetGrab.h"
#include "zarvetCoreCostCsvIF.h"

namespace zarvet::test {
namespace {

using JobRow = CMJobPropertyWindowController::JobRow;

// Amounts stay digits (their units' thousandths); the delimiting groups by "," and puts "." three
// places from the right.
class FakeJobPropertyFacade final : public IJobPropertyFacade {
 public:
  // Returned as it stands by CalculateSelectedData(), where 0 is success. The totals are filled in
  // either way, so a test can see what a failed calculation displays.
  int calculateResult = 0;
  tagPROPERTY_VIEW_DATA_SET_t totals{};
  // The fake owns these rows and hands out pointers into them, so a test must not resize them
  // while a calculated record is in use.
  std::vector<tagPROPERTY_VIEW_DETAIL_t> inks, papers;
  std::vector<int32_t> calculated;
  int released = 0;

  QString CalcViewCost(const QString& digits) const override { return digits; }
  // An area comes in whole units, so three zeros turn it into thousandths like the other amounts:
  // 7 becomes "7000" and is later shown as "7.000".
  QString CalcViewUnitArea(const QString& digits) const override { return digits + "000"; }
  QString CalcViewUnitLength(const QString& digits, PaperUnit) const override { return digits; }
  QString CalcViewInk(const QString& digits) const override { return digits; }
  // Works on the digits as text, so numbers up to the 64-bit limit pass without conversion.
  // "1234567" with three decimals splits into "1234" and ".567" and gives "1,234.567". Short input
  // is padded until one digit stays before the mark: "5" becomes "0005" and then "0.005".
  QString GetDelimitCString(const QString& text, bool hasDecimals, bool useThousands, int decimals) const override {
    QString digits = text;
    QString fraction;
    if (hasDecimals) {
      while (digits.size() <= decimals) digits.prepend('0');
      fraction = "." + digits.right(decimals);
      digits.chop(decimals);
    }
    // Commas go in from the right, so the positions still to come do not shift. Stopping at 0
    // keeps a three-digit number from starting with a comma.
    if (useThousands)
      for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ',');
    return digits + fraction;
  }
  bool GetPaperSizeFromID(const QString& id, double* width, double* height) const override {
    // Any other id leaves width and height unwritten, so the caller may use them only after true.
    if (id != "A4") return false;
    *width = 210000, *height = 297000;
    return true;
  }
  int GetMagnifyFactor(int) const override { return 1000; }
  QString GetCapsPaperTypeName(const QString& printer, const QString& media) const override {
    return QString("%1 paper of %2").arg(media, printer);
  }
  QString GetPrinterResult(const QString& state) const override {
    // Compares exactly, so "SUCCESS" gets the unknown text here although the controller counts it
    // among the known states.
    return state == "success" ? "Printed" : CMLocalizedString("IDS_JOBCOMPST_UNKNOWN");
  }
  QString GetDateCString(const QString& text, const QString& separator) const override {
    return QString(text).replace('/', separator).prepend("on ");
  }
  // An ink without a name yields an empty string, which makes the detail row show the bare key
  // without brackets.
  QString GetInkName(const QString& key) const override { return key == "C" ? "Cyan" : QString(); }
  QString GetCurrencyWrap() const override { return "EUR"; }
  QString GetUnitString(PaperUnit unit) const override { return unit == kArea ? "m2" : "mm"; }
  QStringList CostUsedResultHeaders() const override { return {"Item", "Amount", "Cost [EUR]"}; }
  int CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* data) override {
    calculated = indexes;
    *data = totals;
    data->inkDetails = inks.empty() ? nullptr : inks.data();
    data->inkDetailCount = static_cast<int32_t>(inks.size());
    data->paperDetails = papers.empty() ? nullptr : papers.data();
    data->paperDetailCount = static_cast<int32_t>(papers.size());
    return calculateResult;
  }
  // Frees nothing, since the vectors own the rows. Clearing the pointers and counting the calls
  // lets a test check that the record was given back exactly once.
  void ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data) override {
    ++released;
    data->inkDetails = data->paperDetails = nullptr;
  }
  QString DecimalMark() const override { return ","; }
};

tagPROPERTY_VIEW_DETAIL_t Detail(const char* name, uint64_t cost, bool fixed, bool overflowed, uint64_t used) {
  tagPROPERTY_VIEW_DETAIL_t d{};
  // At most size - 1 characters are copied into a zeroed record, so the name stays terminated even
  // when it is cut.
  std::strncpy(d.name, name, sizeof d.name - 1);
  d.cost = cost, d.fixed = fixed, d.overflowed = overflowed, d.used = used;
  return d;
}

// Two jobs from here differ just in what the arguments change, which lets a test decide which
// lines they have in common. Area and ink are text because the controller parses them itself.
std::shared_ptr<JobRow> Job(int index, const char* name, const char* state, const char* area, const char* ink) {
  auto row = std::make_shared<JobRow>();
  row->listID = index;
  row->jobName = name;
  row->printerName = "Printer A";
  row->printerId = "PA";
  row->owner = "alice";
  row->accountItemId1 = "S1";
  row->accountItemId2 = "A2";
  row->completeState = state;
  row->mediaTypeName = "plain";
  row->dataSizeName = "A4";
  row->usedArea = area;
  row->inkUsedTotal = ink;
  row->usedWidth = "210.000";
  row->usedHeight = "297.000";
  row->outputWidth = "200000";
  row->outputHeight = "280000";
  row->processingTime = "2026/03/01 10:00:00";
  row->completedTime = "2026/03/01 10:01:00";
  row->impressions = "1";
  row->printQuality = "Standard";
  return row;
}

// Returns what follows the label on its line. A missing line gives a marker instead of an empty
// string, so a test that expects "" proves that the label is there with nothing after it.
QString Line(const QString& text, const char* label) {
  const QString start = CMLocalizedString(label) + " : ";
  for (const QString& line : text.split('\n'))
    if (line.startsWith(start)) return line.mid(start.size());
  return "<no line " + QString(label) + ">";
}

QString Load(FakeJobPropertyFacade& facade, const std::vector<std::shared_ptr<JobRow>>& jobs,
             CMJobPropertyWindowController** out = nullptr) {
  // Static, so the controller handed out through the last parameter outlives this call. The
  // pointer is good until the next Load(), which replaces the controller.
  static std::unique_ptr<CMJobPropertyWindowController> last;
  last = std::make_unique<CMJobPropertyWindowController>(facade);
  // The jobs have to be chosen before windowDidLoad(), which builds the text and the detail rows
  // from them.
  last->SetChooseList(&jobs);
  last->windowDidLoad();
  if (out) *out = last.get();
  return last->jobCostProperties();
}

// A sheet of 210 x 297 mm is 623.7 of the area's units, so 62370 is exactly 100 sheets and one
// unit more begins the 101st. For the largest value, multiplying by ten to avoid the fraction
// would no longer fit in 64 bits.
TEST(JobProperty, A4SheetsRoundUp) {
  const struct {
    uint64_t area, sheets;
  } cases[] = {{62370, 100}, {62371, 101}, {1, 1}, {0, 0},
               {std::numeric_limits<uint64_t>::max(), 29576309241156889ull}};
  for (const auto& c : cases) EXPECT_EQ(CMJobPropertyWindowController::CalcM2AsA4(c.area), c.sheets) << c.area;
}

// The comparison ignores case: "Success" and "ERROR" are known. An empty state and a word outside
// the four, such as "done", are unknown.
TEST(JobProperty, UnknownStatesAreEmptyOrNoneOfTheFour) {
  const struct {
    const char* state;
    bool unknown;
  } cases[] = {{"", true}, {"Success", false}, {"done", true}, {"ERROR", false}, {"warning", false},
               {"Cancelled", false}};
  for (const auto& c : cases)
    EXPECT_EQ(CMJobPropertyWindowController::IsPrintResultUnknown(c.state), c.unknown) << c.state;
}

// An empty state and "done" are different texts but both unknown, so they share the unknown line.
// "success" and "SUCCESS" are both known and still leave the line empty.
TEST(JobProperty, TheStateLineIsCommonOnlyForOneResult) {
  const struct {
    const char *first, *second;
    QString line;
  } cases[] = {
      {"success", "error", ""},
      {"", "done", CMLocalizedString("IDS_JOBCOMPST_UNKNOWN")},
      {"success", "SUCCESS", ""},
      {"success", "success", "Printed"},
      {"success", "", ""},
  };
  for (const auto& c : cases) {
    FakeJobPropertyFacade facade;
    const QString text = Load(facade, {Job(0, "a", c.first, "1", "1"), Job(1, "a", c.second, "1", "1")});
    EXPECT_EQ(Line(text, "IDS_CM058"), c.line) << c.first << "/" << c.second;
  }
}

// The arguments are the cost in thousandths, whether it is fixed, and whether it overflowed. A
// cost that is not fixed shows the mask even if it also overflowed, as the last case checks.
TEST(JobProperty, CostTextsMaskOverflowAndGroup) {
  FakeJobPropertyFacade facade;
  CMJobPropertyWindowController window(facade);
  EXPECT_EQ(window.CreateCostString(1234567, true, false), "1,234.567");
  EXPECT_EQ(window.CreateCostString(5, false, false), CMLocalizedString("ID_MASK_STRING"));
  EXPECT_EQ(window.CreateCostString(5, true, true), CMLocalizedString("ID_OVERFLOW_STRING"));
  EXPECT_EQ(window.CreateCostString(5, false, true), CMLocalizedString("ID_MASK_STRING"));
}

TEST(JobProperty, SizesShowTheKnownPaperOrNothingWhenTheJobsDiffer) {
  FakeJobPropertyFacade facade;
  // The comma is the decimal mark from DecimalMark(), not a thousands separator: the width of
  // 210000 thousandths reads as 210 mm.
  EXPECT_EQ(Line(Load(facade, {Job(0, "a", "success", "1", "1")}), "IDS_CM064"), "210,000 x 297,000 mm")
      << "a known paper-size id shows its nominal size, not the data size";
  auto other = Job(1, "a", "success", "1", "1");
  other->dataSizeName = "custom";
  other->usedWidth = "100.000";
  EXPECT_EQ(Line(Load(facade, {Job(0, "a", "success", "1", "1"), other}), "IDS_CM064"), "");
  EXPECT_EQ(Line(Load(facade, {other}), "IDS_CM064"), "100,000 x 297,000 mm") << "an unknown id shows the used size";
}

// The first job already holds the largest 64-bit value. Adding 5 would wrap round to 4; the sum
// stays at the maximum instead, and the sheet count is taken from that held value.
TEST(JobProperty, SumsAddInSixtyFourBitsAndSaturate) {
  FakeJobPropertyFacade facade;
  const QString text =
      Load(facade, {Job(0, "a", "success", "18446744073709551615", "18446744073709551615"),
                    Job(1, "b", "success", "5", "5x")});
  // A minus sign would show that a sum had passed through a signed type.
  EXPECT_FALSE(text.contains('-')) << text.toStdString();
  EXPECT_EQ(Line(text, "IDS_CM070"), "18,446,744,073,709,551,615.000[m2]");
  EXPECT_EQ(Line(text, "IDS_CM069"), "18,446,744,073,709,551.615[ml]") << "5x reads as 5";
  EXPECT_EQ(Line(text, "IDS_CM071"), "29,576,309,241,156,889");
  EXPECT_EQ(Line(text, "IDS_CM056"), "") << "different names";
  EXPECT_EQ(Line(text, "IDS_CM059"), "alice") << "the same owner";
}

// Ink rows come before paper rows. "plain" is the chosen job's media, so its name is looked up
// with that job's printer id; "glossy" belongs to no chosen job and is put into the unknown text
// instead.
TEST(JobProperty, ThePaperDetailsNameTheChosenMediaOrTheUnknownText) {
  FakeJobPropertyFacade facade;
  facade.inks = {Detail("C", 1500, true, false, 2500), Detail("X9", 0, false, false, 1)};
  facade.papers = {Detail("plain", 3000, true, false, 7), Detail("glossy", 1, true, true, 2)};
  CMJobPropertyWindowController* window = nullptr;
  Load(facade, {Job(4, "a", "success", "1", "1")}, &window);
  const auto& rows = window->detailRows();
  ASSERT_EQ(rows.size(), 4u);
  const QString inkUnit = CMLocalizedString("IDS_CM015").replace("%@", CMLocalizedString("IDS_CM221"));
  EXPECT_EQ(rows[0].item, "C(Cyan) " + inkUnit);
  EXPECT_EQ(rows[0].amountConsumed, "2.500");
  EXPECT_EQ(rows[0].cost, "1.500");
  EXPECT_EQ(rows[1].item, "X9 " + inkUnit);
  EXPECT_EQ(rows[1].cost, CMLocalizedString("ID_MASK_STRING"));
  const QString area = " " + CMLocalizedString("IDS_CM074") + "[m2]";
  EXPECT_EQ(rows[2].item, "plain paper of PA" + area);
  EXPECT_EQ(rows[2].amountConsumed, "7.000");
  EXPECT_EQ(rows[3].item, CMLocalizedString("IDS_CM089").replace("%@", "glossy") + area);
  EXPECT_EQ(rows[3].cost, CMLocalizedString("ID_OVERFLOW_STRING"));
  // The jobs are passed to the calculation by their listID, 4 here, not by their position in the
  // chosen list, which would be 0.
  EXPECT_EQ(facade.calculated, std::vector<int32_t>{4});
  EXPECT_EQ(facade.released, 1);
  EXPECT_EQ(window->headerData(2, Qt::Horizontal).toString(), "Cost [EUR]");
}

TEST(JobProperty, AFailedCalculationIsLoggedAndShowsTheMask) {
  // Has to exist before Load(), because the line it collects is written during the load.
  LoggedLines log;
  FakeJobPropertyFacade facade;
  facade.calculateResult = -3;
  facade.totals.totalCost = 99;  // not fixed in a zero-filled record
  const QString text = Load(facade, {Job(0, "a", "success", "1", "1")});
  EXPECT_EQ(log.lines, QStringList{"CalculateSelectedData() failed. (ignored)"});
  // The 99 set above is hidden because totalFixed is still false. The cost on the next line has no
  // such flag and therefore shows its zero.
  EXPECT_EQ(Line(text, "IDS_CM065"), CMLocalizedString("ID_MASK_STRING") + "[EUR]");
  EXPECT_EQ(Line(text, "IDS_CM068"), "0.000[EUR]") << "the other cost is always shown";
}

TEST(JobProperty, TheTextOfTwoJobsMatchesItsReference) {
  FakeJobPropertyFacade facade;
  facade.totals.totalCost = 4500, facade.totals.totalFixed = true;
  facade.totals.inkCost = 1500, facade.totals.inkFixed = true;
  facade.totals.paperCost = 3000, facade.totals.paperFixed = true;
  facade.totals.otherCost = 0;
  // The amounts agree with the jobs below: 1200 + 1300 is the 2500 of ink, and 624 + 624 the 1248
  // of paper.
  facade.inks = {Detail("C", 1500, true, false, 2500)};
  facade.papers = {Detail("plain", 3000, true, false, 1248)};
  const std::vector<std::shared_ptr<JobRow>> jobs{Job(0, "report.pdf", "success", "624", "1200"),
                                                  Job(1, "report.pdf", "success", "624", "1300")};
  // A width they do not share shows its label alone, not a unit after nothing.
  jobs[1]->usedWidth = "200.000";
  // Declared after the jobs and before the widget, so the controller outlives the widget that uses
  // it and the jobs outlive both. The test does not call windowDidLoad() itself; here the window
  // brings the loading about.
  CMJobPropertyWindowController window(facade);
  window.SetChooseList(&jobs);
  CMJobPropertyWindow widget(&window);
  widget.open();
  ExpectMatchesGolden("two-jobs.txt", widget.findChild<QPlainTextEdit*>("jobCostProperties")->toPlainText().toStdString());
  // One ink row and one paper row.
  EXPECT_EQ(widget.findChild<QTableView*>("detailTableView")->model()->rowCount(), 2);
  GrabWidget(&widget, "CMJobPropertyWindow");
  widget.close();
  // The controller is still alive after the close, so its rows can be checked; the picture and the
  // row count had to be taken before.
  EXPECT_EQ(window.rowCount(), 0) << "closing empties the detail rows";
}

}  // namespace
}  // namespace zarvet::test
