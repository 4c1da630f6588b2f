// The printer manager's plug-in loading and the capabilities of its printers.
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "CostCalcPrinter.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

// Fixes the byte layout at compile time: a field added or resized ahead of cycleAcquisition moves
// it off 4104 and stops the build.
static_assert(offsetof(tagPRINTER_ADD_INFO_t, cycleAcquisition) == 4104);
// Catches changes behind cycleAcquisition, which the offset alone cannot show; 4888 - 4104 leaves
// 784 bytes from that field to the end, padding included.
static_assert(sizeof(tagPRINTER_ADD_INFO_t) == 4888);

using PrinterManager = PrinterTree;

// Hides one plug-in per round and expects the load to stop there. The error index counts from 1,
// and 0 means success: with missing = 2 the index is 3, plug-ins 0 and 1 are loaded and 2 to 5 are
// not.
TEST_F(PrinterManager, LoadingStopsAtTheFirstMissingPlugIn) {
  for (int missing = 0; missing < 6; ++missing) {
    const std::string name = kPrinterPlugIns[missing];
    // The file is only renamed, so it can be put back at the end of the round. Without that, the
    // next round would still stop at the earlier plug-in.
    const std::string kept = PlugInFile(name) + ".kept";
    std::filesystem::rename(PlugInFile(name), kept);
    {
      // The inner scope destroys the manager before the release check below.
      CCostCalcPrinter manager;
      EXPECT_EQ(manager.GetLoadErrorIndex(), missing + 1) << name;
      for (int i = 0; i < 6; ++i) EXPECT_EQ(Loaded(kPrinterPlugIns[i]), i < missing) << name << " " << i;
      // Settings stay zero after any failed load, even in the last round, where five of the six
      // plug-ins did load.
      EXPECT_EQ(manager.RetrySettings().checkInterval, 0) << name;
      EXPECT_EQ(manager.RetrySettings().usbRetryCount, 0) << name;
    }
    // A library left loaded here would also spoil the next round, which expects the plug-ins from
    // the missing one onwards to be absent.
    for (const char* each : kPrinterPlugIns) EXPECT_FALSE(Loaded(each)) << "released: " << each;
    std::filesystem::rename(kept, PlugInFile(name));
  }
  CCostCalcPrinter manager;
  EXPECT_EQ(manager.GetLoadErrorIndex(), 0);
  for (const char* each : kPrinterPlugIns) EXPECT_TRUE(Loaded(each)) << each;
  // These non-zero values show that the zeros above come from the failed load and not from
  // settings that are zero anyway.
  const PrinterRetrySettings& r = manager.RetrySettings();
  EXPECT_EQ(r.usbRetryCount, 3);
  EXPECT_EQ(r.usbRetryInterval, 1000);
  EXPECT_EQ(r.netRetryCount, 3);
  EXPECT_EQ(r.netRetryInterval, 1000);
  EXPECT_EQ(r.checkInterval, 600);
  EXPECT_EQ(r.cancelInterval, 500);
  EXPECT_EQ(r.searchTimeOut, 5000);
  EXPECT_EQ(r.searchTtl, 4);
  EXPECT_EQ(manager.GetNowLangId(), 1041);
  EXPECT_FALSE(Loaded("molvinadmutil"));  // loaded by the first usage call only
}

