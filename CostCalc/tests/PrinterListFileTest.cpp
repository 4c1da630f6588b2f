// The printer-list file: the full import with capability and unit-cost files, the reload, the
// export to the shared and to a user's file, the comparison, and the import list the user picks
// printers from.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ChildProcess.h"
#include "LogRecorder.h"
#include "CommonXmlPxd.h"
#include "CostCalcPrinter.h"
#include "JobCostData.h"
#include "PrinterCostData.h"
#include "PrinterListLock.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// Writes list, capability and cost files into a test tree and runs them through the core.
// PrinterImportIF reads the shared list and the files named after its printers into the managed
// list, and PrinterExportIF writes that list back or to a user's file; PrinterImportUserIF fills a
// separate import list instead. Names from the capability and cost files find a place only if
// AskForLanguages ran before the import. Exported files are checked by reading them back with the
// core's own reader.
constexpr const char* kPassword = "c3RvcmVkLXB3";  // a stored form, never seen in a log

// One printer of a list file; the defaults make a registered network printer.
struct Entry {
  // Serves as the printer's id in the core and, without its colons, as the name of its capability
  // and cost files.
  std::string mac;
  // Goes into the XML as it stands, so it must hold whole name elements; this lets one printer
  // carry several languages or none.
  std::string names = "<name lang=\"JP\">Name-ja</name>";
  std::string model = "Model-File";
  std::string serial = "SN-FILE";
  std::string portType = "ipv4";
  std::string port = "PRN-HOST";
  std::string services = "joblog,media";
  std::string regist = "1";
};

// Values are inserted unescaped, so an entry must not contain markup characters except in names.
// Location 7, nic index 3, cycle time 600 and the password are the same for all printers, which
// lets tests compare against fixed numbers.
std::string ListXml(const std::vector<Entry>& entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mngprinter version=\"1.0\"><printer_list>";
  for (const Entry& e : entries)
    xml += "<printer>" + e.names + "<model_name>" + e.model + "</model_name><serial_number>" + e.serial +
           "</serial_number><mac_address>" + e.mac + "</mac_address><port type=\"" + e.portType +
           "\" location_id=\"7\" nic_index=\"3\">" + e.port + "</port><support_zeph_service>" + e.services +
           "</support_zeph_service><friendly_name>Friend</friendly_name><auth_info>" + kPassword +
           "</auth_info><additional_info>Info</additional_info><cycle_time>600</cycle_time>"
           "<cycle_acquisition>1</cycle_acquisition><regist_printer>" + e.regist + "</regist_printer></printer>";
  return xml + "</printer_list></mngprinter>\n";
}

// Takes a copy and strips the colons, so 00:00:00:00:00:0A becomes 00000000000A.
std::string FileName(std::string id) {
  std::erase(id, ':');
  return id;
}

// The stand-in usage plug-in reports Japanese (1041, "JP") and Korean (1042, "KO"); the logs go to
// the recording logger.
class PrinterListFile : public PrinterTree {
 protected:
  PrinterListFile() : PrinterTree({}, UsagePlugIn::kStandIn, TreeLogger::kRecording) {}

  void SetUp() override {
    PrinterTree::SetUp();
    sharedList_ = DataFolder(MANAGEMENT_DATA_TYPE_4) + "/mng_printer.list";
    capsFolder_ = DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps/";
    costFolder_ = DataFolder(MANAGEMENT_DATA_TYPE_3) + "/Cost/";
    fs::create_directories(capsFolder_);
    fs::create_directories(costFolder_);
    // Only the folder is made. The file must not exist yet, as a test checks that an export with
    // nothing to write leaves it absent.
    userFile_ = MakeDir("user") + "/x.list";
  }

