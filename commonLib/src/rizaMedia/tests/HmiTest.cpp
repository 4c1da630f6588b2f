/*
 * Tests reading, converting, writing and releasing medium records kept as XML. Small helpers nest
 * into one another, from print quality through purpose and borderless entry up to colour mode, and
 * HmiXml wraps the result into a whole document whose parts a test can swap. Each test writes such
 * a file, runs an export on it and checks the record or the file text. The basic and the extended
 * reader get the same kind of file and differ in what they keep, what they refuse and how absent
 * values read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FaultyFileLayer.h"
#include "MediaTestSupport.h"

namespace {

using media_test::At;
using media_test::ReadFile;
using media_test::Val;
using media_test::WriteFile;

// One print quality of a test file; `extra` replaces nothing, it is added inside the element.
std::string Quality(const std::string& type, const std::string& extra = "<output_icc>icc-" + std::string("x") +
                                                                        "</output_icc>",
                    const std::string& bit = "<bit>16</bit>") {
  // The available resolutions are fixed at 300 and 600 with 600 as default, so the readers' checks
  // expect flags 0x3 and 0x2.
  return "<printquality_rgb type=\"" + type +
         "\"><operationflag>1F</operationflag><availableresolution default=\"600\">300,600</availableresolution>" +
         extra + bit + "</printquality_rgb>";
}

// defaultQuality, the available list and the quality elements are passed separately, so a test can
// make them contradict one another.
std::string Purpose(const std::string& type, const std::string& defaultQuality, const std::string& available,
                    const std::string& qualities) {
  return "<print_purpose type=\"" + type +
         "\"><operationflag>0</operationflag><availablecartridge default=\"K\">K,C</availablecartridge>"
         "<availableduplexprint>OFF</availableduplexprint><availableprintquality_rgb default=\"" +
         defaultQuality + "\">" + available + "</availableprintquality_rgb>" + qualities + "</print_purpose>";
}

std::string Borderless(const std::string& type, const std::string& purposes) {
  // The default is photo, and the list also names proof although a test normally adds an element
  // for photo alone.
  return "<borderlessprint type=\"" + type + "\"><availableprint_purpose default=\"photo\">photo,proof" +
         "</availableprint_purpose>" + purposes + "</borderlessprint>";
}

std::string ColorMode(const std::string& type, const std::string& borderless) {
  return "<printcolormode type=\"" + type + "\"><availableborderlessprint>OFF</availableborderlessprint>" +
         borderless + "</printcolormode>";
}

// The smallest full tree: one entry on each level and the single quality 3. Passing "all" as
// colorType makes the colour mode a template entry that stands for any mode.
std::string DefaultTree(const std::string& colorType = "color") {
  return ColorMode(colorType, Borderless("OFF", Purpose("photo", "3", "3", Quality("3"))));
}

// The defaults form a file that both readers accept; a test changes just the member it is about.
// inputBins has an empty item in the middle on purpose, and root can be changed to give a document
// with the wrong top element.
struct HmiFile {
  std::string category = "300";
  std::string inputBins = "a,,b";
  std::string printArea = "10,20,30,40";
  std::string availableModes = "color,monochrome";
  std::string tree = DefaultTree();
  std::string root = "medium";
};

std::string HmiXml(const HmiFile& f) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + f.root +
         "><operationflag>0x10</operationflag><format_version>1.20</format_version><medium_category>" + f.category +
         "</medium_category><availableinputbinid default=\"b\">" + f.inputBins +
         "</availableinputbinid><unsupported_papersize>unconstrained</unsupported_papersize>"
         "<recommended_papersize_25mmmargin default=\"B5\">A4,Letter</recommended_papersize_25mmmargin><printarea>" +
         f.printArea + "</printarea><availableprintcolormode default=\"color\">" + f.availableModes +
         "</availableprintcolormode>" + f.tree + "</" + f.root + ">";
}

// Owns a record from ReadHmiFile. The null check is needed because ReleaseHmiData answers 6 for
// null, which would fail the test when the read gave no record.
struct HmiRecord {
  hmiData* p = nullptr;
  ~HmiRecord() {
    if (p) {
      EXPECT_EQ(ReleaseHmiData(p), 0u);
    }
  }
};
// No null check here: ReleaseHmiDataEx accepts null and returns 0.
struct HmiRecordEx {
  _tagHMI_DATA_EX* p = nullptr;
  ~HmiRecordEx() { EXPECT_EQ(ReleaseHmiDataEx(p), 0u); }
};

class Hmi : public media_test::MediaTest {};

TEST_F(Hmi, BasicReaderFillsTheRecord) {
  HmiFile f;
  // The empty extra argument leaves out the output_icc element for the check at the end of the
  // test.
  f.tree = ColorMode("color", Borderless("OFF", Purpose("photo", "3", "3", Quality("3", ""))));
  std::string path = WriteFile("media.hmi", HmiXml(f));
  HmiRecord r;
  ASSERT_EQ(ReadHmiFile(path.c_str(), &r.p), 0u);
  EXPECT_STREQ(r.p->formatVersion, "1.20");
  // The basic record keeps the category in one byte: 300 - 256 = 44.
  EXPECT_EQ(Val(r.p->mediumCategory), 44) << "the low 8 bits of 300";
  // The empty item between the two commas is counted and keeps its place, so "a,,b" gives three
  // ids.
  ASSERT_EQ(Val(r.p->inputBinCount), 3u);
  EXPECT_STREQ(r.p->inputBinIds[0], "a");
  EXPECT_STREQ(r.p->inputBinIds[1], "");
  EXPECT_STREQ(r.p->inputBinIds[2], "b");
  EXPECT_STREQ(r.p->defaultInputBinId, "b");
  EXPECT_EQ(Val(r.p->availablePrintColorModes), 0x3);
  ASSERT_EQ(Val(r.p->printColorModeCount), 1u);
  const printColorMode& mode = r.p->printColorModes[0];
  ASSERT_EQ(Val(mode.borderlessPrintCount), 1u);
  const printPurpose& purpose = mode.borderlessPrints[0].printPurposes[0];
  // Quality "3" is the flag 0x4, not the number 3. The same value has to appear in the available
  // flags and in the type of the entry.
  EXPECT_EQ(Val(purpose.availablePrintQualities), 0x4);
  ASSERT_EQ(Val(purpose.printQualityCount), 1u);
  const printQuality& q = purpose.printQualities[0];
  EXPECT_EQ(Val(q.type), 0x4);
  EXPECT_EQ(Val(q.availableResolutions), 0x3);
  EXPECT_EQ(Val(q.defaultResolution), 0x2);
  ASSERT_NE(Val(q.outputIcc), nullptr) << "an absent colour profile reads as an empty text";
  EXPECT_STREQ(q.outputIcc, "");
}

TEST_F(Hmi, UnparsableMediumCategoryFailsTheRead) {
  for (const char* category : {"-1", "0x10", ""}) {
    HmiFile f;
    f.category = category;
    std::string path = WriteFile("media.hmi", HmiXml(f));
    // An address that is never dereferenced. If it is still there after the call, the failed read
    // did not write to the output, not even a null.
    hmiData* r = reinterpret_cast<hmiData*>(0x1);
    EXPECT_EQ(ReadHmiFile(path.c_str(), &r), 8u) << category;
    EXPECT_EQ(r, reinterpret_cast<hmiData*>(0x1)) << "output untouched";
  }
  unsigned char category = 0;
  // Blanks around the number are accepted, while text that is no number gives 1 and a null text
  // gives 6.
  EXPECT_EQ(ConvertHmiMediumCategory(" 12 ", &category), 0u);
  EXPECT_EQ(category, 12);
  EXPECT_EQ(ConvertHmiMediumCategory("x", &category), 1u);
  EXPECT_EQ(ConvertHmiMediumCategory(nullptr, &category), 6u);
}

TEST_F(Hmi, ReleaseRefusesACountWithoutItsArray) {
  // Zeroed memory, so the pointers that are not set below are null and printColorModes really is
  // missing while its count says 2.
  hmiData* r = static_cast<hmiData*>(std::calloc(1, sizeof(hmiData)));
  r->formatVersion = strdup("1");
  r->printColorModeCount = 2;
  // A refusal comes after the texts are gone but before the record itself is freed. That is why r
  // can still be read here and released again once the count is put right.
  EXPECT_EQ(ReleaseHmiData(r), 8u);
  EXPECT_EQ(Val(r->formatVersion), nullptr) << "the texts were freed before the check";
  r->printColorModeCount = 0;
  EXPECT_EQ(ReleaseHmiData(r), 0u);
  EXPECT_EQ(ReleaseHmiData(nullptr), 6u);
}

TEST_F(Hmi, DefaultPrintQualityFollowsTheSettings) {
  // colorModes must select a single item: 0x3 has two bits and gives 10. An "all" entry serves a
  // request for colour, but two entries of the same type give 1. A default that is no keyword
  // reads as quality 0 with success, while an empty one gives 11.
  struct Case {
    const char* name;
    std::string tree;
    uint32_t colorModes;
    uint32_t result;
    uint32_t quality;
  } cases[] = {
      {"purpose default 3", DefaultTree(), 0x1, 0, 0x4},
      {"two colour modes are no single item", DefaultTree(), 0x3, 10, 0},
      {"only an all entry", DefaultTree("all"), 0x1, 0, 0x4},
      {"two colour entries", DefaultTree() + DefaultTree(), 0x1, 1, 0},
      {"default 7 is no keyword", ColorMode("color", Borderless("OFF", Purpose("photo", "7", "3", Quality("3")))),
       0x1, 0, 0},
      {"empty default", ColorMode("color", Borderless("OFF", Purpose("photo", "", "3", Quality("3")))), 0x1, 11, 0},
  };
  for (const Case& c : cases) {
    HmiFile f;
    f.tree = c.tree;
    std::string path = WriteFile("media.hmi", HmiXml(f));
    // Zeroed for each case, so a quality left over from an earlier case cannot pass for a result.
    uint32_t quality = 0;
    EXPECT_EQ(ReadDefaultPrintQuality(path.c_str(), c.colorModes, 0x1, 0x1, &quality), c.result) << c.name;
    EXPECT_EQ(quality, c.quality) << c.name;
  }
  uint32_t quality = 0;
  // A file that does not exist has its own result, 3001, distinct from the 6 for a null path.
  EXPECT_EQ(ReadDefaultPrintQuality((zarvet::test::Root() + "/none.hmi").c_str(), 1, 1, 1, &quality), 3001u);
  EXPECT_EQ(ReadDefaultPrintQuality(nullptr, 1, 1, 1, &quality), 6u);
}

TEST_F(Hmi, WriterRebuildsColourModesFromTheAllTemplate) {
  HmiFile f;
  f.tree = DefaultTree("all");
  std::string path = WriteFile("media.hmi", HmiXml(f));
  HmiRecord r;
  ASSERT_EQ(ReadHmiFile(path.c_str(), &r.p), 0u);
  ASSERT_EQ(Val(r.p->printColorModeCount), 1u);
  // Both entries are shallow copies and share the nested arrays of the record that was read. They
  // must not be released; r still owns those arrays and frees them once.
  printColorMode modes[2] = {r.p->printColorModes[0], r.p->printColorModes[0]};
  modes[0].type = 0x1;
  modes[1].type = 0x2;
  // Another shallow copy, so the list and count can be replaced without touching the pointers that
  // r later releases.
  hmiData record = *r.p;
  record.printColorModes = modes;
  record.printColorModeCount = 2;
  record.mediumCategory = 7;
  ASSERT_EQ(WriteHmiFile(path.c_str(), &record), 0u);
  std::string xml = ReadFile(path);
  // The category is written with at least two digits, so 7 becomes 07.
  EXPECT_NE(xml.find("<medium_category>07</medium_category>"), std::string::npos) << xml;
  size_t color = xml.find("<printcolormode type=\"color\">");
  size_t mono = xml.find("<printcolormode type=\"monochrome\">");
  ASSERT_NE(color, std::string::npos) << xml;
  ASSERT_NE(mono, std::string::npos) << xml;
  // The written entries follow the order of the record's array: 0x1 for colour first, then 0x2 for
  // monochrome.
  EXPECT_LT(color, mono);
  EXPECT_LT(xml.find("</availableprintcolormode>"), color) << "the rebuilt list stands after the other children";
  // The template serves as the pattern for the new entries and must not stay in the file beside
  // them.
  EXPECT_EQ(xml.find("type=\"all\""), std::string::npos) << xml;
}

TEST_F(Hmi, WriterLeavesTheFileUnchangedOnFailure) {
  HmiFile f;
  std::string path = WriteFile("media.hmi", HmiXml(f));
  HmiRecord r;
  ASSERT_EQ(ReadHmiFile(path.c_str(), &r.p), 0u);
  // Makes the record differ from the file, so a write that went through would change the text and
  // be noticed.
  r.p->mediumCategory = 9;

  HmiFile other = f;
  // The document is well-formed and differs just in the name of its top element; the writer
  // refuses it with 8.
  other.root = "mediums";
  std::string wrongRoot = WriteFile("other.hmi", HmiXml(other));
  const std::string otherBefore = ReadFile(wrongRoot);
  EXPECT_EQ(WriteHmiFile(wrongRoot.c_str(), r.p), 8u);
  EXPECT_EQ(ReadFile(wrongRoot), otherBefore);

  using Op = zarvet::test::FaultyFileLayer::Op;
  const std::string before = ReadFile(path);
  // Makes one of the listed file operations fail with EIO during the save. Fired is asserted
  // below, because without a fault the unchanged file would prove nothing.
  zarvet::test::FaultyFileLayer faults({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, 1, EIO, true);
  probe_.SetFileLayer(&faults);
  uint32_t result = WriteHmiFile(path.c_str(), r.p);
  // Taken out before any assertion can leave the test, since faults is a local object and the
  // layer must not be used after it is gone.
  probe_.SetFileLayer(nullptr);
  ASSERT_TRUE(faults.Fired());
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(WriteHmiFile(nullptr, r.p), 6u);
}

TEST_F(Hmi, ExtendedReaderReadsEveryElement) {
  HmiFile f;
  // No output_icc, and a bit value too large for 16 bits; both are checked at the end.
  f.tree = ColorMode("color", Borderless("OFF", Purpose("photo", "3", "3", Quality("3", "", "<bit>70000</bit>"))));
  std::string path = WriteFile("media.hmi", HmiXml(f));
  HmiRecordEx r;
  ASSERT_EQ(ReadHmiFileEx(path.c_str(), &r.p), 0u);
  // Raw offsets are used to pin the layout. The file has 10,20,30,40, but the record holds
  // 10,30,20,40: the second and third numbers change places.
  EXPECT_EQ(At<uint32_t>(r.p, 88), 10u);
  EXPECT_EQ(At<uint32_t>(r.p, 92), 30u);
  EXPECT_EQ(At<uint32_t>(r.p, 96), 20u);
  EXPECT_EQ(At<uint32_t>(r.p, 100), 40u);
  EXPECT_EQ(Val(r.p->operationFlag), 0x10u);
  // Kept as text here, so the full "300" survives, unlike the single byte of the basic reader.
  EXPECT_STREQ(r.p->mediumCategory, "300");
  // The word "unconstrained" stands for no restriction and reads as an empty list, not as one item
  // of that name.
  EXPECT_EQ(Val(r.p->unsupportedPaperSizes.count), 0u);
  EXPECT_EQ(Val(r.p->recommendedPaperSizes.count), 2u);
  EXPECT_EQ(Val(r.p->recommendedPaperSizes.defaultItem), nullptr) << "a default naming no item still reads";
  EXPECT_STREQ(r.p->availableInputBinIds.defaultItem, "b");
  ASSERT_EQ(Val(r.p->printColorModeCount), 1u);
  const _tagPRINT_PURPOSE_EX& purpose = r.p->printColorModes[0].borderlessPrints[0].printPurposes[0];
  EXPECT_STREQ(purpose.availableCartridges.defaultItem, "K");
  ASSERT_EQ(Val(purpose.printQualitiesRgb.count), 1u);
  EXPECT_EQ(Val(purpose.printQualitiesRgb.entries[0].bit), 4464u) << "the low 16 bits of 70000";
  // An absent colour profile is null in the extended record, where the basic reader gives an empty
  // text.
  EXPECT_EQ(Val(purpose.printQualitiesRgb.entries[0].outputIcc), nullptr);
  EXPECT_EQ(Val(purpose.printQualitiesCmyk4DLut.count), 0u);
}

TEST_F(Hmi, ExtendedReaderRefusesInconsistentFiles) {
  // In the first case the list names 1 and 3, but there are three quality elements, 1, 3 and 3.
  // The others have a print area of three numbers, a quality without its bit element, and no
  // colour mode at all.
  struct Case {
    const char* name;
    std::string printArea;
    std::string tree;
  } cases[] = {
      {"quality list does not match", "10,20,30,40",
       ColorMode("color", Borderless("OFF", Purpose("photo", "3", "1,3", Quality("1") + Quality("3") + Quality("3"))))},
      {"three numbers", "10,20,30", DefaultTree()},
      {"no bit", "unconstrained",
       ColorMode("color", Borderless("OFF", Purpose("photo", "3", "3", Quality("3", "", ""))))},
      {"no colour mode", "unconstrained", ""},
  };
  for (const Case& c : cases) {
    HmiFile f;
    f.printArea = c.printArea;
    f.tree = c.tree;
    std::string path = WriteFile("media.hmi", HmiXml(f));
    _tagHMI_DATA_EX* r = nullptr;
    EXPECT_EQ(ReadHmiFileEx(path.c_str(), &r), 8u) << c.name;
    EXPECT_EQ(r, nullptr) << c.name;
  }
  EXPECT_EQ(ReleaseHmiDataEx(nullptr), 0u);
}

}  // namespace
