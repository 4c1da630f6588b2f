// CCommonXmlPxd: binding of the parser, the tag table and the generic access operations.
#include <dlfcn.h>

#include <functional>
#include <vector>

#include "LogRecorder.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

TEST(XmlPxdBinding, ParserWithoutRemoveElementIsRefusedLoggedAndFreed) {
  LogRecorder log;
  {
    CCommonXmlPxd xml;
    EXPECT_FALSE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_NOREMOVE_PLUGIN, false));
    EXPECT_TRUE(log.Contains("CCommonXmlPxd::LoadAPIsXmlPxd() ERROR: RemoveElement"));
    // RTLD_NOLOAD returns a handle only for a library that is still resident. The object is alive
    // here, so it is the failed initialisation, not the destructor, that has to unload the
    // plug-in.
    EXPECT_EQ(dlopen(XMLPXD_NOREMOVE_PLUGIN, RTLD_NOW | RTLD_NOLOAD), nullptr) << "plug-in still loaded";
    // Nothing is bound, so nothing can reach an empty slot.
    EXPECT_EQ(xml.OpenXml(std::string("/tmp/x.xml"), false), nullptr);
  }
}

TEST(XmlPxdBinding, SecondInitialisationFailsAndKeepsTheFirstBinding) {
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
  CCommonXmlPxd xml;
  ASSERT_TRUE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_COUNTING_PLUGIN, false));
  EXPECT_FALSE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_COUNTING_PLUGIN, false));
  EXPECT_FALSE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_NOREMOVE_PLUGIN, false));
  std::string value;
  // The value has to come through the first plug-in, so it shows that neither refused attempt has
  // torn the binding down.
  EXPECT_TRUE(xml.GetBaseTick(&value));
  EXPECT_EQ(value, "60");
  SetMainExecutablePathForTesting("");
}

TEST(XmlPxdBinding, EmptyPathsOrAMissingParserFail) {
  CCommonXmlPxd xml;
  // This parser loads in the test above, so the empty name and the empty folder alone cause the
  // first two failures.
  EXPECT_FALSE(xml.InitializeXmlPxd("", "/opt", XMLPXD_COUNTING_PLUGIN, false));
  EXPECT_FALSE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "", XMLPXD_COUNTING_PLUGIN, false));
  EXPECT_FALSE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt", "/nonexistent/molvinxmlpxd.plugin", false));
}

class TagTableTest : public StagedXmlTest {};