  // Called for its effect on the core, which afterwards knows the slot of each supported language.
  // The returned entries belong to the caller and are released with free.
  static void AskForLanguages() {
    tagCCMap_t codes{};
    ASSERT_EQ(AdmUtil_GetSupportedLanguagesIF(&codes, nullptr, nullptr), 0);
    std::free(codes.entries);
  }
  void WriteCaps(const std::string& id, const std::string& disclosure) const {
    ASSERT_TRUE(WriteFile(capsFolder_ + FileName(id),
                          "<printercaps version=\"1.0\"><InkList>"
                          "<Ink><InkID>K</InkID><InkColor>Black</InkColor><InkTank/></Ink>"
                          "<Ink><InkID>C</InkID><InkColor>Cyan</InkColor><InkTank>700</InkTank></Ink></InkList>"
                          "<MediaTypeList><MediaType><MediaTypeID>1</MediaTypeID>"
                          "<MediaTypeName lang=\"JP\">Futsu</MediaTypeName>"
                          "<MediaTypeName lang=\"EN\">Plain</MediaTypeName>"
                          "<MediaTypeName lang=\"KO\">Botong</MediaTypeName></MediaType></MediaTypeList>"
                          "<MediaSizeList><MediaSize><MediaSizeID>A4</MediaSizeID><MediaSizeName/></MediaSize>"
                          "<MediaSize><MediaSizeID>R1</MediaSizeID><MediaSizeName>RollPaper</MediaSizeName>"
                          "</MediaSize></MediaSizeList><DispUnknownJoblog>" +
                              disclosure + "</DispUnknownJoblog></printercaps>"));
  }
  static std::string Extra(const std::string& names, const std::string& cost) {
    return "<Extra><ExtraID>1</ExtraID>" + names + "<ExtraCost>" + cost + "</ExtraCost><ExtraCalc>1</ExtraCalc></Extra>";
  }
  // The ink's rsv value of 700 comes back from the import as its tank size. The extra items can be
  // replaced, so a test can repeat a name or leave its language unknown.
  void WriteCosts(const std::string& id,
                  const std::string& extras = Extra("<ExtraName lang=\"JP\">Setup-ja</ExtraName>"
                                                    "<ExtraName lang=\"EN\">Setup</ExtraName>",
                                                    "1000")) const {
    ASSERT_TRUE(WriteFile(costFolder_ + FileName(id),
                          "<mngprinter><InkList><Ink><InkID>K</InkID><InkCost>50000</InkCost><rsv>700</rsv></Ink>"
                          "</InkList><MediaList><Media><MediaTypeID>Plain</MediaTypeID><MediaSizeID>A4</MediaSizeID>"
                          "<MediaSizeW>210000</MediaSizeW><MediaSizeL>297000</MediaSizeL><MediaNum>2</MediaNum>"
                          "<MediaCost>120</MediaCost><rsv/></Media></MediaList><ExtraList>"
                          "<ExtraHiddenNumber>4</ExtraHiddenNumber>" +
                              extras + "</ExtraList></mngprinter>"));
  }
  // The printers of a list file as the core's reader sees them.
  std::vector<CCommonPrinterInfo> Read(const std::string& path) const {
    CCommonXmlPxd accessor;
    EXPECT_TRUE(GetCostCalcPrinterInstance()->InitXmlpxd(&accessor));
    CCommonPrinterInfo* head = nullptr;
    EXPECT_TRUE(accessor.GetPrinterList(path, &head)) << path;
    std::vector<CCommonPrinterInfo> printers;
    while (head) {
      // The reader hands over a linked list that the caller must delete, so the next link is taken
      // before the current node goes.
      CCommonPrinterInfo* next = head->GetNextPrinterInfo();
      printers.push_back(*head);
      delete head;
      head = next;
    }
    return printers;
  }
  // Turns a getter that writes through a pointer into one that returns its value, so a check fits
  // into one expression.
  static std::string Field(const CCommonPrinterInfo& p, void (CCommonPrinterInfo::*get)(std::string*) const) {
    std::string value;
    (p.*get)(&value);
    return value;
  }

  std::string sharedList_, capsFolder_, costFolder_, userFile_;
};

const std::string kA = "00:00:00:00:00:0A";
const std::string kB = "00:00:00:00:00:0B";

