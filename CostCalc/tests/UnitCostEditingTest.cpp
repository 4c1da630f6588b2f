// Unit costs of the registered printers: the edit transaction, refused changes, copies between
// printers and the model's own result codes.
#include <cstring>
#include <sstream>

#include "CostCalcPrinter.h"
#include "JobCostData.h"
#include "PrinterCostData.h"
#include "PrinterTestTree.h"
#include "UnitCost.h"

namespace zarvet::test {
namespace {

using UnitCostEditing = PrinterTree;

// The zeroed struct leaves the names of the remaining languages empty. Slot 0 is the Japanese name
// and slot 1 the English one, and both texts must fit their slots because strcpy checks no length.
tagMEDIA_NAMES_t Names(const char* japanese, const char* english = "") {
  tagMEDIA_NAMES_t names{};
  std::strcpy(names.names[0], japanese);
  std::strcpy(names.names[1], english);
  return names;
}

// A printer's prices as GetPrinterCostIF lists them, one line per price.
std::string Prices(const char* id) {
  tagUNIT_COST_t cost{};
  // Counts start at -1, so a count the call leaves unset makes its loop run zero times instead of
  // reading an array that was never filled.
  int inks = -1, papers = -1, others = -1;
  EXPECT_EQ(GetPrinterCostIF(id, &cost, &inks, &papers, &others), 0);
  std::ostringstream out;
  for (int i = 0; i < inks; ++i)
    out << "ink " << cost.inks[i].color << ' ' << cost.inks[i].tankSize << ' ' << cost.inks[i].cost << '\n';
  for (int i = 0; i < papers; ++i)
    out << "paper " << cost.papers[i].mediaSizeId << '/' << cost.papers[i].mediaTypeId << ' ' << cost.papers[i].cost
        << " '" << cost.papers[i].paperName << "'\n";
  for (int i = 0; i < others; ++i)
    out << "other " << cost.etcs[i].names.names[0] << ' ' << cost.etcs[i].cost << ' ' << cost.etcs[i].addUp << '\n';
  out << "hidden " << cost.hiddenNumber << '\n';
  // The arrays are handed over by GetPrinterCostIF and must be released here, after the last line
  // has been copied into the stream.
  ReleasePrinterCostIF(&cost);
  return out.str();
}

// The other cost every job of the printer is charged, from a price book built of its listed prices
// as the application pushes it.
int64_t OtherCostPerJob(const char* id) {
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  EXPECT_EQ(GetPrinterCostIF(id, &cost, &inks, &papers, &others), 0);
  tagPRINTER_INFO_t printer{};
  std::strcpy(printer.printerId, id);
  CPrinterCostData book;
  book.SetPrinter(printer, cost, tagPRINTER_CAPS_t{}, inks, papers, others, 0, 0, 0, 1041);
  // The listing is released before the sum is taken, so the book has to work from what SetPrinter
  // took over, not from these arrays.
  ReleasePrinterCostIF(&cost);
  return CJobCostData::CalcOtherCostSum(&book);
}

// Gives a printer two inks, one paper and two other costs. K is added before C, yet listings show
// C first, so inks are listed by colour and not in order of adding, while other costs keep their
// order. An ASSERT that fails in here ends only this helper, not the test that called it.
void Fill(const char* id) {
  ASSERT_EQ(AddInkCostUnitIF(id, 0, "K", 700, 50000, 0), 0);
  ASSERT_EQ(AddInkCostUnitIF(id, 0, "C", 350, 30000, 0), 0);
  ASSERT_EQ(AddPaperCostUnitIF(id, "A4", "Plain", 210000, 297000, 0, 1, 120, 0), 0);
  tagMEDIA_NAMES_t setup = Names("Setup"), handling = Names("Handling");
  ASSERT_EQ(AddEtcCostUnitIF(id, &setup, 1000, "1"), 0);
  ASSERT_EQ(AddEtcCostUnitIF(id, &handling, 200, "0"), 0);
}

// The clear empties the three price lists but leaves the hidden number, so the listing in between
// is just "hidden 5". Ink Y, added after the clear, must be gone again once the restore puts the
// saved lists back.
TEST_F(UnitCostEditing, RestoreBringsBackTheEarlierListsExactly) {
  Add("A");
  Fill("A");
  GetCostCalcPrinterInstance()->ManagedPrinter("A")->SetExNum(5);
  const std::string before = Prices("A");
  ClearAllCostDatasIF("A");
  EXPECT_EQ(Prices("A"), "hidden 5\n");
  ASSERT_EQ(AddInkCostUnitIF("A", 0, "Y", 100, 1, 0), 0);
  RestoreAllCostDatasIF("A");
  EXPECT_EQ(Prices("A"), before);
}

TEST_F(UnitCostEditing, CommitKeepsOnlyWhatWasAddedAfterTheClear) {
  Add("A");
  Fill("A");
  ClearAllCostDatasIF("A");
  ASSERT_EQ(AddInkCostUnitIF("A", 0, "Y", 100, 1, 0), 0);
  CommitAllCostDatasIF("A");
  RestoreAllCostDatasIF("A");  // nothing saved any more: the live lists and the empty backup swap
  // The first restore made the empty backup live and put ink Y aside, and this second one swaps Y
  // back. After a single restore the listing would show no ink at all.
  RestoreAllCostDatasIF("A");
  EXPECT_EQ(Prices("A"), "ink Y 100 1\nhidden 0\n");
}

// Through the manager a duplicate add and an edit or delete of something absent all return 0, so a
// caller can learn the outcome only by reading back: K still costs 50000, not the refused 99. A
// getter does report a missing entry, with 6, even when it is given no output to fill.
TEST_F(UnitCostEditing, RefusedChangesReportDoneAndChangeNothing) {
  Add("A");
  Fill("A");
  EXPECT_EQ(AddInkCostUnitIF("A", 0, "K", 700, 99, 0), 0);
  EXPECT_EQ(EditPaperCostUnitIF("A", "A3", "Plain", 1, 1, 0, 1, 5, 0), 0);
  EXPECT_EQ(DeleteInkCostUnitIF("A", "M"), 0);
  tagMEDIA_NAMES_t ghost = Names("Ghost");
  EXPECT_EQ(EditEtcCostUnitIF("A", &ghost, 1, "1"), 0);
  tagINK_UNIT_COST_DATA_t ink{};
  EXPECT_EQ(GetInkCostUnitIF("A", "K", &ink), 0);
  EXPECT_EQ(ink.cost, 50000);
  EXPECT_EQ(GetPaperCostUnitIF("A", "A3", "Plain", nullptr), 6);
  EXPECT_EQ(Prices("A"),
            "ink C 350 30000\nink K 700 50000\npaper A4/Plain 120 ''\nother Setup 1000 1\nother Handling 200 0\n"
            "hidden 0\n");
}

// Code 6 means the printer is not registered and code 4 that a required pointer is null. The null
// check covers the printer id too, so a null id gives 4 and not 6.
TEST_F(UnitCostEditing, UnregisteredPrinterGivesSixAndIsNotAdded) {
  Add("A");
  tagMEDIA_NAMES_t names = Names("Setup");
  EXPECT_EQ(AddInkCostUnitIF("nope", 0, "K", 1, 1, 0), 6);
  EXPECT_EQ(EditInkCostUnitIF("nope", 0, "K", 1, 1, 0), 6);
  EXPECT_EQ(AddPaperCostUnitIF("nope", "A4", "Plain", 1, 1, 0, 1, 1, 0), 6);
  EXPECT_EQ(DeletePaperCostUnitIF("nope", "A4", "Plain"), 6);
  EXPECT_EQ(AddEtcCostUnitIF("nope", &names, 1, "1"), 6);
  EXPECT_EQ(DeleteEtcCostUnitIF("nope", "Setup"), 6);
  EXPECT_EQ(AddInkCostUnitIF("A", 0, nullptr, 1, 1, 0), 4);
  EXPECT_EQ(AddEtcCostUnitIF("A", nullptr, 1, "1"), 4);
  EXPECT_EQ(GetEtcCostUnitIF(nullptr, "Setup", nullptr, nullptr), 4);
  ClearAllCostDatasIF("nope");
  // Listing an unknown printer is no error: Prices itself expects 0 from GetPrinterCostIF and gets
  // empty lists.
  EXPECT_EQ(Prices("nope"), "hidden 0\n");
  // The printer list is read last, so an entry for "nope" left behind by any of the calls above
  // would show up here.
  PrinterList list;
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.infos[0].printerId, "A");
}

// The last three arguments choose inks, papers and other costs in that order. A chosen kind is
// replaced as a whole, so T loses its own ink M, while its A3/Gloss paper stays because papers
// were not chosen.
TEST_F(UnitCostEditing, InkOnlyCopySkipsUnknownTargetsAndLeavesOtherKinds) {
  Add("S");
  Fill("S");
  Add("T");
  ASSERT_EQ(AddInkCostUnitIF("T", 0, "M", 1, 2, 0), 0);
  ASSERT_EQ(AddPaperCostUnitIF("T", "A3", "Gloss", 1, 1, 0, 1, 9, 0), 0);
  char t[] = "T", unknown[] = "nope";
  // The unknown and the null target come before T, so a copy that stopped at either of them would
  // leave T unchanged and fail the next check.
  char* targets[] = {unknown, nullptr, t};
  EXPECT_EQ(CopyUnitCostIF("S", targets, 3, 1, 0, 0), 0);
  EXPECT_EQ(Prices("T"), "ink C 350 30000\nink K 700 50000\npaper A3/Gloss 9 ''\nhidden 0\n");
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("nope"), nullptr);
  // 0x100 has a low byte of 0, so papers stay untouched, while 0x101 has a low byte of 1, so the
  // other costs are copied.
  EXPECT_EQ(CopyUnitCostIF("S", targets, 3, 0x100, 0, 0x101), 0);  // only the low byte counts
  EXPECT_EQ(Prices("T"),
            "ink C 350 30000\nink K 700 50000\npaper A3/Gloss 9 ''\nother Setup 1000 1\nother Handling 200 0\n"
            "hidden 0\n");
}

