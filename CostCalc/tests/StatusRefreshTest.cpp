// The status and capability refresh through the staged printer plug-ins against simulated
// printers: what is merged, what a failing printer keeps, and that a cancelled refresh changes
// nothing and leaves no temporary file behind.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CCommonUtility.h"
#include "CostCalcProgress.h"
#include "SimulatedPrinterTree.h"

namespace zarvet::test {
namespace {

// This order is the slot order of the name array that a capability query fills: index 0 is
// Japanese, index 1 English. Named() walks it to build its expected lists, so reordering it
// changes what the tests demand of the slots.
constexpr const char* kLanguages[10] = {"JP", "EN", "FR", "DE", "IT", "ES", "PT", "RU", "SC", "KO"};

// What the application can read of one printer's capabilities.
struct Snapshot {
  std::map<std::string, int64_t> inks;                        // colour -> tank size
  std::map<std::string, std::vector<std::string>> mediaTypes;  // id -> the ten names
  std::map<std::string, std::string> mediaSizes;               // id -> paper name (kind)
  std::vector<std::string> cutSizes, rollSizes;
  // No test expects 99, so a disclosure call that leaves its output alone shows up as a mismatch
  // instead of passing for 0, 1 or 2.
  unsigned disclosure = 99;
  // Memberwise equality lets a test take one snapshot before a refresh and require afterwards that
  // nothing moved, the order of the two size lists included.
  bool operator==(const Snapshot&) const = default;
};

// The list is an untyped block of fixed 256-byte slots, each holding a null-terminated name, so
// slot i starts at byte i * 256 and the third name at offset 512. The names are copied out, which
// lets the caller release the list straight afterwards.
std::vector<std::string> SizeNames(const tagCCVector_t& list) {
  std::vector<std::string> names;
  for (uint64_t i = 0; i < list.count; ++i) names.push_back(static_cast<const char*>(list.items) + i * 256);
  return names;
}

// Copies everything into strings of its own before the manager's buffers are released, so a
// snapshot stays valid across later refreshes. The checks are EXPECT because ASSERT works only in
// functions returning void; a failed query is reported and the reading goes on.
Snapshot Read(CCostCalcPrinter& manager, const char* id) {
  Snapshot s;
  tagPRINTER_CAPS_t caps{};
  int inks = 0, types = 0, sizes = 0;
  EXPECT_EQ(manager.GetPrinterCaps(id, &caps, &inks, &types, &sizes), 0) << id;
  // The maps are keyed by colour or id, so they show neither order nor repeats. The two size
  // vectors below are what reveals those.
  for (int i = 0; i < inks; ++i) s.inks[caps.inks[i].color] = caps.inks[i].tankSize;
  for (int i = 0; i < types; ++i) {
    tagMEDIA_NAMES_t names{};
    EXPECT_EQ(manager.GetCapsPaperTypeLangNameList(id, caps.mediaTypes[i].mediaTypeId, &names), 0);
    // The whole array is copied, empty slots included. A type without names therefore becomes ten
    // empty strings, not an empty vector.
    s.mediaTypes[caps.mediaTypes[i].mediaTypeId] = {std::begin(names.names), std::end(names.names)};
  }
  for (int i = 0; i < sizes; ++i) s.mediaSizes[caps.mediaSizes[i].mediaSizeId] = caps.mediaSizes[i].paperName;
  // The loops above read through pointers held in caps, so the release has to follow the last of
  // them.
  CCostCalcPrinter::ReleasePrinterCaps(&caps);
  tagCCVector_t list{};
  EXPECT_TRUE(manager.GetNormPaperSizeNameList(id, &list));
  s.cutSizes = SizeNames(list);
  // The same struct receives the roll sizes next, so the cut-size list has to be released before
  // it is filled again.
  CCostCalcPrinter::ReleaseSizeNameList(&list);
  EXPECT_TRUE(manager.GetRollPaperSizeNameList(id, &list));
  s.rollSizes = SizeNames(list);
  CCostCalcPrinter::ReleaseSizeNameList(&list);
  EXPECT_EQ(manager.GetPrinterDefaultFieldDisclosure(id, &s.disclosure), 0);
  return s;
}

// Named("gloss-") gives "gloss-JP", "gloss-EN" and so on to "gloss-KO", ten names in slot order.
std::vector<std::string> Named(const std::string& prefix) {
  std::vector<std::string> names;
  for (const char* language : kLanguages) names.push_back(prefix + language);
  return names;
}

// A media-name file with a name in every kept language and two that are not kept.
std::string MediaNameFile(const std::string& prefix) {
  std::string items;
  // TH and TC are the two languages missing from kLanguages. TH stands first and TC between RU and
  // SC, so a reader that filled the slots by position instead of by the language attribute would
  // put the Thai name in the Japanese slot and fail.
  for (const char* language : {"TH", "JP", "EN", "FR", "DE", "IT", "ES", "PT", "RU", "TC", "SC", "KO"})
    items += std::string("<medianame_item language=\"") + language + "\">" + prefix + language + "</medianame_item>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<medianame><format_version>1.00</format_version>" + items +
         "</medianame>";
}

// A media folder whose POP header lists `papers`; those with a prefix get a media-name file.
std::string MediaFolder(const std::vector<std::pair<std::string, std::string>>& papers) {
  const std::string folder = MakeDir("media");
  std::string list;
  for (const auto& [id, prefix] : papers) {
    list += "<zeph:papertype_info id=\"" + id + "\"><zeph:visible>ON</zeph:visible><zeph:checksum>1</zeph:checksum>"
            "</zeph:papertype_info>";
    // The list entry is already written at this point, so a paper with an empty prefix is
    // announced in the header but has no name file. PT002 of P1 is that case.
    if (prefix.empty()) continue;
    std::filesystem::create_directories(folder + "/" + id);
    EXPECT_TRUE(WriteFile(folder + "/" + id + "/media_name", MediaNameFile(prefix)));
  }
  EXPECT_TRUE(WriteFile(folder + "/pop_header.xml",
                        "<zeph:db_format_ver>2.10</zeph:db_format_ver><zeph:product_id>0408</zeph:product_id>"
                        "<zeph:max_medium_num>64</zeph:max_medium_num><zeph:pop-db-time>1700000000123"
                        "</zeph:pop-db-time><zeph:papertype_info_list>" + list + "</zeph:papertype_info_list>"));
  return folder;
}

// Colour and capacity are the two values the snapshots compare: Ink("Black", 350) is expected back
// as the pair {"Black", 350}.
SimInk Ink(const char* color, uint32_t capacity) { return {"T1", color, "I", "", capacity, 50, 1}; }

// Fixture with three simulated printers behind one manager. One index means the same printer in
// kIds, in kAddresses and in the list given to StartPrinters, so sim_->Update(2, ...) changes P3
// and StatusQueries(2) counts its queries. A printer added in the middle would shift the indexes
// used in the tests.
class StatusRefresh : public SimulatedPrinterTree {
 protected:
  static constexpr const char* kIds[3] = {"P1", "P2", "P3"};
  // Each printer has a loopback address of its own, which is how the simulator's count of queries
  // is told apart by printer.
  static constexpr const char* kAddresses[3] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};