TEST_F(PrinterListFile, ImportTakesCapabilitiesCostsAndNamesAndKeepsOtherPrinters) {
  // Recording starts before the import so that the log check at the end covers all of it.
  LogRecorder logs;
  AskForLanguages();
  // This printer is not in the file. The import must add to the managed list, not replace it.
  ASSERT_EQ(Add("K:EEP", "Kept"), 0);
  // A has three names and gets both extra files. B has only an English name, is unregistered and
  // gets neither file, so it shows the fallbacks: the model name as its name and empty cost lists.
  ASSERT_TRUE(WriteFile(sharedList_,
                        ListXml({{.mac = kA,
                                  .names = "<name lang=\"EN\">Alpha</name><name lang=\"JP\">Alpha-ja</name>"
                                           "<name lang=\"KO\">Alpha-ko</name>"},
                                 {.mac = kB, .names = "<name lang=\"EN\">Beta</name>", .regist = "0"}})));
  WriteCaps(kA, "-1");
  WriteCosts(kA);
  ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);

  const CPrinterData* a = GetCostCalcPrinterInstance()->ManagedPrinter(kA);
  const CPrinterData* b = GetCostCalcPrinterInstance()->ManagedPrinter(kB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(GetCostCalcPrinterInstance()->ManagedPrinter("K:EEP"), nullptr);
  EXPECT_EQ(a->GetName(), "Alpha-ja");
  EXPECT_EQ(b->GetName(), "Model-File");  // no name in the language
  ASSERT_EQ(a->GetPrinterNameDataCount(), 3u);
  std::string language, name;
  a->GetPrinterNameData(2, language, name);
  EXPECT_EQ(language + "=" + name, "KO=Alpha-ko");
  EXPECT_EQ(a->GetPassword(), kPassword);
  EXPECT_TRUE(a->GetRegister());
  EXPECT_FALSE(b->GetRegister());
  EXPECT_TRUE(a->GetPrinterSupport());
  EXPECT_EQ(a->GetUSBretryCount(), 3);  // the manager's retry settings

  // Capabilities: an empty tank is 100, names go to their languages' slots.
  EXPECT_EQ(a->Caps().GetInkName("K"), "Black");
  EXPECT_EQ(a->Caps().GetTankSize("K"), 100);
  EXPECT_EQ(a->Caps().GetTankSize("C"), 700);
  tagMEDIA_NAMES_t names{};
  ASSERT_EQ(GetCapsPaperTypeLangNameListIF(kA.c_str(), "1", &names), 0);
  // Slot 0 is Japanese and slot 9 Korean. A name in an unsupported language is dropped, not moved
  // to another slot.
  EXPECT_STREQ(names.names[0], "Futsu");
  EXPECT_STREQ(names.names[1], "");  // English is not a supported language here
  EXPECT_STREQ(names.names[9], "Botong");
  tagPRINTER_CAPS_t caps{};
  int inks = 0, types = 0, sizes = 0;
  ASSERT_EQ(GetPrinterCapsIF(kA.c_str(), &caps, &inks, &types, &sizes), 0);
  ASSERT_EQ(sizes, 2);
  EXPECT_STREQ(caps.mediaSizes[0].paperName, "A4");  // the id stands in for an empty name
  EXPECT_STREQ(caps.mediaSizes[1].paperName, "RollPaper");
  ReleasePrinterCapsIF(&caps);

  // Unit costs, fixed as read.
  tagINK_UNIT_COST_DATA_t ink{};
  ASSERT_EQ(GetInkCostUnitIF(kA.c_str(), "K", &ink), 0);
  EXPECT_EQ(ink.cost, 50000);
  EXPECT_EQ(ink.tankSize, 700);
  tagPAPER_UNIT_COST_DATA_t paper{};
  ASSERT_EQ(GetPaperCostUnitIF(kA.c_str(), "A4", "Plain", &paper), 0);
  EXPECT_EQ(paper.width, 210000);
  EXPECT_EQ(paper.needNumber, 2);
  EXPECT_EQ(paper.cost, 120);
  tagETC_UNIT_COST_DATA_t etc{};
  tagMEDIA_NAMES_t etcNames{};
  // The extra item is found by its Japanese name, which has a slot only because the languages were
  // asked for before the import.
  ASSERT_EQ(GetEtcCostUnitIF(kA.c_str(), "Setup-ja", &etc, &etcNames), 0);
  EXPECT_EQ(etc.cost, 1000);
  EXPECT_STREQ(etc.addUp, "1");
  EXPECT_EQ(a->GetUnitCost().GetExHideNum(), 4);
  EXPECT_EQ(b->GetUnitCost().GetInkList().size(), 0u);  // no files: empty lists

  EXPECT_FALSE(logs.Records().empty());  // the missing files of B were logged
  // Both printers carry the password in the file. The check above shows that records did arrive,
  // so its absence here means something.
  EXPECT_FALSE(logs.Contains(kPassword));

}