TEST_F(TagTableTest, TableHoldsEveryNameWithItsRepeats) {
  struct Case {
    const char* name;
    // Asks for the second id of a name listed twice: printer is 36 at first and 103 the second
    // time. A name without a second entry, like MaxDetch, gives 0, as an unknown name does.
    bool second;
    COMMONXMLPXD_XMLTAG_ID id;
  };
  const Case cases[] = {
      {"cmsystem", false, 1},   {"printerid", false, 131}, {"printerid", true, 146}, {"printer", false, 36},
      {"printer", true, 103},   {"InkList", false, 50},    {"InkList", true, 65},    {"rsv", true, 78},
      {"result", true, 169},    {"cycle", true, 183},      {"ScheduledExportLogPath", false, 32},
      {"nosuchname", false, 0}, {"MaxDetch", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_.GetElementID(c.name, c.second), c.id) << c.name;
  EXPECT_EQ(xml_.GetAttributeID("lang"), 190u);
  EXPECT_EQ(xml_.GetAttributeID("location_id"), 199u);  // not the element 135 of the same name
  EXPECT_EQ(xml_.GetAttributeID("printer"), 0u);
  // 201 entries: ids 1 to 202 without 25, filled once.
  struct Table : CCommonXmlPxd {
    const std::map<COMMONXMLPXD_XMLTAG_ID, std::string>& Tags() const { return m_XmlTagIDs; }
  } table;
  table.CreateMapSystemCommonSettingTags();
  table.CreateMapSystemCommonSettingTags();
  EXPECT_EQ(table.Tags().size(), 201u);
  EXPECT_EQ(table.Tags().count(25), 0u);
  // The map is sorted by id, so its ends are the lowest and highest ids. With 1 and 202 at the
  // ends, 25 absent and 201 entries, each other id in between must be present.
  EXPECT_EQ(table.Tags().begin()->first, 1u);
  EXPECT_EQ(table.Tags().rbegin()->first, 202u);
  EXPECT_EQ(xml_.hasAttribute(99), 3);
  EXPECT_EQ(xml_.hasAttribute(105), 2);
  EXPECT_EQ(xml_.hasAttribute(41), 1);
  EXPECT_EQ(xml_.hasAttribute(40), 0);
}

// Opens a document from a string for tests of the generic access calls. Open() hands the root to
// the test and keeps the document in doc_; the test deletes the nodes it finds, then passes the
// root to Close(), which deletes it before the document is closed. One document at a time: a
// second Open() without Close() would overwrite doc_.
class AccessTest : public StagedXmlTest {
 protected:
  PNODE Open(const std::string& text) {
    path_ = MakeDir("doc") + "/doc.xml";
    EXPECT_TRUE(WriteFile(path_, text));
    PNODE root = xml_.OpenXml(path_, &doc_);
    EXPECT_NE(root, nullptr);
    return root;
  }
  void Close(PNODE root) {
    xml_.DeleteNode(root);
    xml_.CloseXml(doc_);
    doc_ = nullptr;
  }
  std::string path_;
  // Filled by the OpenXml() overload that leaves the document with the caller. The overload taking
  // a bool keeps it in the object, where CloseXml() without an argument closes it.
  void* doc_ = nullptr;
};

TEST_F(AccessTest, SearchPastAnUnknownElementFailsWithError2) {
  PNODE root = Open("<cmsystem><BaseCycle>60</BaseCycle><Bogus>1</Bogus><MaxDetch>4</MaxDetch></cmsystem>");
  unsigned err = 0;
  // The search runs in document order and gives up at Bogus. BaseCycle (3) comes before it and is
  // found; MaxDetch (8) comes after it and is not.
  PNODE found = xml_.SearchElement(root, 3, &err);
  EXPECT_NE(found, nullptr);
  xml_.DeleteNode(found);
  EXPECT_EQ(xml_.SearchElement(root, 8, &err), nullptr);
  EXPECT_EQ(err, 2u);
  EXPECT_EQ(xml_.SearchElement(root, 25, &err), nullptr);  // no name for 25
  EXPECT_EQ(err, 2u);
  std::string value;
  // With the flag false the lookup uses the same kind of search and fails at Bogus too; with true
  // it goes through the children of root.
  EXPECT_FALSE(xml_.GetElementValueWithSearch(root, 8, false, &value, &err));
  // Among the children, an unknown neighbour does not matter.
  EXPECT_TRUE(xml_.GetElementValueWithSearch(root, 8, true, &value, &err));
  EXPECT_EQ(value, "4");
  Close(root);
}

TEST_F(AccessTest, PrinterUnderPrinterListReadsAsTag103) {
  PNODE root = Open(
      "<CMUserSetting><date>d</date><FilterCondition><printerList><printer name=\"P1\"/></printerList>"
      "</FilterCondition></CMUserSetting>");
  unsigned err = 0;
  // Both ids carry the name printer, so searching for 36 stops at this element too.
  // GetElementData() then picks the id by context and reports 103 under printerList.
  PNODE printer = xml_.SearchElement(root, 36, &err);
  ASSERT_NE(printer, nullptr);
  CCommonXmlPxdElementData data;
  ASSERT_TRUE(xml_.GetElementData(printer, &data, &err));
  EXPECT_EQ(data.elementID, 103u);
  EXPECT_EQ(data.attrValueList.front(), "P1");
  xml_.DeleteNode(printer);
  Close(root);
}

TEST_F(AccessTest, OnlyTheFirstFourAttributesAreRead) {
  PNODE root = Open("<mngprinter><port type=\"a\" location_id=\"1\" nic_index=\"2\" tracking_name=\"t\" "
                    "host_name=\"h\" version=\"v\"/></mngprinter>");
  unsigned err = 0;
  PNODE port = xml_.SearchParentElement(root, 41, &err);
  ASSERT_NE(port, nullptr);
  CCommonXmlPxdElementData data;
  ASSERT_TRUE(xml_.GetElementData(port, &data, &err));
  // Names and ids are kept in parallel and in document order: type is 191, location_id 199.
  // host_name and version are dropped without an error, so the call still succeeds.
  EXPECT_EQ(data.attrNameList, (std::list<std::string>{"type", "location_id", "nic_index", "tracking_name"}));
  EXPECT_EQ(data.attrIDList, (std::list<uint32_t>{191, 199, 200, 201}));
  xml_.DeleteNode(port);
  Close(root);
}

TEST_F(AccessTest, RunReaderCoversChildrenAndIsEmptyForALeaf) {
  PNODE root = Open("<printer_list><printer><name lang=\"en\">A</name><model_name>M</model_name></printer>"
                    "<printer/></printer_list>");
  unsigned err = 0;
  PNODE first = xml_.SearchElement(root, 36, &err);
  CCommonXmlPxdElementData* chain = nullptr;
  // The node passed in comes back, not a new handle, so it is still to be released just once. The
  // chain holds one entry for each child, in document order, and belongs to the caller until
  // releaseElementData().
  EXPECT_EQ(xml_.GetElements(first, &chain, &err), first);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->elementName, "name");
  EXPECT_EQ(chain->valueList.front(), "A");
  ASSERT_NE(chain->pNext, nullptr);
  EXPECT_EQ(chain->pNext->elementID, 38u);
  EXPECT_EQ(chain->pNext->pNext, nullptr);
  xml_.releaseElementData(chain);
  // After this call first is spent and must be neither used nor deleted again.
  PNODE second = xml_.GetNextNode(first, std::string("printer"));  // releases `first`
  ASSERT_NE(second, nullptr);
  // The non-null preset shows that a node without children sets the pointer to null; the preset
  // must never be dereferenced.
  CCommonXmlPxdElementData* none = reinterpret_cast<CCommonXmlPxdElementData*>(1);
  EXPECT_EQ(xml_.GetElements(second, &none, &err), second);
  EXPECT_EQ(none, nullptr);
  xml_.DeleteNode(second);
  Close(root);
}