  void SetUp() override {
    SimulatedPrinterTree::SetUp();
    // The cancel flag belongs to no manager and outlives a test. Left set by an earlier one, it
    // would make the first refresh here return -1.
    costcalcprogress::SetCanceled(false);
    // P1: four tanks, a paper type with names and one without, a size reported twice, disclosure off.
    SimPrinterConfig p1 = SimPrinter(kAddresses[0]);
    p1.media.folder = MediaFolder({{"PT001", "gloss-"}, {"PT002", ""}});
    p1.device.paperSizes = "A4,A3,A4";
    p1.device.rollWidths = "roll_610,roll_914";
    p1.joblogDefaultMode = "off";
    // P2: two inks of its own, no roll widths, no disclosure reported.
    SimPrinterConfig p2 = SimPrinter(kAddresses[1]);
    p2.device.inks = {Ink("Black", 350), Ink("Gray", 220)};
    p2.media.folder = MediaFolder({{"MT9", "matte-"}});
    p2.device.paperSizes = "B2";
    p2.device.rollWidths = "";
    p2.joblogDefaultMode = "";
    // P3: the simulator's built-in media answers, disclosure on.
    SimPrinterConfig p3 = SimPrinter(kAddresses[2]);
    StartPrinters({p1, p2, p3});
    manager_ = std::make_unique<CCostCalcPrinter>();
    ASSERT_EQ(manager_->GetLoadErrorIndex(), 0);
    for (size_t i = 0; i < 3; ++i) {
      const tagPRINTER_ADD_INFO_t info = SimPrinterInfo(kIds[i], kAddresses[i]);
      ASSERT_EQ(manager_->AddPrinter(&info), 0);
    }
  }
  void TearDown() override {
    // Cleared here as well, because an ASSERT can leave a test while the flag is still set.
    costcalcprogress::SetCanceled(false);
    // The manager is destroyed first, while the tree and the printers it was set up against still
    // exist.
    manager_.reset();
    SimulatedPrinterTree::TearDown();
  }