TEST_F(PrinterListFile, CostFileItemsOfOneNameArePricedOnceAndNamelessOnesAllCount) {
  const std::string setup = "<ExtraName lang=\"JP\">Setup-ja</ExtraName>";
  // Once names have slots, a repeated name replaces the cost where that name first stood: 1000,
  // 200, 1500 becomes 1500, 200. Without slots the items stay apart and both are charged, 1000 +
  // 1500 = 2500.
  struct Case {
    const char* what;
    bool languagesKnown;
    std::string extras;
    std::vector<int64_t> costs;  // of the listed items, in order
  } cases[] = {
      // Before the language query no name has a slot, so the items cannot be told apart; first, as the
      // languages once asked stay known.
      {"names not known yet", false, Extra(setup, "1000") + Extra(setup, "1500"), {1000, 1500}},
      {"a name twice", true, Extra(setup, "1000") + Extra(setup, "1500"), {1500}},
      {"a name twice around another", true,
       Extra(setup, "1000") + Extra("<ExtraName lang=\"JP\">Other</ExtraName>", "200") + Extra(setup, "1500"),
       {1500, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.languagesKnown) AskForLanguages();
    ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA}})));
    WriteCosts(kA, c.extras);
    ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
    tagUNIT_COST_t cost{};
    int inks = 0, papers = 0, others = 0;
    ASSERT_EQ(GetPrinterCostIF(kA.c_str(), &cost, &inks, &papers, &others), 0);
    std::vector<int64_t> listed;
    for (int i = 0; i < others; ++i) listed.push_back(cost.etcs[i].cost);
    EXPECT_EQ(listed, c.costs);
    tagPRINTER_INFO_t printer{};
    std::strcpy(printer.printerId, kA.c_str());
    CPrinterCostData book;
    book.SetPrinter(printer, cost, tagPRINTER_CAPS_t{}, inks, papers, others, 0, 0, 0, 1041);
    // Released before the sum is taken, so the calculation below must not depend on the buffers of
    // the listing.
    ReleasePrinterCostIF(&cost);
    int64_t sum = 0;
    for (int64_t each : c.costs) sum += each;
    // The expected sums are 2500, 1500 and 1700. A name counted twice would give 2500 in the
    // second case as well.
    EXPECT_EQ(CJobCostData::CalcOtherCostSum(&book), sum) << "every job is charged each item once";
  }
}

TEST_F(PrinterListFile, OnlyDecimalDigitsSetTheDefaultFieldDisclosure) {
  // Text made only of digits is taken as its number, even 3. A sign, a letter, a leading space or
  // an empty element leaves the default of 2.
  struct Case {
    const char* text;
    unsigned disclosure;
  } cases[] = {{"-1", 2}, {"3", 3}, {"0", 0}, {"", 2}, {"1a", 2}, {" 1", 2}};
  // The cases become printers P0 to P5 of one list file, so a single import covers them and a bad
  // value in one must not disturb the next.
  std::vector<Entry> entries;
  for (size_t i = 0; i < std::size(cases); ++i) {
    entries.push_back({.mac = "P" + std::to_string(i)});
    WriteCaps(entries.back().mac, cases[i].text);
  }
  ASSERT_TRUE(WriteFile(sharedList_, ListXml(entries)));
  ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    unsigned value = 99;
    EXPECT_EQ(GetPrinterDefaultFieldDisclosureIF(entries[i].mac.c_str(), &value), 0);
    EXPECT_EQ(value, cases[i].disclosure) << "'" << cases[i].text << "'";
  }
}

TEST_F(PrinterListFile, ImportWithoutNamesTableCarriesNoMediaNames) {
  ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA}})));
  WriteCaps(kA, "1");
  ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
  // The file names the media type in three languages, but this test makes no language query before
  // the import, so no slot is filled.
  tagMEDIA_NAMES_t names{};
  ASSERT_EQ(GetCapsPaperTypeLangNameListIF(kA.c_str(), "1", &names), 0);
  for (const auto& slot : names.names) EXPECT_STREQ(slot, "");
}