TEST_F(UnitCostEditing, AnOtherCostOfAHeldNameReplacesItWhileNamelessOnesAreAllKept) {
  struct Item {
    const char* name;
    int64_t cost;
  };
  // Items are added in the order given, all with the flag "1". The listing omits the hidden line,
  // which the checks append, and perJob is the sum of the prices that survive, such as 1500 + 200
  // = 1700.
  struct Case {
    const char* what;
    std::vector<Item> added;
    std::string listed;
    int64_t perJob;
  } cases[] = {
      {"the same item twice", {{"Setup", 1000}, {"Setup", 1000}}, "other Setup 1000 1\n", 1000},
      {"a new price", {{"Setup", 1000}, {"Setup", 1500}}, "other Setup 1500 1\n", 1500},
      {"a new price keeps the place",
       {{"Setup", 1000}, {"Handling", 200}, {"Setup", 1500}},
       "other Setup 1500 1\nother Handling 200 1\n",
       1700},
      {"nameless items", {{"", 100}, {"", 200}}, "other  100 1\nother  200 1\n", 300},
  };
  // Each case gets its own pair of printers, S0 and T0, then S1 and T1, so prices from one case
  // cannot reach the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = "S" + std::to_string(n), target = "T" + std::to_string(n++);
    Add(source.c_str());
    Add(target.c_str());
    for (const Item& item : c.added) {
      tagMEDIA_NAMES_t names = Names(item.name);
      ASSERT_EQ(AddEtcCostUnitIF(source.c_str(), &names, item.cost, "1"), 0);
      // The copy's target already holds items of those names.
      ASSERT_EQ(AddEtcCostUnitIF(target.c_str(), &names, 7, "1"), 0);
    }
    EXPECT_EQ(Prices(source.c_str()), c.listed + "hidden 0\n");
    EXPECT_EQ(OtherCostPerJob(source.c_str()), c.perJob);
    char* targets[] = {const_cast<char*>(target.c_str())};
    // The nameless case shows that the copy replaces the target's list and does not merge into it:
    // the target holds two nameless items at 7 each, and a merge would give 314 per job instead of
    // 300.
    ASSERT_EQ(CopyUnitCostIF(source.c_str(), targets, 1, 0, 0, 1), 0);
    EXPECT_EQ(Prices(target.c_str()), c.listed + "hidden 0\n");
    EXPECT_EQ(OtherCostPerJob(target.c_str()), c.perJob);
  }
}