  // Temporary files of the refresh anywhere below the test's home or in the temporary folder.
  static std::vector<std::string> LeftTemporaryFiles() {
    namespace fs = std::filesystem;
    std::string temp;
    EXPECT_TRUE(CCommonUtility::GetTempFolderPath(&temp));
    // rfind from position 0 can match only at the start of the name, so the test below is for a
    // prefix. Should the temporary folder lie under the root, a file would be listed twice, which
    // does no harm because the tests compare with an empty list.
    std::vector<std::string> left;
    for (const std::string& root : {Root(), temp})
      for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().rfind("QuorixPG_", 0) == 0) left.push_back(entry.path());
    return left;
  }
  // The count runs on over the whole test, so after a first refresh it has to be compared with an
  // earlier reading, not with zero.
  size_t StatusQueries(size_t printer) const { return sim_->Count(kAddresses[printer], "print GetStatus"); }

  std::unique_ptr<CCostCalcPrinter> manager_;
};

TEST_F(StatusRefresh, MergesInksMediaTypesSizesAndDisclosureOfEveryPrinter) {
  ASSERT_EQ(manager_->GetPPSStatusInfo(), 0);
  const Snapshot p1 = Read(*manager_, "P1");
  // SetUp leaves the inks of P1 alone, so the four tanks of 700 are the simulator's defaults.
  EXPECT_EQ(p1.inks, (std::map<std::string, int64_t>{{"C", 700}, {"K", 700}, {"M", 700}, {"Y", 700}}));
  ASSERT_EQ(p1.mediaTypes.size(), 2u);
  EXPECT_EQ(p1.mediaTypes.at("PT001"), Named("gloss-")) << "JP, EN, FR, DE, IT, ES, PT, RU, SC, KO in their slots";
  EXPECT_EQ(p1.mediaTypes.at("PT002"), std::vector<std::string>(10)) << "no name file: ten empty names";
  EXPECT_EQ(p1.mediaSizes, (std::map<std::string, std::string>{
                               {"A3", "CutPaper"}, {"A4", "CutPaper"}, {"roll_610", "RollPaper"}, {"roll_914", "RollPaper"}}));
  // The printer reports "A4,A3,A4". Keeping the first occurrence gives A4, A3; sorting, or keeping
  // the last one, would give A3, A4. The map above cannot show the difference, since its keys are
  // unique and sorted.
  EXPECT_EQ(p1.cutSizes, (std::vector<std::string>{"A4", "A3"})) << "in order, a repeated size once";
  EXPECT_EQ(p1.rollSizes, (std::vector<std::string>{"roll_610", "roll_914"}));
  // The codes do not read like a flag: "off" is 1, on is 0 as P3 shows, and 2 stands for a printer
  // that reported nothing usable.
  EXPECT_EQ(p1.disclosure, 1u);

  const Snapshot p2 = Read(*manager_, "P2");
  EXPECT_EQ(p2.inks, (std::map<std::string, int64_t>{{"Black", 350}, {"Gray", 220}}));
  EXPECT_EQ(p2.mediaTypes.at("MT9"), Named("matte-"));
  EXPECT_EQ(p2.mediaSizes, (std::map<std::string, std::string>{{"B2", "CutPaper"}}));
  EXPECT_EQ(p2.cutSizes, std::vector<std::string>{"B2"});
  EXPECT_TRUE(p2.rollSizes.empty());
  EXPECT_EQ(p2.disclosure, 2u) << "not reported";

  const Snapshot p3 = Read(*manager_, "P3");
  EXPECT_EQ(p3.inks.size(), 4u);
  ASSERT_EQ(p3.mediaTypes.size(), 2u);
  EXPECT_EQ(p3.mediaTypes.at("PT001").at(1), "Plain Paper") << "the built-in name files, in English";
  EXPECT_EQ(p3.mediaTypes.at("PT002").at(1), "Glossy Photo Paper");
  EXPECT_EQ(p3.disclosure, 0u);
  EXPECT_EQ(LeftTemporaryFiles(), std::vector<std::string>{});
}