TEST_F(PrinterListFile, ImportFailsWithoutKeyOrReadableFile) {
  EXPECT_EQ(PrinterImportIF("JP", nullptr), 0xFFFFFFFFu);  // no file
  // A good file is in place before the key is varied, so the next two failures come from the empty
  // and the null key.
  ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA}})));
  EXPECT_EQ(PrinterImportIF("", nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(PrinterImportIF(nullptr, nullptr), 0xFFFFFFFFu);
  // The XML breaks off inside the list. The import fails as a whole and leaves no printer behind.
  ASSERT_TRUE(WriteFile(sharedList_, "<mngprinter><printer_list>"));
  EXPECT_EQ(PrinterImportIF("JP", nullptr), 0xFFFFFFFFu);
  PrinterList list;
  EXPECT_EQ(list.count, 0);
}

TEST_F(PrinterListFile, ImportAndSharedExportWaitForTheListLockHeldByAnotherProcess) {
  ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA}})));
  // Cuts the wait for the lock from ten minutes to 200 ms, so the calls that are meant to fail do
  // so quickly.
  setenv("ZARVET_PLACCES_WAIT_MS", "200", 1);
  Child holder(TEST_LOCK_HOLDER, {kPrinterListLockName, "60000"});
  // The child reports once it holds the lock. Without waiting for this line the import could run
  // first and succeed.
  ASSERT_EQ(holder.ReadLine(), "locked");
  EXPECT_EQ(PrinterImportIF("JP", nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter(kA), nullptr);
  // Makes the managed list differ from the file, so an export that ignored the lock would change
  // the content compared below.
  Add("B");
  const std::string before = ReadFile(sharedList_);
  EXPECT_EQ(PrinterExportIF(nullptr, "JP"), -1);
  EXPECT_EQ(ReadFile(sharedList_), before);
  EXPECT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1);  // a user's file takes no lock
  holder.Kill();
  // Waits until the killed process is gone, so the retry does not race with its end.
  holder.Wait();
  EXPECT_EQ(PrinterImportIF("JP", nullptr), 0u);
}

// The registered printers exist only in the shared list: a list the core could not read, when it
// built its managed list or when it is about to write, is never replaced by one made without it.
TEST_F(PrinterListFile, ListThatCouldNotBeReadIsNeverWrittenOverByOneMadeWithoutIt) {
  const std::string good = ListXml({{.mac = kA}, {.mac = kB}});
  // Half of a good file is XML that breaks off in the middle, so the reader rejects it.
  const std::string damaged = good.substr(0, good.size() / 2);
  // The third case is the subtle one: the file is good again, but the managed list was built
  // without it. Writing would lose A and B, so a readable file alone is not enough to allow the
  // export.
  struct Case {
    const char* name;
    std::string atImport, atExport;
  } cases[] = {
      {"unreadable when the managed list was built", damaged, damaged},
      {"damaged after the import", good, damaged},
      {"unreadable at the import, mended since", damaged, good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(sharedList_, c.atImport));
    EXPECT_EQ(PrinterImportIF("JP", nullptr), c.atImport == good ? 0u : 0xFFFFFFFFu);
    // Gives the managed list something to write, so the refusal is not just an export without
    // printers.
    ASSERT_EQ(Add("C"), 0);
    ASSERT_TRUE(WriteFile(sharedList_, c.atExport));
    LogRecorder logs;
    EXPECT_EQ(PrinterExportIF(nullptr, "JP"), -1);
    EXPECT_EQ(ReadFile(sharedList_), c.atExport);
    EXPECT_TRUE(logs.Contains("the printer list cannot be read; it is not written over. path=" + sharedList_));
    EXPECT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1) << "a file of the user's choice is written";

    ASSERT_TRUE(WriteFile(sharedList_, good));  // mended
    // A successful import lifts the refusal, and the export then holds the printers of the file
    // together with C.
    ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
    EXPECT_EQ(PrinterExportIF(nullptr, "JP"), 1);
    std::vector<std::string> ids;
    for (const CCommonPrinterInfo& p : Read(sharedList_)) ids.push_back(Field(p, &CCommonPrinterInfo::GetMacAddress));
    EXPECT_NE(std::find(ids.begin(), ids.end(), kA), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), kB), ids.end());
    // Empties the managed list for the next case; otherwise a failed import there would still find
    // A and B in memory.
    for (const std::string& id : {kA, kB, std::string("C")}) DeletePrinterIF(id.c_str());
  }
}

TEST(PrinterListLockWait, TestSettingCanOnlyShortenTheWait) {
  // The setting counts only if it is all digits and at most 600000. An unset, empty, signed or
  // malformed value gives the full ten minutes, as do 600001 and a number too large for 32 bits; 0
  // means no wait.
  struct Case {
    const char* text;
    unsigned ms;
  } cases[] = {{nullptr, 600000}, {"", 600000}, {"200", 200}, {"0", 0}, {"600001", 600000},
               {"99999999999", 600000}, {"-5", 600000}, {"20x", 600000}};
  for (const Case& c : cases) {
    if (c.text)
      setenv("ZARVET_PLACCES_WAIT_MS", c.text, 1);
    else
      unsetenv("ZARVET_PLACCES_WAIT_MS");
    EXPECT_EQ(PrinterListLockWaitMs(), c.ms) << (c.text ? c.text : "unset");
  }
}