TEST_F(AccessTest, ResourcesOpenReplacesTheOwnDocument) {
  // With true the document is held by the object. The second open replaces it without a CloseXml()
  // in between, so the node of the first is released beforehand.
  PNODE a = xml_.OpenXml("/xmls/PrinterListBase.xml", true);
  ASSERT_NE(a, nullptr);
  xml_.DeleteNode(a);
  PNODE b = xml_.OpenXml("/xmls/UnitCostBase.xml", true);
  ASSERT_NE(b, nullptr);
  unsigned err = 0;
  PNODE inkList = xml_.SearchParentElement(b, 65, &err);
  EXPECT_NE(inkList, nullptr);
  xml_.DeleteNode(inkList);
  xml_.DeleteNode(b);
  xml_.CloseXml();
  EXPECT_EQ(xml_.OpenXml("/xmls/NoSuchTemplate.xml", true), nullptr);
}

TEST(XmlPxdText, ReplaceDoesNotRescanItsOwnInsertions) {
  struct Case {
    std::string text, search, replacement, expected;
  };
  // In aaa each a becomes aa, giving six letters; going over the inserted text again would find a
  // new a every time and never end. An empty search string would match everywhere, so it leaves
  // the text alone.
  const Case cases[] = {
      {"00:11:22:33:44:55", ":", "", "001122334455"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"", ":", "", ""},
      {"x", "", "y", "x"},
  };
  for (Case c : cases) {
    CCommonXmlPxd::strReplace(&c.text, c.search, c.replacement);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

// Every file-level operation, on its good path and its failure paths, gives back every node
// handle it took from the parser.
class HandleBalanceTest : public StagedXmlTest {};

// The steps share one folder and run in order: the list, database and export files are read by
// steps that come after those writing them. What a step returns is ignored, since only the handle
// count matters.
TEST_F(HandleBalanceTest, NoHandleOutlivesAFileOperation) {
  std::string folder = MakeDir("balance");
  std::string caps = DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps";
  ASSERT_TRUE(CCommonUtility::CreateFolder(caps.c_str()));
  // The file broken lacks closing tags and is not well-formed XML; unknown is well formed but has
  // an unknown element ahead of the list. They cover failure while parsing and failure while
  // searching.
  ASSERT_TRUE(WriteFile(folder + "/broken", "<mngprinter><printer_list><printer><Bogus/></printer>"));
  ASSERT_TRUE(WriteFile(folder + "/unknown", "<mngprinter><Bogus/><printer_list><printer/></printer_list></mngprinter>"));
  CCommonPrinterInfo printer;
  printer.SetPrinterName(0, "P");
  printer.SetPortType("bonjour");
  printer.SetTrackingName("t");
  printer.SetExistTrackingName(true);
  CCommonXmlPxdDataUnitCost cost;
  cost.inks.push_back({"K", "1", ""});
  cost.extras.push_back({"1", {{"en", "x"}}, "1", "job"});
  CCommonXmlPxdDataPrinterCaps capsData;
  capsData.inks.push_back({"K", "Black", "1"});
  capsData.mediaTypes.push_back({"1", {{"en", "Plain"}}});
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> log = {{"c", "d", "e", "f", "s", "t", "p", "x"}};
  COMMONXMLPXD_SCHEDULE_SETTING setting;

  struct Step {
    const char* name;
    std::function<void()> run;
  };
  std::string value;
  // GetRetryData() has nine outputs whose values do not matter here, so these two take turns.
  int a = 0, b = 0;
  const Step steps[] = {
      {"system setting", [&] { xml_.GetElementValueSysCommSettingFile(8, &value); }},
      {"missing setting", [&] { xml_.GetElementValueSysCommSettingFile(9999, &value); }},
      {"retry data", [&] { xml_.GetRetryData(&a, &b, &a, &b, &a, &b, &a, &b, &a); }},
      {"pipe names", [&] { xml_.GetBNTPipeName(&value, &value, true); }},
      {"write list", [&] { xml_.CreatePrinterListFile(folder + "/list", {printer, printer}); }},
      {"read list", [&] {
         CCommonPrinterInfo* head = nullptr;
         xml_.GetPrinterList(folder + "/list", &head);
         while (head) {
           // The list belongs to the caller, and each entry must be asked for its successor before
           // it is deleted.
           CCommonPrinterInfo* next = head->GetNextPrinterInfo();
           delete head;
           head = next;
         }
       }},
      {"read broken list", [&] {
         CCommonPrinterInfo* head = nullptr;
         xml_.GetPrinterList(folder + "/broken", &head);
       }},
      {"read list past unknown", [&] {
         CCommonPrinterInfo* head = nullptr;
         xml_.GetPrinterList(folder + "/unknown", &head);
       }},
      {"write cost", [&] { std::string id = "A:B"; xml_.CreateUnitCostFile(id, folder + "/", cost); }},
      {"read cost", [&] { std::string id = "AB"; CCommonXmlPxdDataUnitCost c; xml_.GetUnitCost(id, folder + "/", c); }},
      {"read list as cost", [&] { std::string id = "list"; CCommonXmlPxdDataUnitCost c; xml_.GetUnitCost(id, folder + "/", c); }},
      {"write caps", [&] { std::string id = "A:B"; xml_.CreatePrinterCapsFile(id, capsData); }},
      {"read caps", [&] { std::string id = "AB"; CCommonXmlPxdDataPrinterCaps c; xml_.GetPrinterCaps(id, c); }},
      {"db setting", [&] { xml_.GetElementValueDBSettingFile(109, &value); }},
      {"write db setting", [&] { xml_.CreateDBSettingFile(folder + "/db", "/x", "1"); }},
      {"read db setting", [&] { std::string f, v; xml_.GetDBSetting(folder + "/db", &f, &v); }},
      {"user settings", [&] { CCommonXmlPxdDataUserSettings s; xml_.GetUserSetting(s); }},
      {"export setting", [&] { xml_.CreateScheduledExportSettingFile((folder + "/es").c_str(), setting, "1.0"); }},
      {"read export setting", [&] { xml_.ReadScheduleSettingFile((folder + "/es").c_str(), &setting); }},
      {"create export log", [&] { xml_.CreateScheduledExportLogFile((folder + "/el").c_str(), "1.0"); }},
      {"append export log", [&] { xml_.AppendScheduledExportLogFile((folder + "/el").c_str(), log); }},
      {"read export log", [&] { xml_.ReadScheduledExportLogFile((folder + "/el").c_str(), &log); }},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(probe_.LiveHandles(), 0) << step.name;
  }
}

}  // namespace
}  // namespace zarvet::test