TEST_F(StatusRefresh, FailingPrinterGivesMinusTwoAndKeepsItsCapabilities) {
  ASSERT_EQ(manager_->GetPPSStatusInfo(), 0);
  const Snapshot before = Read(*manager_, "P3");
  sim_->Update(2, [](SimPrinterConfig& p) { p.dropConnection = true; });
  // P1 gets a new ink so that the test can tell a refresh that skips the failing printer from one
  // that gives up altogether.
  sim_->Update(0, [](SimPrinterConfig& p) { p.device.inks = {Ink("Cyan", 500)}; });
  // One failing printer makes the whole call return -2, even though the others were merged.
  EXPECT_EQ(manager_->GetPPSStatusInfo(), -2);
  EXPECT_EQ(Read(*manager_, "P3"), before);
  EXPECT_EQ(Read(*manager_, "P1").inks, (std::map<std::string, int64_t>{{"Cyan", 500}})) << "the others are refreshed";
  EXPECT_EQ(manager_->GetPPSStatusInfoWithPrinterId("P3"), -2);
  EXPECT_EQ(Read(*manager_, "P3"), before);

  // A printer that answers its status but not its disclosure is refreshed, with disclosure 2.
  sim_->Update(2, [](SimPrinterConfig& p) {
    p.dropConnection = false;
    // This is neither of the known modes, so the status answer is good while the disclosure is
    // not. The result is again -2, but this time the printer is merged and its disclosure goes
    // from 0 to 2: -2 alone does not mean that nothing changed.
    p.joblogDefaultMode = "sometimes";
  });
  EXPECT_EQ(manager_->GetPPSStatusInfoWithPrinterId("P3"), -2);
  EXPECT_EQ(Read(*manager_, "P3").disclosure, 2u);
  EXPECT_EQ(LeftTemporaryFiles(), std::vector<std::string>{});
}

TEST_F(StatusRefresh, CancelDuringTheThirdPrinterMergesNothing) {
  ASSERT_EQ(manager_->GetPPSStatusInfo(), 0);
  const Snapshot p1 = Read(*manager_, "P1"), p2 = Read(*manager_, "P2"), p3 = Read(*manager_, "P3");
  // All three printers get a different ink, so whichever of them was merged in spite of the cancel
  // would differ from its snapshot.
  for (size_t i = 0; i < 3; ++i) sim_->Update(i, [](SimPrinterConfig& p) { p.device.inks = {Ink("Cyan", 500)}; });
  // The delay holds back the answer of P3 long enough for the other thread to notice the query and
  // set the flag. Without it the refresh could finish first and return 0.
  sim_->Update(2, [](SimPrinterConfig& p) { p.delayMs = 300; });
  // Read before the thread starts, because the first refresh has already left queries of P3 in the
  // count.
  const size_t asked = StatusQueries(2);
  std::thread user([&] {
    while (StatusQueries(2) == asked) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    costcalcprogress::SetCanceled(true);
  });
  // The cancel covers the refresh as a whole: new inks of P1 and P2 must not appear either, even
  // if their answers had already come in.
  EXPECT_EQ(manager_->GetPPSStatusInfo(), -1);
  user.join();
  EXPECT_EQ(Read(*manager_, "P1"), p1);
  EXPECT_EQ(Read(*manager_, "P2"), p2);
  EXPECT_EQ(Read(*manager_, "P3"), p3);
  EXPECT_EQ(LeftTemporaryFiles(), std::vector<std::string>{});

  // The flag stays set until the caller clears it: the next refresh asks no printer.
  const size_t first = StatusQueries(0);
  EXPECT_EQ(manager_->GetPPSStatusInfo(), -1);
  EXPECT_EQ(manager_->GetPPSStatusInfoWithPrinterId("P1"), -1);
  EXPECT_EQ(StatusQueries(0), first);
  EXPECT_EQ(Read(*manager_, "P1"), p1);
  costcalcprogress::SetCanceled(false);
  sim_->Update(2, [](SimPrinterConfig& p) { p.delayMs = 0; });
  // The inks set before the cancel are still configured, so this run also shows that a cancelled
  // refresh does not hinder the next one.
  EXPECT_EQ(manager_->GetPPSStatusInfo(), 0);
  EXPECT_EQ(Read(*manager_, "P1").inks, (std::map<std::string, int64_t>{{"Cyan", 500}}));
}

TEST_F(StatusRefresh, NoTemporaryFolderGivesMinusNinetyNineAndChangesNothing) {
  namespace fs = std::filesystem;
  ASSERT_EQ(manager_->GetPPSStatusInfo(), 0);
  const Snapshot p1 = Read(*manager_, "P1");
  sim_->Update(0, [](SimPrinterConfig& p) { p.device.inks = {Ink("Cyan", 500)}; });
  std::string temp;
  ASSERT_TRUE(CCommonUtility::GetTempFolderPath(&temp));
  fs::remove_all(temp);
  // The link leads to a real directory, so the path still resolves. The refresh has to look at
  // what stands at the path itself to refuse it.
  fs::create_directory_symlink(MakeDir("elsewhere"), temp);  // a link there is not used
  EXPECT_EQ(manager_->GetPPSStatusInfo(), -99);
  EXPECT_EQ(Read(*manager_, "P1"), p1);
  // This removes the link and not the directory behind it. The next refresh then finds nothing at
  // the path and must still succeed.
  fs::remove(temp);
  EXPECT_EQ(manager_->GetPPSStatusInfo(), 0);
  EXPECT_EQ(Read(*manager_, "P1").inks, (std::map<std::string, int64_t>{{"Cyan", 500}}));
}

