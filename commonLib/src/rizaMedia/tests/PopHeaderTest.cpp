/*
 * Checks how pop header records are read from XML, written back and released. The inputs are one
 * complete document and variants with a piece removed or replaced. Results fall into two groups:
 * 0, 10 and 11 deliver a record that has to be released, while 1 and 6 leave the caller's pointer
 * alone. Written supplies records for the write tests, which compare the file's text and then read
 * it back. The last test makes file operations fail one after another and expects the old file to
 * survive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaultyFileLayer.h"
#include "MediaTestSupport.h"

namespace {

using media_test::At;
using media_test::Paper;
using media_test::PopHeaderParams;
using media_test::PopHeaderRecord;
using media_test::PopHeaderXml;
using media_test::ReadFile;
using media_test::Val;
using media_test::WriteFile;

class PopHeader : public media_test::MediaTest {};

// Goes through raw offsets instead of the struct's fields, so that a change in order, size or
// packing shows up. The product id is hexadecimal text: 0408 gives 1032.
TEST_F(PopHeader, ReadRecordHasTheInterfaceLayout) {
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P1", "on", "1a2b"}})));
  PopHeaderRecord r;
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), 0u);
  const void* raw = r.p;
  EXPECT_STREQ(At<const char*>(raw, 0), "2.10");
  EXPECT_EQ(At<uint32_t>(raw, 8), 1032u);
  EXPECT_EQ(At<uint32_t>(raw, 12), 64u);
  EXPECT_EQ(At<int64_t>(raw, 16), 1700000000123);
  EXPECT_EQ(At<uint32_t>(raw, 32), 1u);
  const void* entry = At<const void*>(raw, 24);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(At<const char*>(entry, 0), "P1");
  EXPECT_EQ(At<uint8_t>(entry, 8), 1);
  // A 4-byte value at offset 9 directly follows the one-byte flag, so there is no padding and an
  // entry takes 13 bytes.
  EXPECT_EQ(At<uint32_t>(entry, 9), 0x1A2Bu);
}

TEST_F(PopHeader, EntriesAreThirteenBytesApartAndEachReadOnItsOwn) {
  // The second entry lacks its checksum: it must not inherit the first one's.
  std::string params = PopHeaderParams({{"A", "ON", "0001"}, {"B", "OFF", "x"}, {"C", "On", "FFFF"}});
  // Removes the whole element, because leaving "x" in place would test an unreadable checksum
  // instead of an absent one.
  params.replace(params.find("<zeph:checksum>x</zeph:checksum>"), std::strlen("<zeph:checksum>x</zeph:checksum>"), "");
  std::string path = WriteFile("pop.xml", PopHeaderXml(params));
  PopHeaderRecord r;
  // A missing element gives 10, but the record is delivered with its three entries and the gap
  // reads as 0.
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), 10u);
  ASSERT_EQ(Val(r.p->paperTypeCount), 3u);
  const unsigned char* entries = reinterpret_cast<const unsigned char*>(Val(r.p->paperTypes));
  EXPECT_STREQ(At<const char*>(entries + 13, 0), "B");
  EXPECT_EQ(At<uint8_t>(entries + 13, 8), 0);
  EXPECT_EQ(At<uint32_t>(entries + 13, 9), 0u);
  EXPECT_STREQ(At<const char*>(entries + 26, 0), "C");
  EXPECT_EQ(At<uint8_t>(entries + 26, 8), 1);
  EXPECT_EQ(At<uint32_t>(entries + 26, 9), 0xFFFFu);
}

TEST_F(PopHeader, ReadResultsForMissingEmptyAndBadValues) {
  const std::string full = PopHeaderParams({{"P1", "ON", "1a2b"}});
  // Cuts out the first such element with its content. The closing tag is three characters longer
  // than the name, for "</" and ">".
  auto without = [&](const std::string& element) {
    std::string params = full;
    size_t open = params.find("<" + element + ">");
    size_t close = params.find("</" + element + ">") + element.size() + 3;
    return params.erase(open, close - open);
  };
  // Replaces the first match. The text has to occur in the document, since std::string::replace
  // throws when find returned npos.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string params = full;
    return params.replace(params.find(from), from.size(), to);
  };
  std::string otherPrefix = full;
  // Searching on from the same position is enough, as the inserted "cmn:" does not contain the
  // text looked for.
  for (size_t at = otherPrefix.find("zeph:"); at != std::string::npos; at = otherPrefix.find("zeph:", at))
    otherPrefix.replace(at, 5, "cmn:");
  // The results separate three kinds of trouble: 10 for something absent, 11 for an element that
  // is there but empty, and 1 for a value or document that cannot be read. Elements under another
  // prefix count as absent. 1FFFFFFFF needs 33 bits, so it is refused rather than cut to FFFFFFFF.
  struct Case {
    const char* name;
    std::string xml;
    uint32_t result;
  } cases[] = {
      {"complete", PopHeaderXml(full), 0},
      {"no format version", PopHeaderXml(without("zeph:db_format_ver")), 10},
      {"no product id", PopHeaderXml(without("zeph:product_id")), 10},
      {"no largest medium number", PopHeaderXml(without("zeph:max_medium_num")), 10},
      {"no time stamp", PopHeaderXml(without("zeph:pop-db-time")), 10},
      {"no checksum", PopHeaderXml(without("zeph:checksum")), 10},
      {"no visibility", PopHeaderXml(without("zeph:visible")), 10},
      {"no id", PopHeaderXml(replaced(" id=\"P1\"", "")), 10},
      {"no paper type", PopHeaderXml(PopHeaderParams({})), 10},
      {"another prefix", PopHeaderXml(otherPrefix, "cmn"), 10},
      {"empty visibility", PopHeaderXml(replaced("<zeph:visible>ON</zeph:visible>", "<zeph:visible/>")), 11},
      {"empty product id", PopHeaderXml(replaced("<zeph:product_id>0408</zeph:product_id>", "<zeph:product_id/>")), 11},
      {"empty format version", PopHeaderXml(replaced("<zeph:db_format_ver>2.10</zeph:db_format_ver>", "<zeph:db_format_ver/>")), 11},
      {"product id not hexadecimal", PopHeaderXml(replaced(">0408<", ">12G4<")), 1},
      {"negative medium number", PopHeaderXml(replaced(">64<", ">-1<")), 1},
      {"time stamp not a number", PopHeaderXml(replaced(">1700000000123<", ">17x<")), 1},
      {"checksum beyond 32 bits", PopHeaderXml(replaced(">1a2b<", ">1FFFFFFFF<")), 1},
      {"not XML", "<zeph:response", 1},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("pop.xml", c.xml);
    // A non-null marker shows both kinds of change, a new record and a reset to null. It is
    // compared but not dereferenced.
    popHeader* const untouched = reinterpret_cast<popHeader*>(0x1);
    PopHeaderRecord r;
    r.p = untouched;
    EXPECT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), c.result) << c.name;
    if (c.result == 0 || c.result == 10 || c.result == 11) {
      EXPECT_NE(r.p, untouched) << c.name;
    } else {
      EXPECT_EQ(r.p, untouched) << c.name << ": *out must stay untouched";
      // Takes the marker out of the holder, because it is no record that could be released.
      r.p = nullptr;
    }
  }
  popHeader* out = nullptr;
  // A file that does not exist gives the same 1 as one that cannot be parsed; 6 is for null
  // arguments.
  EXPECT_EQ(ReadPopHeaderFile((zarvet::test::Root() + "/absent.xml").c_str(), &out), 1u);
  EXPECT_EQ(ReadPopHeaderFile(nullptr, &out), 6u);
  EXPECT_EQ(ReadPopHeaderFile("x", nullptr), 6u);
  EXPECT_EQ(out, nullptr);
}

// "ON" sets the flag whatever its case, while "YES" gives 0 without an error. Blanks around a
// checksum are ignored, so " 00ff " reads as 0xFF, and a product id may have five digits.
TEST_F(PopHeader, ValuesAsRead) {
  struct Case {
    const char* visible;
    uint8_t flag;
    const char* checksum;
    uint32_t value;
  } cases[] = {
      {"ON", 1, "1A2B", 0x1A2B}, {"on", 1, " 00ff ", 0xFF}, {"YES", 0, "0", 0}, {"OFF", 0, "ffffffff", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P", c.visible, c.checksum}}, "12345")));
    PopHeaderRecord r;
    ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), 0u) << c.visible;
    EXPECT_EQ(Val(r.p->productId), 0x12345u);
    EXPECT_EQ(Val(r.p->paperTypes[0].visible), c.flag) << c.visible;
    EXPECT_EQ(Val(r.p->paperTypes[0].checksum), c.value) << c.checksum;
  }
}

TEST_F(PopHeader, NoPaperTypeGivesNoArrayAndReleases) {
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({})));
  popHeader* r = nullptr;
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r), 10u);
  EXPECT_EQ(Val(r->paperTypes), nullptr);
  EXPECT_EQ(Val(r->paperTypeCount), 0u);
  // A null array with a count of 0 is consistent, so this record can be released although its read
  // returned 10.
  EXPECT_EQ(ReleasePopHeaderData(r), 0u);
}

// The array and its count must agree: a count of 2 without an array and an array with a count of 0
// both give 8. The records lie on the stack, so the refusal has to come before anything is freed.
TEST_F(PopHeader, ReleaseRefusesAnInconsistentRecord) {
  popHeader record{};
  record.paperTypeCount = 2;
  EXPECT_EQ(ReleasePopHeaderData(&record), 8u);
  paperData entry{};
  record.paperTypeCount = 0;
  record.paperTypes = &entry;
  EXPECT_EQ(ReleasePopHeaderData(&record), 8u);
  EXPECT_EQ(ReleasePopHeaderData(nullptr), 6u);
}

// A record of the caller's own, with its texts in local storage.
struct Written {
  std::vector<std::string> ids;
  std::vector<paperData> entries;
  std::string version = "3.00";
  popHeader record{};
  // The record and its entries point into ids, version and entries of this same object. Those
  // members must not change after construction, and a copy would still point into the original.
  Written(uint32_t productId, std::vector<std::string> paperIds) : ids(std::move(paperIds)) {
    for (size_t i = 0; i < ids.size(); ++i) {
      paperData e{};
      e.id = ids[i].data();
      // Visibility alternates 1, 0, 1 and the checksums run A0, A1, A2, so entries that were
      // swapped or repeated would be noticed.
      e.visible = i % 2 == 0 ? 1 : 0;
      e.checksum = static_cast<uint32_t>(0xA0 + i);
      entries.push_back(e);
    }
    record.dbFormatVersion = version.data();
    record.productId = productId;
    record.maxMediumNum = 99;
    record.popDbTime = -5;
    // An empty list becomes a null pointer, which matches its count of 0.
    record.paperTypes = entries.empty() ? nullptr : entries.data();
    record.paperTypeCount = static_cast<uint32_t>(entries.size());
  }
};

TEST_F(PopHeader, WriteReplacesValuesAndTheWholeList) {
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams(
      {{"1", "ON", "1"}, {"2", "ON", "2"}, {"3", "ON", "3"}, {"4", "ON", "4"}, {"5", "ON", "5"}})));
  // Three entries replace five, so leftovers of the longer list would show in the count below.
  Written w(0x1A, {"X", "Y", "Z"});
  ASSERT_EQ(WritePopHeaderFile(path.c_str(), &w.record), 0u);
  std::string text = ReadFile(path);
  // The product id is written as at least four upper-case hexadecimal digits, 0x1A becoming 001A.
  EXPECT_NE(text.find(">001A<"), std::string::npos) << text;
  EXPECT_NE(text.find(">-5<"), std::string::npos) << text;
  size_t entries = 0;
  // The space after the name matches opening tags that carry an attribute and skips the closing
  // tags, which would double the count.
  for (size_t at = text.find("papertype_info "); at != std::string::npos; at = text.find("papertype_info ", at + 1))
    ++entries;
  EXPECT_EQ(entries, 3u) << text;

  PopHeaderRecord r;
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), 0u);
  EXPECT_STREQ(Val(r.p->dbFormatVersion), "3.00");
  EXPECT_EQ(Val(r.p->productId), 0x1Au);
  EXPECT_EQ(Val(r.p->maxMediumNum), 99u);
  EXPECT_EQ(Val(r.p->popDbTime), -5);
  ASSERT_EQ(Val(r.p->paperTypeCount), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(Val(r.p->paperTypes[i].id), w.ids[i].c_str());
    EXPECT_EQ(Val(r.p->paperTypes[i].visible), Val(w.entries[i].visible));
    EXPECT_EQ(Val(r.p->paperTypes[i].checksum), Val(w.entries[i].checksum));
  }
}

TEST_F(PopHeader, WriteCreatesWhatTheFileLacks) {
  // The document holds just one unrelated element. The write has to create its own elements beside
  // it and leave it in place.
  std::string path = WriteFile("pop.xml", PopHeaderXml("<zeph:other>kept</zeph:other>"));
  Written w(0x12345, {"N"});
  ASSERT_EQ(WritePopHeaderFile(path.c_str(), &w.record), 0u);
  std::string text = ReadFile(path);
  EXPECT_NE(text.find("<zeph:other>kept</zeph:other>"), std::string::npos) << text;
  // Four digits are a minimum width, not a limit, so 0x12345 keeps its five.
  EXPECT_NE(text.find("<zeph:product_id>12345</zeph:product_id>"), std::string::npos) << text;
  PopHeaderRecord r;
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &r.p), 0u);
  EXPECT_EQ(Val(r.p->productId), 0x12345u);
  ASSERT_EQ(Val(r.p->paperTypeCount), 1u);
  EXPECT_STREQ(Val(r.p->paperTypes[0].id), "N");
}

TEST_F(PopHeader, RefusedWritesLeaveTheFileAsItWas) {
  const std::string one = PopHeaderParams({{"1", "ON", "1"}});
  std::string twoSets = PopHeaderXml(one);
  // Replacing zero characters is an insertion: a second, empty set goes in just before the root's
  // end. With two sets, or with none, the place to write is not unique and the result is 8.
  twoSets.replace(twoSets.find("</zeph:response>"), 0, "<zeph:param_set/>");
  Written valid(0x1A, {"X", "Y", "Z"});
  Written noVersion(0x1A, {"X"});
  noVersion.record.dbFormatVersion = nullptr;
  struct Case {
    const char* name;
    std::string xml;
    const popHeader* record;
    uint32_t result;
  } cases[] = {
      {"two parameter sets", twoSets, &valid.record, 8},
      {"no parameter set", "<?xml version=\"1.0\"?><zeph:response xmlns:zeph=\"" + std::string(kZephCommonNamespaceUri) +
                               "\">" + one + "</zeph:response>", &valid.record, 8},
      {"null format version", PopHeaderXml(one), &noVersion.record, 1},
      {"not XML", "<zeph:response", &valid.record, 1},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile("pop.xml", c.xml);
    EXPECT_EQ(WritePopHeaderFile(path.c_str(), c.record), c.result) << c.name;
    // Compares the whole text, so even a mere reformatting by a refused write would fail.
    EXPECT_EQ(ReadFile(path), c.xml) << c.name;
  }
  EXPECT_EQ(WritePopHeaderFile(nullptr, &valid.record), 6u);
  EXPECT_EQ(WritePopHeaderFile("x", nullptr), 6u);
}

TEST_F(PopHeader, FailedSaveLeavesTheFileByteIdentical) {
  using Op = zarvet::test::FaultyFileLayer::Op;
  const std::string xml = PopHeaderXml(PopHeaderParams({{"1", "ON", "1"}}));
  Written w(0x1A, {"X"});
  // Each round starts from a fresh file and places the fault one operation later, until a round
  // finishes without meeting it.
  for (int n = 1;; ++n) {
    std::string path = WriteFile("pop.xml", xml);
    zarvet::test::FaultyFileLayer faults({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n, ENOSPC);
    probe_.SetFileLayer(&faults);
    uint32_t result = WritePopHeaderFile(path.c_str(), &w.record);
    // Restores the normal file layer before the checks, so that ReadFile cannot run into the fault
    // itself.
    probe_.SetFileLayer(nullptr);
    // A round may succeed although its fault fired; the old content is required just for the
    // rounds that report failure.
    if (result != 0) {
      EXPECT_EQ(result, 1u) << "fault " << n;
      EXPECT_EQ(ReadFile(path), xml) << "fault " << n;
    }
    if (!faults.Fired()) {
      EXPECT_EQ(result, 0u);
      break;
    }
    ASSERT_LT(n, 20) << "the fault loop does not end";
  }
  // After all the failed rounds, no temporary file may be left in the test folder.
  for (const auto& entry : std::filesystem::directory_iterator(zarvet::test::Root()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