// The names of the bound functions that stayed empty.
std::set<std::string> Unbound(const PrinterPlugInFunctions& f) {
  // Casting to const void* lets functions of different signatures share one table. A function
  // added to PrinterPlugInFunctions needs a row here, or its binding goes unchecked.
  const std::pair<const char*, const void*> all[] = {
      {"rizaJoblogTestAuthentication", reinterpret_cast<const void*>(f.testAuthentication)},
      {"rizaJoblogGetDefaultFieldDisclosure", reinterpret_cast<const void*>(f.getDefaultFieldDisclosure)},
      {"PDSearchPrinter", reinterpret_cast<const void*>(f.searchPrinter)},
      {"PDGetMacAddress", reinterpret_cast<const void*>(f.getMacAddress)},
      {"PDReleaseMacAddress", reinterpret_cast<const void*>(f.releaseMacAddress)},
      {"PDQuerySupportService", reinterpret_cast<const void*>(f.querySupportService)},
      {"PDReleaseSupportService", reinterpret_cast<const void*>(f.releaseSupportService)},
      {"PDGetDeviceId", reinterpret_cast<const void*>(f.getDeviceId)},
      {"PPGetStatusInfo", reinterpret_cast<const void*>(f.getStatusInfo)},
      {"PPReleaseStatusInfo", reinterpret_cast<const void*>(f.releaseStatusInfo)},
      {"PPGetCapabilityInfo", reinterpret_cast<const void*>(f.getCapabilityInfo)},
      {"PPReleaseCapabilityInfo", reinterpret_cast<const void*>(f.releaseCapabilityInfo)},
      {"ReceivePopHeader", reinterpret_cast<const void*>(f.receivePopHeader)},
      {"ReadPopHeaderFile", reinterpret_cast<const void*>(f.readPopHeaderFile)},
      {"ReceiveHMNFile", reinterpret_cast<const void*>(f.receiveHmnFile)},
      {"ReadHmnFile", reinterpret_cast<const void*>(f.readHmnFile)},
      {"ReleaseHmnData", reinterpret_cast<const void*>(f.releaseHmnData)},
      {"ReleasePopHeaderData", reinterpret_cast<const void*>(f.releasePopHeaderData)},
      {"PCGetStatusInfo", reinterpret_cast<const void*>(f.pcGetStatusInfo)},
      {"PCReleaseStatusInfo", reinterpret_cast<const void*>(f.pcReleaseStatusInfo)},
      {"IptGetTrackingName", reinterpret_cast<const void*>(f.iptGetTrackingName)},
      {"IptInitialize", reinterpret_cast<const void*>(f.iptInitialize)},
      {"IptTerminate", reinterpret_cast<const void*>(f.iptTerminate)},
      {"IptTrack", reinterpret_cast<const void*>(f.iptTrack)},
  };
  // A set makes the comparison independent of table order, and a mismatch prints the names
  // concerned.
  std::set<std::string> unbound;
  for (const auto& [name, fn] : all)
    if (!fn) unbound.insert(name);
  return unbound;
}

// Empty in each case below, even in "every function", which still loads with index 0 and can
// search: the manager treats these four as optional.
const std::set<std::string> kTracker = {"IptGetTrackingName", "IptInitialize", "IptTerminate", "IptTrack"};

// Takes the first set by value, so the shared kTracker is not changed by the insert.
std::set<std::string> With(std::set<std::string> names, const std::set<std::string>& more) {
  names.insert(more.begin(), more.end());
  return names;
}

// The seven are the five device functions and the two job log functions: CheckDllMethodPointer
// turns false when either group is gone. Each group is dropped as a whole, so the cases do not
// tell which single function decides.
TEST_F(PrinterManager, BindsWhatThePlugInsExportAndTheSearchNeedsItsSeven) {
  struct Case {
    const char* what;
    // Lists only the deviations; a plug-in not named here gets the module with the full set of
    // functions.
    std::vector<std::pair<const char*, const char*>> plugIns;  // plug-in -> stand-in module
    std::set<std::string> unbound;
    bool searchable;
  };
  const std::set<std::string> kDeviceFunctions = {"PDGetMacAddress", "PDReleaseMacAddress", "PDQuerySupportService",
                                                  "PDReleaseSupportService", "PDGetDeviceId"};
  // The counter case loses PCGetStatusInfo but keeps PCReleaseStatusInfo, so functions are bound
  // one by one and not per plug-in. The last case stays searchable because CheckDllMethodPointer
  // does not look at PDSearchPrinter.
  const Case cases[] = {
      {"every function", {}, kTracker, true},
      {"counter without its status query",
       {{"molvinCounter", "standincounterrelease"}},
       With(kTracker, {"PCGetStatusInfo"}),
       true},
      {"device without functions", {{"molvinDevice", "standinprinter"}}, With(kTracker, kDeviceFunctions), false},
      {"job log without functions",
       {{"molvinJoblog", "standinprinter"}},
       With(kTracker, {"rizaJoblogTestAuthentication", "rizaJoblogGetDefaultFieldDisclosure"}),
       false},
      {"discovery without its search", {{"molvinPDiscovery", "standinprinter"}}, With(kTracker, {"PDSearchPrinter"}),
       true},
  };
  for (const Case& c : cases) {
    // Replacements from the previous case stay in the tree, so all plug-ins are reset first and
    // the deviations applied afterwards.
    for (const char* name : kPrinterPlugIns) UseStandIn(name, "standinfunctions");
    for (const auto& [name, module] : c.plugIns) UseStandIn(name, module);
    CCostCalcPrinter manager;
    // A function that is not exported is no load error; the index reports only plug-ins that could
    // not be loaded.
    EXPECT_EQ(manager.GetLoadErrorIndex(), 0) << c.what;
    EXPECT_EQ(Unbound(manager.PlugInFunctions()), c.unbound) << c.what;
    EXPECT_EQ(manager.CheckDllMethodPointer(), c.searchable) << c.what;
  }
}