// An edit takes the item out and appends it, unlike adding a held name again, which keeps the
// place. The item is found by its Japanese name, although the edit also brings an English name it
// did not have before.
TEST_F(UnitCostEditing, EditedOtherCostMovesToTheEnd) {
  Add("A");
  Fill("A");
  tagMEDIA_NAMES_t setup = Names("Setup", "Set-up");
  ASSERT_EQ(EditEtcCostUnitIF("A", &setup, 1500, "0"), 0);
  EXPECT_EQ(Prices("A"),
            "ink C 350 30000\nink K 700 50000\npaper A4/Plain 120 ''\nother Handling 200 0\nother Setup 1500 0\n"
            "hidden 0\n");
  tagETC_UNIT_COST_DATA_t data{};
  tagMEDIA_NAMES_t names{};
  EXPECT_EQ(GetEtcCostUnitIF("A", "Set-up", &data, &names), 6);  // English, while the language is Japanese
  // Lookups and deletions by text compare with the name in the current language, so after
  // switching to English the same text finds the item.
  SetNowLangIdIF(1033);
  EXPECT_EQ(GetEtcCostUnitIF("A", "Set-up", &data, &names), 0);
  EXPECT_EQ(data.cost, 1500);
  EXPECT_STREQ(names.names[0], "Setup");
  ASSERT_EQ(DeleteEtcCostUnitIF("A", "Set-up"), 0);
  EXPECT_EQ(GetEtcCostUnitIF("A", "Set-up", &data, &names), 6);
  // The failed lookup also clears its outputs: the 1500 and "Setup" read before the deletion must
  // not remain.
  EXPECT_EQ(data.cost, 0);
  EXPECT_STREQ(names.names[0], "");
}