// The exports do not use manager_: it already holds three printers, yet P1 has to be added through
// AddPrinterIF and the list then counts one.
TEST_F(StatusRefresh, ExportsRefreshOneRegisteredPrinterAndListItsUsedAmounts) {
  EXPECT_EQ(GetPPSStatusInfoWithPrinterIdIF("unknown"), -3);
  EXPECT_EQ(GetPPSStatusInfoWithPrinterIdIF(nullptr), -3);
  const tagPRINTER_ADD_INFO_t info = SimPrinterInfo("P1", kAddresses[0]);
  ASSERT_EQ(AddPrinterIF(const_cast<tagPRINTER_ADD_INFO_t*>(&info)), 0);
  EXPECT_EQ(GetPPSStatusInfoWithPrinterIdIF("unknown"), -3);
  ASSERT_EQ(GetPPSStatusInfoWithPrinterIdIF("P1"), 0);
  EXPECT_EQ(StatusQueries(1), 0u) << "only the printer asked for";

  tagPRINTER_USED_t* media = nullptr;
  tagPRINTER_USED_t* inks = nullptr;
  // Starting at -1 keeps a count that was never written from passing for a real one, zero
  // included.
  int mediaCount = -1, inkCount = -1;
  ASSERT_EQ(GetPrinterTotalUsedIF(const_cast<char*>("P1"), &media, &inks, &mediaCount, &inkCount), 0);
  ASSERT_EQ(mediaCount, 2);
  ASSERT_EQ(inkCount, 4);
  EXPECT_STREQ(media[0].name, "gloss-JP") << "the name in the current language";
  EXPECT_STREQ(media[1].name, "");
  for (int i = 0; i < mediaCount; ++i) EXPECT_STREQ(media[i].value, "0");
  EXPECT_STREQ(inks[0].value, "0");
  // The two arrays belong to the caller, who gives them back with std::free.
  std::free(media);
  std::free(inks);
  // Both pointers still hold the freed blocks here, so the call must overwrite media with null
  // when there is nothing to list.
  ASSERT_EQ(GetPrinterTotalUsedIF(const_cast<char*>("unknown"), &media, &inks, &mediaCount, &inkCount), 0);
  EXPECT_EQ(mediaCount, 0);
  EXPECT_EQ(inkCount, 0);
  EXPECT_EQ(media, nullptr);
  EXPECT_EQ(PrinterList().count, 1) << "an unregistered id is not added";
  EXPECT_EQ(GetPrinterTotalUsedIF(const_cast<char*>("P1"), nullptr, &inks, &mediaCount, &inkCount), -1);
  EXPECT_EQ(GetPPSStatusInfoIF(), 0);
}

class RefreshWithoutPlugInFunctions : public PrinterTree {};

TEST_F(RefreshWithoutPlugInFunctions, MissingStatusFunctionIsAFailedPrinterNotACrash) {
  // The manager is built on the plain tree without the simulator, so the load succeeds and the
  // lack of functions shows only when a printer is refreshed.
  CCostCalcPrinter manager;  // the printer plug-ins export nothing
  ASSERT_EQ(manager.GetLoadErrorIndex(), 0);
  EXPECT_EQ(manager.GetPPSStatusInfo(), 0) << "no printer, nothing failed";
  const tagPRINTER_ADD_INFO_t info = Printer("P1", "P", "JP", true);
  ASSERT_EQ(manager.AddPrinter(&info), 0);
  EXPECT_EQ(manager.GetPPSStatusInfo(), -2);
  EXPECT_EQ(manager.GetPPSStatusInfoWithPrinterId("P1"), -2);
  unsigned disclosure = 9;
  ASSERT_EQ(manager.GetPrinterDefaultFieldDisclosure("P1", &disclosure), 0);
  // A printer that was never refreshed successfully has the same 2 as one that reports no
  // disclosure.
  EXPECT_EQ(disclosure, 2u);
}

}  // namespace
}  // namespace zarvet::test