// Index 4 means three plug-ins loaded before the missing one. Their functions stay empty as well,
// so binding starts only once the whole set is loaded.
TEST_F(PrinterManager, PartlyLoadedManagerBindsNothing) {
  for (const char* name : kPrinterPlugIns) UseStandIn(name, "standinfunctions");
  std::filesystem::remove(PlugInFile("molvinPrint"));
  CCostCalcPrinter manager;
  EXPECT_EQ(manager.GetLoadErrorIndex(), 4);
  // 24 is the number of rows in Unbound and has to follow when a row is added there.
  EXPECT_EQ(Unbound(manager.PlugInFunctions()).size(), 24u);
  EXPECT_FALSE(manager.CheckDllMethodPointer());
}

// Hands the base fixture the plug-in to leave out. Discovery comes first in the load order, so
// none of the others is loaded either.
class WithoutDiscovery : public PrinterTree {
 protected:
  WithoutDiscovery() : PrinterTree({"molvinPDiscovery"}) {}
};

// Registration does not depend on the plug-ins: Add still gives 0, and the new record carries
// zeros like the retry settings after a failed load.
TEST_F(WithoutDiscovery, PrinterRegisteredMeanwhileGetsNoIntervalOrRetries) {
  EXPECT_EQ(GetLoadErrorIndexIF(), 1);
  for (const char* each : kPrinterPlugIns) EXPECT_FALSE(Loaded(each)) << each;
  ASSERT_EQ(Add("A"), 0);
  PrinterList list;
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.infos[0].interval, 0);
  EXPECT_EQ(list.infos[0].usbRetryCount + list.infos[0].netRetryCount, 0);
  EXPECT_EQ(list.infos[0].netInterval + list.infos[0].usbRetryInterval, 0);
}

// Puts the slot number into the text, so a test can read off which language slot was used:
// "plain-9" came from slot 9.
tagMEDIA_NAMES_t TenNames(const char* stem) {
  tagMEDIA_NAMES_t names{};
  for (int slot = 0; slot < 10; ++slot) std::snprintf(names.names[slot], 256, "%s-%d", stem, slot);
  return names;
}

class PrinterCapabilities : public PrinterTree {
 protected:
  void SetUp() override {
    PrinterTree::SetUp();
    ASSERT_EQ(Add("A"), 0);
    // ManagedPrinter gives null for an unregistered name, so Add has to succeed first; the ASSERT
    // above ends the set-up otherwise.
    CPrinterData* p = GetCostCalcPrinterInstance()->ManagedPrinter("A");
    // K goes in before C on purpose: the lists come back sorted, so C is expected at index 0.
    p->AddInkCaps("K", 700);
    p->AddInkCaps("C", 350);
    p->AddPaperCapsMediaType("Plain", TenNames("plain"));
    // The empty id sorts ahead of "Plain", which therefore sits at index 1. It is listed among the
    // capabilities but not in the paper name information.
    p->AddPaperCapsMediaType("", TenNames("unnamed"));
    p->AddPaperCapsMediaSize("A4", "CutPaper");
    p->AddPaperCapsMediaSize("R36", "RollPaper");
    // Inserted twice to check that a name is kept once.
    p->InsertRollPaperSizeNameList("R36");
    p->InsertRollPaperSizeNameList("R36");
    // 256 characters leave no room for the terminator in a 256-byte slot.
    p->InsertRollPaperSizeNameList(std::string(256, 'r'));
  }
};