TEST_F(PrinterListFile, UserExportLeavesOutUsbUnregisteredAndPasswords) {
  ASSERT_EQ(Add("NET", "Net-ja"), 0);
  tagPRINTER_ADD_INFO_t usb = Printer("USB", "Usb-ja", "JP", true);
  std::strcpy(usb.connectionIF, "usb");
  ASSERT_EQ(AddPrinterIF(&usb), 0);
  ASSERT_EQ(Add("OFF", "Off-ja", "JP", false), 0);
  ASSERT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1);
  const std::vector<CCommonPrinterInfo> printers = Read(userFile_);
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(Field(printers[0], &CCommonPrinterInfo::GetMacAddress), "NET");
  EXPECT_EQ(Field(printers[0], &CCommonPrinterInfo::GetAuthInfo), "");
  EXPECT_EQ(Field(printers[0], &CCommonPrinterInfo::GetSerialNumber), "SN-1");
  // Searches the raw file as well, since an empty field alone would not show that the password is
  // missing from other elements.
  EXPECT_EQ(ReadFile(userFile_).find("c3RvcmVk"), std::string::npos);
}

TEST_F(PrinterListFile, SharedExportKeepsPasswordsAndBlanksUnregisteredPrinters) {
  ASSERT_EQ(Add("NET", "Net-ja"), 0);
  ASSERT_EQ(Add("NET", "Net-ko", "KO"), 0);
  // Renames the current name, which was added last as Korean. The export in Japanese writes it
  // into slot 0 in place of Net-ja, while Net-ko stays in slot 1.
  ASSERT_EQ(SetDetailIF("NET", "Renamed", 1, "c3RvcmVk"), 0);
  ASSERT_EQ(Add("OFF", "Off-ja"), 0);
  // The manager still holds the serial and password of this printer, so the blanks checked below
  // are made by the export.
  GetCostCalcPrinterInstance()->SetRegister("OFF", false);  // keeps its connection fields
  // An empty path means the shared list, as a null one does.
  ASSERT_EQ(PrinterExportIF("", "JP"), 1);
  const std::vector<CCommonPrinterInfo> printers = Read(sharedList_);
  ASSERT_EQ(printers.size(), 2u);
  const CCommonPrinterInfo& net = printers[0];
  const CCommonPrinterInfo& off = printers[1];
  EXPECT_EQ(Field(net, &CCommonPrinterInfo::GetAuthInfo), "c3RvcmVk");
  EXPECT_EQ(Field(net, &CCommonPrinterInfo::GetRegist), "1");
  EXPECT_EQ(Field(net, &CCommonPrinterInfo::GetZEPHServices), "joblog;media");
  EXPECT_EQ(net.GetLocationId(), 7u);
  EXPECT_EQ(net.GetPrinterTick(), 600);
  std::string slot0, slot1, language1;
  net.GetPrinterName(0, &slot0);
  net.GetPrinterName(1, &slot1);
  net.GetLanguage(1, &language1);
  EXPECT_EQ(slot0, "Renamed");  // the current name in the export's language
  EXPECT_EQ(language1 + "=" + slot1, "KO=Net-ko");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetMacAddress), "OFF");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetModelName), "Model");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetRegist), "");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetSerialNumber), "");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetAuthInfo), "");
  EXPECT_EQ(Field(off, &CCommonPrinterInfo::GetPrinterCycleAcquisition), "0");
  EXPECT_EQ(off.GetLocationId(), 0u);
  EXPECT_EQ(off.GetNicIndex(), 0);
  EXPECT_EQ(off.GetPrinterTick(), 0);
}

