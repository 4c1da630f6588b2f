/*
 * Tests the media-name files: two readers with different record layouts, a writer that updates
 * chosen languages, and the language table they rest on. Most tests write a small XML file, call
 * an export and compare the record or the file text. The first reader sorts names into fixed
 * language slots, the second keeps items in file order with their codes. The writer takes a mask
 * of requested languages and returns in it those it wrote, and a failed save must leave the file
 * as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaultyFileLayer.h"
#include "CHmnParser.h"
#include "CXmlpxdWrapper.h"
#include "MediaNameData.h"
#include "MediaTestSupport.h"

namespace {

using media_test::At;
using media_test::HmnRecord;
using media_test::HmnRecord2;
using media_test::HmnXml;
using media_test::Name;
using media_test::ReadFile;
using media_test::Val;
using media_test::WriteFile;

class Hmn : public media_test::MediaTest {};

// The name at a raw slot offset of the 22-name block (0 JP, 8 EN, 16 FR, 24 IT, ...).
const char* SlotAt(const hmnData* record, size_t slotOffset) { return At<const char*>(record, 8 + slotOffset); }

// The item has the full name "Plain Paper" and the short name "Plain" for the same language; both
// readers must give the short one.
TEST_F(Hmn, ShortNameWinsInBothReaders) {
  std::string path = WriteFile("hmn.xml", HmnXml({{"EN", "Plain Paper", {{"EN", "Plain"}}}}));
  HmnRecord r;
  ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), 0u);
  // Offset 16 is the 8 bytes of the version pointer plus slot offset 8, the EN slot.
  EXPECT_STREQ(At<const char*>(r.p, 16), "Plain");
  EXPECT_STREQ(At<const char*>(r.p, 0), "1.00");
  HmnRecord2 r2;
  ASSERT_EQ(ReadHmnFile2(path.c_str(), &r2.p), 0u);
  // The entry count follows the inline array: 8 bytes for the version pointer plus 32 entries of
  // 16 bytes give 520. An entry is 8 bytes of language code and then the name pointer, so the
  // first name is at 16.
  EXPECT_EQ(At<uint64_t>(r2.p, 520), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(r2.p) + 8, "EN") << "language of entry 0 inline at offset 8";
  EXPECT_STREQ(At<const char*>(r2.p, 16), "Plain");
}

TEST_F(Hmn, EveryLanguageLandsInItsSlot) {
  // Slot offsets of the interface, in the table's order.
  const size_t slots[kHmnLanguageCount] = {0,   8,   16,  32,  24,  40,  168, 80,  64,  56,  48,
                                           72,  96,  104, 88,  112, 160, 128, 120, 136, 144, 152};
  std::vector<Name> names;
  for (size_t i = 0; i < kHmnLanguageCount; ++i)
    names.push_back({hmnLanguageTable[i].code, std::string("name-") + hmnLanguageTable[i].code, {}});
  std::string path = WriteFile("hmn.xml", HmnXml(names));
  HmnRecord r;
  ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), 0u);
  for (size_t i = 0; i < kHmnLanguageCount; ++i) {
    // Bit i belongs to row i, so moving a row in the table would change the meaning of the masks
    // callers pass.
    EXPECT_EQ(Val(hmnLanguageTable[i].bit), 1u << i);
    EXPECT_EQ(SlotAt(r.p, slots[i]), std::string("name-") + hmnLanguageTable[i].code) << hmnLanguageTable[i].code;
    char* name = nullptr;
    ASSERT_TRUE(GetMediaName(r.p, hmnLanguageTable[i].bit, &name));
    // Compares addresses, not texts: GetMediaName gives the pointer held in the record and no
    // copy, so the caller must not free it.
    EXPECT_EQ(name, SlotAt(r.p, slots[i]));
  }
  char* name = reinterpret_cast<char*>(0x1);
  // 0x3 has two bits set and names no single language. The call fails and replaces the made-up
  // address with null.
  EXPECT_FALSE(GetMediaName(r.p, 0x3, &name));
  EXPECT_EQ(name, nullptr);
  EXPECT_FALSE(GetMediaName(nullptr, 0x1, &name));
}

TEST_F(Hmn, ReadCases) {
  // When a language occurs twice the later item replaces the earlier one. An unknown code fails
  // the whole read even when a good item comes first, while an item without a language is just
  // passed over.
  struct Case {
    const char* name;
    std::string xml;
    uint32_t result;
    const char* jp;  // expected JP slot (null: none)
  } cases[] = {
      {"later JP item wins", HmnXml({{"JP", "first", {}}, {"JP", "second", {}}}), 0, "second"},
      {"lower-case code", HmnXml({{"jp", "small", {}}}), 0, "small"},
      {"item without language is ignored", HmnXml({{"", "nobody", {}}, {"JP", "mine", {}}}), 0, "mine"},
      {"empty name is a name", HmnXml({{"JP", "", {}}}), 0, ""},
      {"unknown code", HmnXml({{"JP", "x", {}}, {"XX", "y", {}}}), 8, nullptr},
      {"no item", HmnXml({}), 8, nullptr},
      {"not XML", "<medianame", 8, nullptr},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("hmn.xml", c.xml);
    // A made-up address that is never dereferenced; it must still be in place after a failed read.
    hmnData* const untouched = reinterpret_cast<hmnData*>(0x1);
    HmnRecord r;
    r.p = untouched;
    ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), c.result) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(r.p, untouched) << c.name;
      // The made-up address must not stay in r when it goes out of scope.
      r.p = nullptr;
      continue;
    }
    if (c.jp) {
      EXPECT_STREQ(Val(r.p->names.JP), c.jp) << c.name;
    }
  }
  hmnData* out = nullptr;
  EXPECT_EQ(ReadHmnFile(nullptr, &out), 6u);
  EXPECT_EQ(ReadHmnFile("x", nullptr), 6u);
  // A missing file gives 8 like any other unreadable one; this reader has no separate result for
  // it.
  EXPECT_EQ(ReadHmnFile((zarvet::test::Root() + "/absent.xml").c_str(), &out), 8u);
  EXPECT_EQ(ReleaseHmnData(nullptr), 6u);
}

TEST_F(Hmn, MissingFormatVersionIsNullOrEmpty) {
  // The empty second argument leaves the file without a format version. The first reader then
  // gives null and the second an empty text, so callers of the first have to check before using
  // it.
  std::string path = WriteFile("hmn.xml", HmnXml({{"EN", "Plain", {}}}, ""));
  HmnRecord r;
  ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), 0u);
  EXPECT_EQ(Val(r.p->formatVersion), nullptr);
  HmnRecord2 r2;
  ASSERT_EQ(ReadHmnFile2(path.c_str(), &r2.p), 0u);
  ASSERT_NE(Val(r2.p->formatVersion), nullptr);
  EXPECT_STREQ(Val(r2.p->formatVersion), "");
}

TEST_F(Hmn, SecondReaderKeepsCodesAsFound) {
  // XX is unknown and makes the first reader fail, but this one keeps codes as plain text,
  // including their case.
  std::string path = WriteFile("hmn.xml", HmnXml({{"XX", "odd", {}}, {"jp", "Gloss", {{"JP", "Gl"}}}, {"EN", "Matte", {}}}));
  HmnRecord2 r;
  ASSERT_EQ(ReadHmnFile2(path.c_str(), &r.p), 0u);
  ASSERT_EQ(Val(r.p->entryCount), 3u);
  EXPECT_STREQ(r.p->entries[0].language, "XX");
  EXPECT_STREQ(Val(r.p->entries[0].name), "odd");
  EXPECT_STREQ(r.p->entries[1].language, "jp");
  EXPECT_STREQ(Val(r.p->entries[1].name), "Gl") << "short names match ignoring case";
  EXPECT_STREQ(Val(r.p->entries[2].name), "Matte");
}

TEST_F(Hmn, SecondReaderCases) {
  std::vector<Name> many;
  // 40 items against room for 32: the read succeeds, the surplus is dropped, and the last name
  // kept is n31.
  for (int i = 0; i < 40; ++i) many.push_back({"EN", "n" + std::to_string(i), {}});
  // A code has 8 bytes inline in its entry, so seven characters and the NUL are the most that fit;
  // "ABCDEFGH" would need 9 and fails the read instead of being cut.
  struct Case {
    const char* name;
    std::string xml;
    uint32_t result;
    uint64_t entries;
  } cases[] = {
      // Only the first 32 items fit the record.
      {"more than 32 items", HmnXml(many), 0, 32},
      // A last item without its language counts like any other one.
      {"last item without language", HmnXml({{"EN", "a", {}}, {"", "b", {}}}), 0, 2},
      {"only item without language", HmnXml({{"", "b", {}}}), 0, 1},
      {"code longer than seven", HmnXml({{"ABCDEFGH", "b", {}}}), 8, 0},
      {"no item", HmnXml({}), 8, 0},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("hmn.xml", c.xml);
    HmnRecord2 r;
    ASSERT_EQ(ReadHmnFile2(path.c_str(), &r.p), c.result) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(r.p, nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(Val(r.p->entryCount), c.entries) << c.name;
    // Looks at the last entry kept, which also proves that the items stand in file order.
    EXPECT_STREQ(Val(r.p->entries[c.entries - 1].name), c.entries == 32 ? "n31" : "b") << c.name;
  }
  EXPECT_EQ(ReleaseHmnData2(nullptr), 6u);
}

TEST_F(Hmn, LanguageIds) {
  // The values follow from the row number: 0x80000 is row 19 and 0x200000 is row 21, the last of
  // 22. Codes match in any case, and unknown, empty or null ones give 0, which is no language's
  // bit.
  struct Case {
    const char* code;
    uint32_t bit;
  } cases[] = {{"JP", 0x1}, {"ko", 0x80000}, {"Id", 0x200000}, {"PT_BR", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetLanguageID(c.code), c.bit) << (c.code ? c.code : "null");
}

TEST_F(Hmn, WriteChangesOnlyRequestedLanguagesWithAName) {
  std::string path = WriteFile("hmn.xml", HmnXml({{"JP", "Old JP", {{"JP", "Old"}}}, {"EN", "Old EN", {{"EN", "E"}}},
                                                  {"FR", "Vieux", {}}}));
  // Zeroed, so each language not set below has a null name, which the writer takes as nothing to
  // write.
  hmnData record{};
  char jp[] = "New JP", fr[] = "Nouveau";
  record.names.JP = jp;
  record.names.FR = fr;  // not requested
  // Asks for JP and EN. EN has no name in the record and keeps its old text, so the mask comes
  // back as 0x1. FR has a name but is not asked for and stays as well.
  unsigned int languages = 0x3;
  ASSERT_EQ(WriteHmnFile(path.c_str(), &record, &languages), 0u);
  EXPECT_EQ(languages, 0x1u);
  std::string text = ReadFile(path);
  EXPECT_EQ(text.find("Old JP"), std::string::npos) << text;
  // Readers prefer the short name, so an old one left in the JP item would hide the new full name.
  EXPECT_EQ(text.find(">Old<"), std::string::npos) << "the JP short name is removed: " << text;
  EXPECT_NE(text.find("Old EN"), std::string::npos) << text;
  EXPECT_NE(text.find("Vieux"), std::string::npos) << text;

  HmnRecord r;
  ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), 0u);
  EXPECT_STREQ(Val(r.p->names.JP), "New JP");
  // EN still reads as its short name, which shows that its item was not touched.
  EXPECT_STREQ(Val(r.p->names.EN), "E");
  EXPECT_STREQ(Val(r.p->names.FR), "Vieux");
}

TEST_F(Hmn, RefusedWritesReportNothingWritten) {
  hmnData record{};
  char jp[] = "x";
  record.names.JP = jp;
  // Neither file has an item to update. The write must fail with 3003, clear the mask, and leave
  // the file as it was, even when it cannot be parsed.
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"no item", HmnXml({})},
      {"not XML", "<medianame"},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("hmn.xml", c.xml);
    unsigned int languages = 0x1;
    EXPECT_EQ(WriteHmnFile(path.c_str(), &record, &languages), 3003u) << c.name;
    EXPECT_EQ(languages, 0u) << c.name;
    EXPECT_EQ(ReadFile(path), c.xml) << c.name;
  }
  unsigned int languages = 1;
  EXPECT_EQ(WriteHmnFile(nullptr, &record, &languages), 6u);
  EXPECT_EQ(WriteHmnFile("x", nullptr, &languages), 6u);
  EXPECT_EQ(WriteHmnFile("x", &record, nullptr), 6u);
}

TEST_F(Hmn, FailedSaveLeavesTheFileByteIdentical) {
  using Op = zarvet::test::FaultyFileLayer::Op;
  const std::string xml = HmnXml({{"JP", "Old", {}}});
  hmnData record{};
  char jp[] = "New";
  record.names.JP = jp;
  // Each round moves the fault on by one file operation, so every step of the save gets its turn
  // to fail. The file is written afresh each time to start from the same bytes.
  for (int n = 1;; ++n) {
    std::string path = WriteFile("hmn.xml", xml);
    zarvet::test::FaultyFileLayer faults({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n, EIO);
    probe_.SetFileLayer(&faults);
    unsigned int languages = 0x1;
    uint32_t result = WriteHmnFile(path.c_str(), &record, &languages);
    // Removed before ReadFile and before the next round, because faults lives for one round only.
    probe_.SetFileLayer(nullptr);
    // Only rounds with a failed write are checked here. A fault may also fire without failing the
    // write, and the loop then simply goes on.
    if (result != 0) {
      EXPECT_EQ(result, 3003u) << "fault " << n;
      EXPECT_EQ(languages, 0u) << "fault " << n;
      EXPECT_EQ(ReadFile(path), xml) << "fault " << n;
    }
    // No fault fired, so n is past the last operation of the save. This is the one clean run, and
    // it has to report success and the JP bit.
    if (!faults.Fired()) {
      EXPECT_EQ(result, 0u);
      EXPECT_EQ(languages, 0x1u);
      break;
    }
    // A stop for the case that a fault fires in every round, which would otherwise keep the loop
    // running for good.
    ASSERT_LT(n, 20) << "the fault loop does not end";
  }
}

TEST_F(Hmn, AppendedItemReadsBack) {
  std::string path = WriteFile("hmn.xml", HmnXml({{"JP", "a", {}}}));
  CXmlpxdWrapper xml;
  ASSERT_TRUE(xml.Initialize());
  CHmnParser parser(&xml);
  unsigned int err = 0;
  void* document = xml.XdCreateDocByFile(path.c_str(), &err);
  ASSERT_NE(document, nullptr);
  void* root = xml.XdGetDocumentElement(document, &err);
  // Appending changes just the document in memory; the caller has to save it, as the next line
  // does.
  EXPECT_EQ(parser.AppendMediaNameItem(root, "Added", "KO"), 0u);
  EXPECT_EQ(xml.XdSave(document, path.c_str()), 0);
  // The root handle is given back before the document it belongs to, and both before the file is
  // read again through a parser of its own.
  xml.XdDeleteNode(root);
  xml.XdDeleteDoc(document);
  HmnRecord r;
  ASSERT_EQ(ReadHmnFile(path.c_str(), &r.p), 0u);
  EXPECT_STREQ(Val(r.p->names.KO), "Added");
}

}  // namespace