// Ties the query to its release. The release also runs after a failed query, so it has to accept a
// structure whose pointers are still null. Counts start at -1, which tells an untouched count from
// an empty list.
struct Caps {
  explicit Caps(const char* id) { rc = GetPrinterCapsIF(id, &caps, &inks, &types, &sizes); }
  ~Caps() { ReleasePrinterCapsIF(&caps); }
  tagPRINTER_CAPS_t caps{};
  int inks = -1, types = -1, sizes = -1, rc = 0;
};

TEST_F(PrinterCapabilities, ListsInTheCurrentLanguage) {
  Caps all("A");
  ASSERT_EQ(all.rc, 0);
  ASSERT_EQ(all.inks, 2);
  EXPECT_STREQ(all.caps.inks[0].color, "C");
  EXPECT_EQ(all.caps.inks[1].tankSize, 700);
  ASSERT_EQ(all.types, 2);
  EXPECT_STREQ(all.caps.mediaTypes[1].mediaTypeId, "Plain");
  EXPECT_STREQ(all.caps.mediaTypes[1].paperName, "plain-0");
  ASSERT_EQ(all.sizes, 2);
  EXPECT_STREQ(all.caps.mediaSizes[1].mediaSizeId, "R36");
  EXPECT_STREQ(all.caps.mediaSizes[1].paperName, "RollPaper");
  // A colour the printer never reported gets a tank size of 100.
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("A")->Caps().GetTankSize("Y"), 100);

  // Language 1042 reads slot 9, while the names checked above came from slot 0.
  SetNowLangIdIF(1042);
  Caps korean("A");
  EXPECT_STREQ(korean.caps.mediaTypes[1].paperName, "plain-9");
  // 1028 has no slot: the entries are still listed, but with empty names instead of those of
  // another language.
  SetNowLangIdIF(1028);
  Caps other("A");
  for (int i = 0; i < other.types; ++i) EXPECT_STREQ(other.caps.mediaTypes[i].paperName, "") << i;
  for (int i = 0; i < other.sizes; ++i) EXPECT_STREQ(other.caps.mediaSizes[i].paperName, "") << i;
}

TEST_F(PrinterCapabilities, UnregisteredPrinterGivesMinusOneAndIsNotAdded) {
  Caps none("nope");
  EXPECT_EQ(none.rc, -1);
  EXPECT_EQ(none.caps.inks, nullptr);
  tagPRINTER_CAPS_t caps{};
  int count = 0;
  // A registered printer fails too when one of the count pointers is null.
  EXPECT_EQ(GetPrinterCapsIF("A", &caps, &count, nullptr, &count), -1);
  tagMEDIA_NAMES_t names{};
  EXPECT_EQ(GetCapsPaperTypeLangNameListIF("nope", "Plain", &names), -1);
  unsigned disclosure = 0;
  EXPECT_EQ(GetPrinterDefaultFieldDisclosureIF("nope", &disclosure), -1);
  EXPECT_EQ(GetPrinterDefaultFieldDisclosureIF("", &disclosure), -1);
  // Filled with a bogus pointer and count to show that the call resets its output. An unknown
  // printer counts as success with an empty list; a null output gives false.
  tagCCVector_t sizes{reinterpret_cast<void*>(1), 5};
  EXPECT_TRUE(GetRollPaperSizeNameListIF("nope", &sizes));
  EXPECT_EQ(sizes.items, nullptr);
  EXPECT_EQ(sizes.count, 0u);
  EXPECT_FALSE(GetNormPaperSizeNameListIF("A", nullptr));
  // Still only "A": none of the lookups above registered "nope".
  PrinterList list;
  EXPECT_EQ(list.count, 1);
  CAPS_MEDIATYPE_PAPER_NAME_LIST names_list{};
  // Paper name information is collected by successful capability queries, and there has been none
  // yet.
  EXPECT_TRUE(GetCapsMediaTypePaperNameListIF(&names_list));
  EXPECT_EQ(names_list.count, 0);
  EXPECT_EQ(names_list.entries, nullptr);
}

