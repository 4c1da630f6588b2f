// The per-printer unit-cost and capability files.
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// The media type holds an ampersand and angle brackets so that the round trip also covers
// escaping, and the negative hidden number shows that the sign survives. The names are given with
// en first, although the file will have them in the order of their language codes.
CCommonXmlPxdDataUnitCost SampleCost() {
  CCommonXmlPxdDataUnitCost cost;
  cost.inks.push_back({"K", "0.12", "r1"});
  cost.inks.push_back({"C", "0.15", "r2"});
  cost.medias.push_back({"plain & <matte>", "A4", "210", "297", "1", "0.5", "m"});
  CCommonXmlPxdDataUnitCostExtra extra;
  extra.ExtraID = "1";
  extra.names = {{"en", "Lamination"}, {"de", "Laminierung"}};
  extra.ExtraCost = "2.5";
  extra.ExtraCalc = "job";
  cost.extras.push_back(extra);
  cost.hiddenNumber = -5;
  return cost;
}

// The folder keeps its closing slash because the id is appended to it directly, as in folder_ +
// "001122334455".
class UnitCostTest : public StagedXmlTest {
 protected:
  std::string folder_ = MakeDir("cost") + "/";
};

TEST_F(UnitCostTest, CostsRoundTripUnderTheIdWithoutColons) {
  std::string id = "00:11:22:33:44:55";
  const CCommonXmlPxdDataUnitCost written = SampleCost();
  // The call rewrites the id in place: the colons go, and what is left is the file name. This is
  // why the reading half below starts from a fresh id with colons.
  ASSERT_EQ(xml_.CreateUnitCostFile(id, folder_, written), 0);
  EXPECT_EQ(id, "001122334455");
  // A successful write must have released each parser handle it took.
  EXPECT_EQ(probe_.LiveHandles(), 0);
  std::string text = ReadFile(folder_ + "001122334455");
  ASSERT_FALSE(text.empty());
  EXPECT_LT(text.find("Laminierung"), text.find("Lamination"));  // de before en

  std::string again = "00:11:22:33:44:55";
  CCommonXmlPxdDataUnitCost read;
  // One ink is already there and the file holds two, so the list ends with 3 and the file's K
  // entry comes second. A caller who wants the file's content alone has to pass a fresh object.
  read.inks.push_back({"old", "1", ""});
  ASSERT_TRUE(xml_.GetUnitCost(again, folder_, read));
  EXPECT_EQ(again, "001122334455");
  ASSERT_EQ(read.inks.size(), 3u);  // appended to what was there
  EXPECT_EQ(std::next(read.inks.begin())->InkCost, "0.12");
  EXPECT_EQ(read.inks.back().rsv, "r2");
  ASSERT_EQ(read.medias.size(), 1u);
  EXPECT_EQ(read.medias.front().MediaTypeID, "plain & <matte>");
  EXPECT_EQ(read.medias.front().rsv, "m");
  ASSERT_EQ(read.extras.size(), 1u);
  EXPECT_EQ(read.extras.front().names, written.extras.front().names);
  EXPECT_EQ(read.extras.front().ExtraCalc, "job");
  EXPECT_EQ(read.hiddenNumber, -5);
}

TEST_F(UnitCostTest, EmptyListsAndMissingHiddenNumberStillRead) {
  std::string id = "AA:BB";
  CCommonXmlPxdDataUnitCost empty;
  empty.hiddenNumber = 9;
  ASSERT_EQ(xml_.CreateUnitCostFile(id, folder_, empty), 0);
  CCommonXmlPxdDataUnitCost read;
  // 3 differs from the 9 in the file, so the check below fails if the reader leaves the field
  // alone.
  read.hiddenNumber = 3;
  ASSERT_TRUE(xml_.GetUnitCost(id, folder_, read));
  EXPECT_TRUE(read.inks.empty());
  EXPECT_TRUE(read.medias.empty());
  EXPECT_EQ(read.hiddenNumber, 9);

  ASSERT_TRUE(WriteFile(folder_ + "nohidden", "<mngprinter><InkList/><MediaList/><ExtraList/></mngprinter>"));
  std::string other = "nohidden";
  // The object still holds 9 from the first read. A file without the element sets the number to 0
  // and the read still succeeds; the old value does not stay.
  ASSERT_TRUE(xml_.GetUnitCost(other, folder_, read));
  EXPECT_EQ(read.hiddenNumber, 0);
}

