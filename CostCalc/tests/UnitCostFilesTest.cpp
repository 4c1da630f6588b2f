// Unit-cost files (the printers' own and the exchange files) and capability files, written and
// read through the exports.
#include <filesystem>

#include "CoreTestTree.h"
#include "Golden.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// An export or import has two possible places: a printer id with an empty location means the
// printer's own file in the cost folder, and an empty id with a path means an exchange file. The
// tests build both paths from the two members set here.
class UnitCostFiles : public CoreTree {
 protected:
  void SetUp() override {
    CoreTree::SetUp();
    costFolder_ = DataFolder(MANAGEMENT_DATA_TYPE_3) + "/Cost";
    exchange_ = MakeDir("exchange") + "/u.xml";
  }

  // One ink, one medium and one other cost named in two languages.
  struct Fixture {
    // The members point at one another: data at ink, media and extra, and extra at names. A change
    // to a member therefore reaches the export through data, but a copied Fixture would still
    // point into the one it was copied from.
    tagCostCalcInk_t ink{"K", "50000", "700"};
    tagCostCalcMedia_t media{"Plain", "A4", "210000", "297000", "1", "120", nullptr};
    tagCostCalcMapPair_t names[2] = {{"JP", "Setup-ja"}, {"EN", "Setup"}};
    tagCostCalcExtra_t extra{"1", {names, 2}, "1000", "1"};
    tagCostCalcUnitCost_t data{&ink, 1, &media, 1, &extra, 1, 4};
  };

  // An import's texts, one line each.
  static std::string Imported(const char* name, const char* location, int* rc) {
    tagCostCalcUnitCostImport_t out{};
    // A marker that survives when the file holds no hidden number, so "hidden -7" in the text
    // means that the import left the field alone.
    out.hiddenNumber = -7;
    int inks = -1, media = -1, extras = -1;
    *rc = UnitCostImportIF(name, location, &out, &inks, &media, &extras);
    std::string text;
    for (int i = 0; i < inks; ++i)
      text += std::string("ink ") + out.inks[i].InkID + " " + out.inks[i].InkCost + " " + out.inks[i].rsv + "\n";
    for (int i = 0; i < media; ++i)
      text += std::string("media ") + out.media[i].MediaTypeID + " " + out.media[i].MediaSizeID + " " +
              out.media[i].MediaSizeW + " " + out.media[i].MediaSizeL + " " + out.media[i].MediaNum + " " +
              out.media[i].MediaCost + " [" + out.media[i].rsv + "]\n";
    for (int i = 0; i < extras; ++i) {
      text += std::string("extra ") + out.extras[i].ExtraID;
      for (int n = 0; n < out.extras[i].nameCount; ++n)
        text += std::string(" ") + out.extras[i].names[n].key + "=" + out.extras[i].names[n].name;
      text += std::string(" ") + out.extras[i].ExtraCost + " " + out.extras[i].ExtraCalc + "\n";
    }
    text += "hidden " + std::to_string(out.hiddenNumber) + "\n";
    // Runs after failed imports too, so it must cope with an import that filled nothing. The text
    // is already complete, as it is built from strings the arrays hold.
    FreeUnitCostImport(&out, extras);
    EXPECT_EQ(out.inks, nullptr);
    EXPECT_EQ(out.extras, nullptr);
    return text;
  }

  // Names come back ordered by language key, EN before JP, although the fixture gives JP first.
  // The medium's null rsv comes back as an empty text, shown as [].
  static constexpr const char* kFixtureText =
      "ink K 50000 700\nmedia Plain A4 210000 297000 1 120 []\nextra 1 EN=Setup JP=Setup-ja 1000 1\nhidden 4\n";

  std::string costFolder_;
  std::string exchange_;
};

TEST_F(UnitCostFiles, PrinterFileIsNamedByTheIdWithoutColonsAndUnmarked) {
  Fixture f;
  ASSERT_EQ(UnitCostExportIF("00:11:22:33:44:55", "", &f.data), 0);
  const std::string file = costFolder_ + "/001122334455";
  ExpectMatchesGolden("unitcost_printer.xml", ReadFile(file));
  EXPECT_EQ(ReadFile(file).find("file_format"), std::string::npos);
  // Starts at 0, so the 10 can only come from the import.
  int rc = 0;
  Imported("00:11:22:33:44:55", "", &rc);
  EXPECT_EQ(rc, 10);  // only exchange files are imported
}

TEST_F(UnitCostFiles, ExchangeFileIsMarkedAndImportsTheSameData) {
  Fixture f;
  ASSERT_EQ(UnitCostExportIF("", exchange_.c_str(), &f.data), 0);
  EXPECT_NE(ReadFile(exchange_).find("<file_format>UnitCost</file_format>"), std::string::npos);
  int rc = -1;
  EXPECT_EQ(Imported("", exchange_.c_str(), &rc), kFixtureText);
  EXPECT_EQ(rc, 0);
  // Exporting to an exchange file must not create the cost folder as a side effect.
  EXPECT_FALSE(fs::exists(costFolder_ + "/"));
}