// Each capability query stores the paper names as a side effect. The second query for "A" replaces
// the entry of the first, so the name is that of language 1033, from slot 1.
TEST_F(PrinterCapabilities, PaperNameInformationHoldsOneEntryPerPrinter) {
  { Caps first("A"); }
  SetNowLangIdIF(1033);
  { Caps second("A"); }
  CAPS_MEDIATYPE_PAPER_NAME_LIST list{};
  ASSERT_TRUE(GetCapsMediaTypePaperNameListIF(&list));
  ASSERT_EQ(list.count, 1);
  // Despite its name, mediaTypeName holds the printer's name here.
  EXPECT_STREQ(list.entries[0].mediaTypeName, "A");
  ASSERT_EQ(list.entries[0].pairCount, 1);  // the media type without an id is left out
  // A pair takes two neighbouring strings, the media type id and then its name.
  EXPECT_STREQ(list.entries[0].pairs[0], "Plain");
  EXPECT_STREQ(list.entries[0].pairs[1], "plain-1");
  ReleaseCapsMediaTypePaperNameListIF(&list);
  EXPECT_EQ(list.count, 0);
  // Releasing resets the caller's list; clearing drops the stored information, after which the
  // query still succeeds with count 0.
  ClearCapsMediaTypePaperNameInfoIF();
  ASSERT_TRUE(GetCapsMediaTypePaperNameListIF(&list));
  EXPECT_EQ(list.count, 0);
}

// Returns all ten names whatever the current language; an unknown or null media type gives -1.
TEST_F(PrinterCapabilities, MediaTypeNamesComeInLanguageSlotOrder) {
  tagMEDIA_NAMES_t names{};
  ASSERT_EQ(GetCapsPaperTypeLangNameListIF("A", "Plain", &names), 0);
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(std::string(names.names[slot]), "plain-" + std::to_string(slot));
  EXPECT_EQ(GetCapsPaperTypeLangNameListIF("A", "Gloss", &names), -1);
  EXPECT_EQ(GetCapsPaperTypeLangNameListIF("A", nullptr, &names), -1);
}

TEST_F(PrinterCapabilities, SizeNamesAreListedOnceAndLongOnesEmpty) {
  tagCCVector_t sizes{};
  ASSERT_TRUE(GetRollPaperSizeNameListIF("A", &sizes));
  // Three inserts give two slots: the repeated name is merged, and the overlong one keeps its slot
  // as an empty string instead of being cut.
  ASSERT_EQ(sizes.count, 2u);
  const auto* slots = static_cast<const char(*)[256]>(sizes.items);
  EXPECT_STREQ(slots[0], "R36");
  EXPECT_STREQ(slots[1], "");
  ReleaseRollPaperSizeNameListIF(&sizes);
  ASSERT_TRUE(GetNormPaperSizeNameListIF("A", &sizes));
  // The A4 entry added as a media size does not show up here, so this list is kept apart from the
  // media sizes.
  EXPECT_EQ(sizes.count, 0u);
  EXPECT_EQ(sizes.items, nullptr);
  ReleaseNormPaperSizeNameListIF(nullptr);
}

// Names for an unreported colour or an unknown printer are dropped without adding either: two inks
// remain and "nope" stays unregistered.
TEST_F(PrinterCapabilities, InkNameIsSetOnlyForAReportedColour) {
  CCostCalcPrinter* manager = GetCostCalcPrinterInstance();
  manager->SetCapsInkName("A", "K", "Photo Black");
  manager->SetCapsInkName("A", "Y", "Yellow");
  manager->SetCapsInkName("nope", "K", "Ghost");
  Caps caps("A");
  ASSERT_EQ(caps.inks, 2);
  EXPECT_STREQ(caps.caps.inks[1].inkName, "Photo Black");
  EXPECT_STREQ(caps.caps.inks[0].inkName, "");
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter("nope"), nullptr);
}

}  // namespace
}  // namespace zarvet::test