// A reader that looked for the next cost anywhere further on would give ink K the 0.15 that
// belongs to C, and a wrong price would go unnoticed. The rule is that a list stops at its first
// incomplete entry. Since that entry comes first here, the list stays empty although a whole entry
// follows, and the read as a whole still returns true.
TEST_F(UnitCostTest, EntryLackingAValueEndsItsListInsteadOfTakingTheNextEntrysValue) {
  // In each file the first entry of one list lacks its cost and a whole entry follows it.
  struct Case {
    const char* name;
    const char* lists;
  };
  const char* fullInk = "<Ink><InkID>C</InkID><InkCost>0.15</InkCost><rsv/></Ink>";
  const char* fullMedia =
      "<Media><MediaTypeID>t2</MediaTypeID><MediaSizeID>A3</MediaSizeID><MediaSizeW>1</MediaSizeW>"
      "<MediaSizeL>2</MediaSizeL><MediaNum>1</MediaNum><MediaCost>0.7</MediaCost><rsv/></Media>";
  const char* fullExtra =
      "<Extra><ExtraID>2</ExtraID><ExtraName lang=\"en\">b</ExtraName><ExtraCost>3</ExtraCost>"
      "<ExtraCalc>job</ExtraCalc></Extra>";
  const std::string inkWithoutCost = std::string("<InkList><Ink><InkID>K</InkID><rsv/></Ink>") + fullInk + "</InkList>";
  const std::string mediaWithoutCost =
      std::string("<MediaList><Media><MediaTypeID>t1</MediaTypeID><MediaSizeID>A4</MediaSizeID>"
                  "<MediaSizeW>1</MediaSizeW><MediaSizeL>2</MediaSizeL><MediaNum>1</MediaNum><rsv/></Media>") +
      fullMedia + "</MediaList>";
  // The incomplete extra has neither a name nor a cost, and the hidden number stands inside the
  // list ahead of the entries.
  const std::string extraWithoutCost =
      std::string("<ExtraList><ExtraHiddenNumber>0</ExtraHiddenNumber><Extra><ExtraID>1</ExtraID>"
                  "<ExtraCalc>job</ExtraCalc></Extra>") +
      fullExtra + "</ExtraList>";
  const std::string emptyMedia = "<MediaList/>", emptyExtra = "<ExtraList/>", emptyInk = "<InkList/>";
  const std::string inkLists = inkWithoutCost + emptyMedia + emptyExtra;
  const std::string mediaLists = emptyInk + mediaWithoutCost + emptyExtra;
  const std::string extraLists = emptyInk + emptyMedia + extraWithoutCost;
  // The cases keep bare pointers into the three strings above, so those strings must stay alive
  // and unchanged until the loop is done.
  const Case cases[] = {{"ink", inkLists.c_str()}, {"media", mediaLists.c_str()}, {"extra", extraLists.c_str()}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(folder_ + c.name, std::string("<mngprinter>") + c.lists + "</mngprinter>"));
    std::string id = c.name;
    CCommonXmlPxdDataUnitCost read;
    ASSERT_TRUE(xml_.GetUnitCost(id, folder_, read)) << c.name;
    EXPECT_TRUE(read.inks.empty()) << c.name;
    EXPECT_TRUE(read.medias.empty()) << c.name;
    EXPECT_TRUE(read.extras.empty()) << c.name;
    // Stopping in the middle of a list must release the handles of the entry that was given up.
    EXPECT_EQ(probe_.LiveHandles(), 0) << c.name;
  }
}

TEST_F(UnitCostTest, DefaultFolderAndUnusableIds) {
  std::string id = "12:34";
  // An empty folder argument means the Cost folder below this data folder, which the test creates
  // before the write.
  std::string costFolder = DataFolder(MANAGEMENT_DATA_TYPE_3) + "/Cost";
  ASSERT_TRUE(CCommonUtility::CreateFolder(costFolder.c_str()));
  ASSERT_EQ(xml_.CreateUnitCostFile(id, "", SampleCost()), 0);
  EXPECT_FALSE(ReadFile(costFolder + "/1234").empty());
  // The id becomes a file name, so one that is empty, or empty once its colons are gone, names no
  // file. The ones with dots or slashes would lead out of the folder or into a subfolder. Writer
  // and reader both have to refuse them.
  for (std::string bad : {"", ":", "..", "../../x", "a/b"}) {
    CCommonXmlPxdDataUnitCost cost;
    EXPECT_EQ(xml_.CreateUnitCostFile(bad, folder_, SampleCost()), -1) << bad;
    EXPECT_FALSE(xml_.GetUnitCost(bad, folder_, cost)) << bad;
  }
  // A well-formed id without a file also makes the read return false.
  std::string missing = "missing";
  CCommonXmlPxdDataUnitCost cost;
  EXPECT_FALSE(xml_.GetUnitCost(missing, folder_, cost));
}