TEST_F(PrinterListFile, ExportIdsThatFilterOutEveryPrinterWriteNothing) {
  ASSERT_EQ(Add("NET"), 0);
  char nope[] = "nope";
  // An id that matches no printer still counts as a filter. Nothing is left to write, so both
  // exports return 1 without creating a file.
  AddExportPrinterIdIF(nope);
  EXPECT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1);
  EXPECT_EQ(PrinterExportIF(nullptr, "JP"), 1);
  EXPECT_FALSE(fs::exists(userFile_));
  EXPECT_FALSE(fs::exists(sharedList_));
  char net[] = "NET";
  // The filter now holds nope and NET. One match is enough for a file, and it contains only that
  // printer.
  AddExportPrinterIdIF(net);
  EXPECT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1);
  EXPECT_EQ(Read(userFile_).size(), 1u);
  ClearExportPrinterIdIF();
  ClearPrinterIF();
  EXPECT_EQ(PrinterExportIF(userFile_.c_str(), "JP"), 1);  // an empty list writes an empty file
  EXPECT_EQ(Read(userFile_).size(), 0u);
  EXPECT_EQ(PrinterExportIF((MakeDir("gone") + "/no/such/x.list").c_str(), "JP"), -1);
}

TEST_F(PrinterListFile, ComparisonFindsAMissingOrChangedPrinter) {
  const std::vector<Entry> both = {{.mac = kA}, {.mac = kB}};
  ASSERT_TRUE(WriteFile(sharedList_, ListXml(both)));
  ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
  // An empty or null path compares with the shared list. 0 means equal, 1 different and -1 that
  // the file exists but cannot be read.
  EXPECT_EQ(CompPrinterDatasIF("JP", ""), 0);
  EXPECT_EQ(CompPrinterDatasIF("JP", nullptr), 0);
  // Differences count in both directions. The case with an unknown printer also has two entries,
  // so comparing the number of printers would not find it.
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    int result;
  } cases[] = {{"one printer fewer", {{.mac = kA}}, 1},
               {"same printers", both, 0},
               {"a serial changed", {{.mac = kA}, {.mac = kB, .serial = "OTHER"}}, 1},
               {"a port changed", {{.mac = kA, .port = "OTHER"}, {.mac = kB}}, 1},
               {"an unknown printer", {{.mac = kA}, {.mac = "00:FF"}}, 1},
               {"no printers", {}, 1}};
  const std::string file = MakeDir("compare") + "/list";
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(file, ListXml(c.entries)));
    EXPECT_EQ(CompPrinterDatasIF("JP", file.c_str()), c.result) << c.name;
  }
  // A missing file is not a difference but gives 0, for a given path as for the shared list at the
  // end.
  EXPECT_EQ(CompPrinterDatasIF("JP", (file + ".missing").c_str()), 0);
  ASSERT_TRUE(WriteFile(file, "not xml"));
  EXPECT_EQ(CompPrinterDatasIF("JP", file.c_str()), -1);
  // The name compared is the one of the language, here the model name.
  EXPECT_EQ(CompPrinterDatasIF("KO", ""), 1);
  fs::remove(sharedList_);
  EXPECT_EQ(CompPrinterDatasIF("JP", ""), 0);
}

TEST_F(PrinterListFile, UserImportOfAnUnreadableFileGivesAnEmptyImportList) {
  ASSERT_TRUE(WriteFile(userFile_, ListXml({{.mac = kA}, {.mac = kB}})));
  // Fills the import list first, so the 0 after the unreadable file shows that the old entries
  // were dropped and not kept.
  ASSERT_EQ(PrinterImportUserIF(userFile_.c_str(), "JP"), 2);
  const std::string other = MakeDir("other") + "/plain.txt";
  ASSERT_TRUE(WriteFile(other, "this is not a printer list"));
  EXPECT_EQ(PrinterImportUserIF(other.c_str(), "JP"), 0);
  tagPRINTER_INFO_t* infos = nullptr;
  EXPECT_EQ(GetPrinterListIF(2, &infos), 0);
  ReleasePrinterListIF(&infos);
  // A missing path is a caller error and gives -1, unlike a file that cannot be read, which gives
  // 0.
  EXPECT_EQ(PrinterImportUserIF(nullptr, "JP"), -1);
  EXPECT_EQ(PrinterImportUserIF("", "JP"), -1);
}