TEST_F(UnitCostEditing, PrinterWithoutPricesGivesThreeNullArrays) {
  Add("A");
  tagUNIT_COST_t cost{};
  // Fills the struct with junk, pointers included, so the null arrays checked below can only have
  // been written by the call.
  std::memset(&cost, 0x5a, sizeof cost);
  int inks = -1, papers = -1, others = -1;
  EXPECT_EQ(GetPrinterCostIF("A", &cost, &inks, &papers, &others), 0);
  EXPECT_EQ(cost.inks, nullptr);
  EXPECT_EQ(cost.papers, nullptr);
  EXPECT_EQ(cost.etcs, nullptr);
  // All three counts started at -1, so a sum of 0 shows that the call set them.
  EXPECT_EQ(inks + papers + others, 0);
  EXPECT_EQ(GetPrinterCostIF("A", nullptr, &inks, &papers, &others), -1);
  ReleasePrinterCostIF(nullptr);
}

// The model itself tells refused changes apart; the manager above reports them as done.
TEST(UnitCostModel, RefusedChangesHaveTheirOwnCodes) {
  CUnitCost cost;
  const CInk black(0, "K", 700, 50000, false);
  EXPECT_EQ(cost.AddInk(black), 0);
  EXPECT_EQ(cost.AddInk(CInk(0, "K", 700, 1, false)), -1);
  EXPECT_EQ(cost.EditInk(CInk(0, "M", 1, 1, false)), -1);
  EXPECT_EQ(cost.DelInk("M"), -1);
  EXPECT_EQ(cost.GetInk(nullptr, static_cast<tagINK_UNIT_COST_DATA_t*>(nullptr)), 4);
  // Starts from nonzero values, so the 0 read after the miss proves that GetInk cleared the
  // output.
  tagINK_UNIT_COST_DATA_t ink{99, 99};
  EXPECT_EQ(cost.GetInk("M", &ink), 6);
  EXPECT_EQ(ink.cost, 0);
  EXPECT_EQ(cost.GetInk("K", &ink), 0);
  EXPECT_EQ(ink.cost, 50000);
  CPaper ab, a;
  // "ab" + "c" and "a" + "bc" both give the key "abc", so the second paper is refused as a
  // duplicate although its ids and its price differ.
  ab.SetPaper("ab", "c", tagMEDIA_NAMES_t{}, 1, 1, 0, 1, 5, false);
  a.SetPaper("a", "bc", tagMEDIA_NAMES_t{}, 1, 1, 0, 1, 6, false);
  EXPECT_EQ(cost.AddPaper(ab), 0);
  EXPECT_EQ(cost.AddPaper(a), -1);  // the key is the plain join of both ids
  EXPECT_EQ(cost.GetPaper("a", nullptr, nullptr), 4);
}

TEST(UnitCostModel, LongPaperNameIsCutAndAMissingLanguageListsEmpty) {
  CUnitCost cost;
  const std::string longName(300, 'n');
  CPaper paper;
  paper.SetPaper("A4", "Plain", tagMEDIA_NAMES_t{}, 1, 1, 0, 1, 5, false);
  paper.SetPaperName(longName, 1041);
  cost.AddPaper(paper);
  // Must start as null or as an array from an earlier call, because GetPaperCostList frees
  // whatever it finds here before storing the new one.
  tagPRINTER_PAPER_t* papers = nullptr;
  ASSERT_EQ(cost.GetPaperCostList(1041, &papers), 1);
  // The 300 characters are cut to 255, which leaves room for the terminating null. The name was
  // set for 1041 only, so the listing for 1028 gets an empty name and still counts the paper.
  EXPECT_EQ(std::string(papers[0].paperName), longName.substr(0, 255));
  ASSERT_EQ(cost.GetPaperCostList(1028, &papers), 1);  // frees the array it is handed
  EXPECT_STREQ(papers[0].paperName, "");
  std::free(papers);
}

}  // namespace
}  // namespace zarvet::test