CCommonXmlPxdDataPrinterCaps SampleCaps() {
  CCommonXmlPxdDataPrinterCaps caps;
  caps.inks.push_back({"K", "Black", "700"});
  caps.mediaTypes.push_back({"1", {{"ja", "普通紙"}, {"en", "Plain"}}});
  caps.mediaSizes.push_back({"A4", "A4 210x297"});
  caps.DispUnknownJoblog = "0";
  return caps;
}

// The capability calls take an id but no folder, so the test cannot direct them to a folder of its
// own. It creates the one they use and builds the same path to look at the files directly.
class PrinterCapsTest : public StagedXmlTest {
 protected:
  void SetUp() override {
    StagedXmlTest::SetUp();
    folder_ = DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps";
    ASSERT_TRUE(CCommonUtility::CreateFolder(folder_.c_str()));
  }
  std::string folder_;
};

TEST_F(PrinterCapsTest, CapabilitiesRoundTrip) {
  std::string id = "00:11:22:33:44:55";
  ASSERT_EQ(xml_.CreatePrinterCapsFile(id, SampleCaps()), 0);
  EXPECT_EQ(id, "001122334455");
  std::string text = ReadFile(folder_ + "/001122334455");
  // The sample gives ja first, yet the file is ordered by language code, so its text does not
  // depend on the order in which names were added.
  EXPECT_LT(text.find("Plain"), text.find("普通紙"));  // en before ja
  CCommonXmlPxdDataPrinterCaps read;
  ASSERT_TRUE(xml_.GetPrinterCaps(id, read));
  ASSERT_EQ(read.inks.size(), 1u);
  EXPECT_EQ(read.inks.front().InkColor, "Black");
  EXPECT_EQ(read.inks.front().InkTank, "700");
  ASSERT_EQ(read.mediaTypes.size(), 1u);
  EXPECT_EQ(read.mediaTypes.front().names, SampleCaps().mediaTypes.front().names);
  ASSERT_EQ(read.mediaSizes.size(), 1u);
  EXPECT_EQ(read.mediaSizes.front().MediaSizeName, "A4 210x297");
  EXPECT_EQ(read.DispUnknownJoblog, "0");
}

TEST_F(PrinterCapsTest, ReadingEdgeCases) {
  // The ink has two InkColor elements before its tank. The later one wins and the tank is still
  // found after them.
  ASSERT_TRUE(WriteFile(folder_ + "/twocolors",
                        "<printercaps><InkList><Ink><InkID>K</InkID><InkColor>first</InkColor>"
                        "<InkColor>second</InkColor><InkTank>1</InkTank></Ink></InkList><MediaTypeList/>"
                        "<MediaSizeList/><DispUnknownJoblog>1</DispUnknownJoblog></printercaps>"));
  std::string id = "twocolors";
  CCommonXmlPxdDataPrinterCaps read;
  // The placeholder must be replaced by the file's "1".
  read.DispUnknownJoblog = "keep";
  ASSERT_TRUE(xml_.GetPrinterCaps(id, read));
  ASSERT_EQ(read.inks.size(), 1u);
  EXPECT_EQ(read.inks.front().InkColor, "second");
  EXPECT_TRUE(read.mediaSizes.empty());
  EXPECT_EQ(read.DispUnknownJoblog, "1");
}

// The writer starts from a template and fills in its elements. The first call uses the normal
// staged template and leaves a good file; the second finds no place for DispUnknownJoblog, so it
// must fail before it replaces that file.
TEST_F(PrinterCapsTest, TemplateWithoutDispUnknownJoblogLeavesTheFileUntouched) {
  std::string id = "AB:CD";
  ASSERT_EQ(xml_.CreatePrinterCapsFile(id, SampleCaps()), 0);
  const std::string before = ReadFile(folder_ + "/ABCD");

  // A staged tree of our own whose capability template lacks the element.
  std::string contents = MakeDir("fake.app") + "/Contents";
  std::string resources = contents + "/PlugIns/zarvetCore.plugin/Contents/Resources";
  ASSERT_TRUE(WriteFile(resources + "/xmls/PrinterCapsBase.xml",
                        "<printercaps><InkList/><MediaTypeList/><MediaSizeList/></printercaps>"));
  ASSERT_TRUE(WriteFile(contents + "/MacOS/zarvet", ""));
  // From here on the template is looked up relative to this executable path, so the switch must
  // come after the first, successful write.
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  // The first call left the id as "ABCD", so it is set again to repeat the same request.
  id = "AB:CD";
  EXPECT_EQ(xml_.CreatePrinterCapsFile(id, SampleCaps()), -1);
  EXPECT_EQ(ReadFile(folder_ + "/ABCD"), before);
}

}  // namespace
}  // namespace zarvet::test