TEST_F(PrinterListFile, ImportedPrinterWithTheSamePortInOtherCaseGivesItsIdentityToAnAddedOne) {
  ASSERT_TRUE(WriteFile(userFile_, ListXml({{.mac = kA, .model = "Model-File", .serial = "SN-FILE",
                                             .port = "PRN-HOST", .services = "joblog,media"}})));
  ASSERT_EQ(PrinterImportUserIF(userFile_.c_str(), "JP"), 1);
  tagPRINTER_ADD_INFO_t info = Printer(kA.c_str(), "Mine", "JP", true);
  // The port differs from the file's PRN-HOST only in case and still matches. The serial number
  // differs on purpose, to show which side wins.
  std::strcpy(info.portName, "prn-host");
  std::strcpy(info.serialNumber, "SN-USER");
  std::strcpy(info.supportCommand, "");
  std::strcpy(info.password, "bXlwdw==");
  ASSERT_EQ(AddPrinterIF(&info), 0);
  PrinterList list;
  ASSERT_EQ(list.count, 1);
  // Serial number and model come from the imported entry, while the name and password stay those
  // of the caller.
  EXPECT_STREQ(list.infos[0].serialNumber, "SN-FILE");
  EXPECT_STREQ(list.infos[0].modelName, "Model-File");
  EXPECT_STREQ(list.infos[0].name, "Mine");
  EXPECT_STREQ(list.infos[0].password, "bXlwdw==");
  char id[32];
  std::strcpy(id, kA.c_str());
  EXPECT_TRUE(CheckUnSupportIF(id));
}

TEST_F(PrinterListFile, DeletingFromTheImportList) {
  ASSERT_TRUE(WriteFile(userFile_, ListXml({{.mac = kA}, {.mac = kB}})));
  ASSERT_EQ(PrinterImportUserIF(userFile_.c_str(), "JP"), 2);
  // Asks for the import list, kind 2, and releases it again, so each check sees the current state.
  auto count = [] {
    tagPRINTER_INFO_t* infos = nullptr;
    int n = GetPrinterListIF(2, &infos);
    ReleasePrinterListIF(&infos);
    return n;
  };
  EXPECT_EQ(DeleteImportPrinterIF("nope"), -1);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(DeleteImportPrinterIF(kA.c_str()), 0);
  EXPECT_EQ(count(), 1);
  // A second deletion of the same id finds nothing and gives -1, whereas a null id empties the
  // whole import list and gives 0.
  EXPECT_EQ(DeleteImportPrinterIF(kA.c_str()), -1);
  EXPECT_EQ(DeleteImportPrinterIF(nullptr), 0);
  EXPECT_EQ(count(), 0);
}

TEST_F(PrinterListFile, ReloadKeepsCostsAndCapabilitiesAndAddsNoPrinter) {
  AskForLanguages();
  ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA}})));
  WriteCaps(kA, "3");
  WriteCosts(kA);
  ASSERT_EQ(PrinterImportIF("JP", nullptr), 0u);
  // With both files gone, the costs and capabilities seen after the reload can only be those
  // already held in memory.
  fs::remove(capsFolder_ + FileName(kA));
  fs::remove(costFolder_ + FileName(kA));
  ASSERT_TRUE(WriteFile(sharedList_, ListXml({{.mac = kA, .names = "<name lang=\"JP\">Reloaded</name>",
                                               .serial = "SN-NEW"},
                                              {.mac = kB}})));
  // The reload takes no language argument and uses the current one: 1041 leads to JP, under which
  // the file gives the name Reloaded.
  SetNowLangIdIF(1041);
  ASSERT_EQ(ReLoadPrinterListIF(), 0);
  const CPrinterData* a = GetCostCalcPrinterInstance()->ManagedPrinter(kA);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetName(), "Reloaded");
  EXPECT_EQ(a->GetSerialNo(), "SN-NEW");
  tagINK_UNIT_COST_DATA_t ink{};
  ASSERT_EQ(GetInkCostUnitIF(kA.c_str(), "K", &ink), 0);
  EXPECT_EQ(ink.cost, 50000);
  EXPECT_EQ(a->Caps().GetInkName("K"), "Black");
  unsigned disclosure = 0;
  ASSERT_EQ(GetPrinterDefaultFieldDisclosureIF(kA.c_str(), &disclosure), 0);
  EXPECT_EQ(disclosure, 3u);
  // The file now lists B too, but a reload only updates printers that are already managed; a new
  // one needs an import.
  EXPECT_EQ(GetCostCalcPrinterInstance()->ManagedPrinter(kB), nullptr);
  PrinterList list;
  EXPECT_EQ(list.count, 1);

  SetNowLangIdIF(1033);  // not a supported language: no key to reload with
  EXPECT_EQ(ReLoadPrinterListIF(), -1);
}

}  // namespace
}  // namespace zarvet::test