// The mark must occur exactly once and match in full: a longer text, a shorter one, a doubled
// element and a missing one all give 10, and only a difference in case is accepted.
TEST_F(UnitCostFiles, MarkIsCheckedAsAWholeWithoutRegardToCase) {
  Fixture f;
  ASSERT_EQ(UnitCostExportIF("", exchange_.c_str(), &f.data), 0);
  const std::string written = ReadFile(exchange_);
  const std::string mark = "<file_format>UnitCost</file_format>";
  struct Case {
    const char* replacement;
    int rc;
  } cases[] = {{"<file_format>unitcost</file_format>", 0},
               {"<file_format>UnitCost</file_format><file_format>UnitCost</file_format>", 10},
               {"<file_format>UnitCostX</file_format>", 10},
               {"<file_format>Unit</file_format>", 10},
               {"", 10}};
  for (const Case& c : cases) {
    // Each case starts again from the text as exported, since the mark is gone or altered in the
    // file the previous case wrote.
    std::string text = written;
    text.replace(text.find(mark), mark.size(), c.replacement);
    ASSERT_TRUE(WriteFile(exchange_, text));
    int rc = -1;
    Imported("", exchange_.c_str(), &rc);
    EXPECT_EQ(rc, c.rc) << c.replacement;
  }
}

TEST_F(UnitCostFiles, ReadingEdgeCases) {
  const std::string head = "<?xml version=\"1.0\"?><mngprinter><file_format>UnitCost</file_format>";
  const std::string longName(300, 'n');
  // The body goes between the head, which leaves mngprinter open, and the closing tag. In the
  // second case "2x" is read as 2, and the name without a language is dropped. In the third only
  // the overlong id is lost: cost and rsv still arrive, hence the two spaces after "ink".
  struct Case {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"empty ink list", "<InkList/><MediaList/><ExtraList/>", "hidden -7\n"},
      {"first name of a language wins",
       "<InkList/><MediaList/><ExtraList><ExtraHiddenNumber>2x</ExtraHiddenNumber><Extra><ExtraID>1</ExtraID>"
       "<ExtraName lang=\"EN\">First</ExtraName><ExtraName lang=\"EN\">Second</ExtraName><ExtraName>None</ExtraName>"
       "<ExtraCost>5</ExtraCost><ExtraCalc>0</ExtraCalc></Extra></ExtraList>",
       "extra 1 EN=First 5 0\nhidden 2\n"},
      {"a text of 300 bytes arrives empty",
       "<InkList><Ink><InkID>" + longName + "</InkID><InkCost>1</InkCost><rsv>2</rsv></Ink></InkList>",
       "ink  1 2\nhidden -7\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(exchange_, head + c.body + "</mngprinter>"));
    int rc = -1;
    EXPECT_EQ(Imported("", exchange_.c_str(), &rc), c.expected) << c.what;
    EXPECT_EQ(rc, 0) << c.what;
  }
  int rc = 0;
  Imported("", (exchange_ + ".missing").c_str(), &rc);
  // A file that cannot be opened gives -1, apart from the 10 for a file without a valid mark.
  EXPECT_EQ(rc, -1);
  // With a null struct the count of 3 must be ignored.
  FreeUnitCostImport(nullptr, 3);
}

TEST_F(UnitCostFiles, NameWithoutItsValueWritesNothing) {
  Fixture f;
  // The first name stays valid, so this shows that one incomplete pair refuses the whole export
  // before any file is created.
  f.names[1].value = nullptr;
  EXPECT_EQ(UnitCostExportIF("", exchange_.c_str(), &f.data), -1);
  EXPECT_FALSE(fs::exists(exchange_));
  EXPECT_EQ(UnitCostExportIF("", exchange_.c_str(), nullptr), -1);
}

TEST_F(UnitCostFiles, IdsThatCannotNameAFileAreRefused) {
  Fixture f;
  tagCostCalcCapsInk_t ink{"K", "Black", "700"};
  tagCostCalcPrinterCaps_t caps{&ink, 1, nullptr, 0, nullptr, 0, "1"};
  const std::string capsFolder = DataFolder(MANAGEMENT_DATA_TYPE_5) + "/PrinterCaps";
  // Colons are dropped from an id to form the file name, so ":" ends up as empty as "". The others
  // would name the parent folder, a path in a subfolder or a name with a line break.
  for (const char* id : {"..", "a/b", "", ":", "a\nb"}) {
    EXPECT_EQ(UnitCostExportIF(id, "", &f.data), -1) << id;
    EXPECT_EQ(CapsExportIF(id, &caps), -1) << id;
    int rc = 0;
    Imported(id, "", &rc);
    EXPECT_EQ(rc, -1) << id;
  }
  for (const std::string& folder : {costFolder_, capsFolder}) {
    // Refused exports need not have created the folder, so a missing one is fine, while any entry
    // in an existing one is reported as a failure.
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) ADD_FAILURE() << entry.path();
  }
  // The same caps data with a usable id succeeds, so the refusals above were due to the ids alone.
  EXPECT_EQ(CapsExportIF("00:11:22:33:44:55", &caps), 0);
  EXPECT_NE(ReadFile(capsFolder + "/001122334455").find("<InkColor>Black</InkColor>"), std::string::npos);
}

}  // namespace
}  // namespace zarvet::test
