/*
 * Exercises reading, writing and releasing of MIT records against small files made for the
 * purpose. One list of items produces both the XML map and the binary block, so the offsets in the
 * map match the places in the block. Files writes that pair and sets the two paths, so it has to
 * run before Read. The mask goes both ways: the bits set on entry select values, and the tests
 * look at which bits are left after the call. A record obtained by Read sits in a MitRecord, which
 * releases it at the end of the scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaultyFileLayer.h"
#include "CMitParam.h"
#include "MediaTestSupport.h"

namespace {

using media_test::At;
using media_test::ReadFile;
using media_test::WriteFile;

// One item of a test map; its bytes lie back to back after the items before it.
struct Item {
  std::string id;
  unsigned size;
  std::string type = "integer";
  std::string extra = "";  // further attributes, or a replacement of the defaults
  std::string bytes = "";  // the item's bytes in the MIT file; zeros when empty
  bool encoded = true;     // a string item gets an encoding attribute
};

// Builds the map with a running offset, so items of 8 and 2 bytes get the offsets 0 and 8. An
// extra text that contains "size=" or "encoding" suppresses the default attribute, since the same
// attribute twice would not be well-formed XML.
std::string MapXml(const std::vector<Item>& items) {
  std::string body;
  unsigned offset = 0;
  for (const Item& i : items) {
    // Sizes without a type of their own, such as 12, fall through to long long; for strings the
    // next line overrides that.
    std::string elementType = i.size == 1 ? "char" : i.size == 2 ? "short" : i.size == 4 ? "long" : "long long";
    if (i.type == "string") elementType = "char";
    body += "<param id=\"" + i.id + "\" type=\"" + i.type + "\" element_signed=\"unsigned\" element_type=\"" +
            elementType + "\" offset=\"" + std::to_string(offset) + "\"" +
            (i.extra.find("size=") == std::string::npos ? " size=\"" + std::to_string(i.size) + "\"" : "") +
            (i.type == "string" && i.encoded && i.extra.find("encoding") == std::string::npos ? " encoding=\"UTF-8\"" : "") + " " +
            i.extra + "/>";
    // Advances by the item's real size even when extra replaces the size attribute, which keeps
    // the map in step with Block.
    offset += i.size;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mit>" + body + "</mit>";
}

// Pads an item's bytes with zeros to its size, or cuts them: "GUID-1" in 8 bytes gets two zeros.
// The tail follows the last item and has no entry in the map.
std::string Block(const std::vector<Item>& items, const std::string& tail = "") {
  std::string block;
  for (const Item& i : items) {
    std::string b = i.bytes;
    b.resize(i.size, '\0');
    block += b;
  }
  return block + tail;
}

// Lowest byte first: Le(300, 2) is 300 = 0x012C and gives the bytes 2C 01.
std::string Le(uint64_t value, unsigned size) {
  std::string b;
  for (unsigned i = 0; i < size; ++i) b += static_cast<char>((value >> (8 * i)) & 0xFF);
  return b;
}

struct MitRecord {
  mitData* p = nullptr;
  // A failed read leaves p null, and releasing null returns 6, so the check is skipped then.
  ~MitRecord() {
    if (p) {
      EXPECT_EQ(ReleaseMitData(p), 0u);
    }
  }
};

class Mit : public media_test::MediaTest {
 protected:
  void Files(const std::vector<Item>& items, const std::string& tail = "") {
    map_ = WriteFile("mit.xml", MapXml(items));
    file_ = WriteFile("media.mit", Block(items, tail));
  }
  uint32_t Read(unsigned long long* mask, MitRecord& r) {
    return ReadMitFile(file_.c_str(), map_.c_str(), &r.p, mask);
  }
  std::string map_, file_;
};

std::vector<Item> FeedItems() {
  std::vector<Item> items;
  // Multiplying by 0x101 puts the same number in both bytes, item 6 giving 0x0707, so the checks
  // do not depend on byte order.
  for (int i = 0; i < kMitFeedAdjustItemCount; ++i) items.push_back({kMitFeedAdjustItems[i], 2, "integer", "", Le(0x101 * (i + 1), 2)});
  return items;
}

TEST_F(Mit, FeedAdjustItemsPackIntoTheAreaFollowedByZeros) {
  Files(FeedItems());
  unsigned long long mask[1] = {kMitFeedAdjustBit};
  MitRecord r;
  ASSERT_EQ(Read(mask, r), 0u);
  EXPECT_EQ(mask[0], kMitFeedAdjustBit);
  // The area is addressed by its raw offset in the record, which pins the layout as well as the
  // content.
  const unsigned char* area = reinterpret_cast<const unsigned char*>(r.p) + 226;
  for (int i = 0; i < kMitFeedAdjustItemCount; ++i) {
    EXPECT_EQ(area[2 * i], i + 1) << i;
    EXPECT_EQ(area[2 * i + 1], i + 1) << i;
  }
  // Twenty items of two bytes fill the first 40 bytes of the 360.
  for (int i = 40; i < 360; ++i) ASSERT_EQ(area[i], 0) << i;
}

TEST_F(Mit, OneMissingFeedItemZeroesTheAreaAndClearsTheBit) {
  std::vector<Item> items = FeedItems();
  // The later items move down by two bytes in map and block alike, so the offsets stay valid and
  // just one name is lacking. The read still returns 0; the cleared bit is the sign that the area
  // was not filled.
  items.erase(items.begin() + 7);
  Files(items);
  unsigned long long mask[1] = {kMitFeedAdjustBit};
  MitRecord r;
  ASSERT_EQ(Read(mask, r), 0u);
  EXPECT_EQ(mask[0], 0u);
  for (int i = 0; i < 360; ++i) ASSERT_EQ(r.p->feedAdjust[i], 0) << i;
}

// The item holds a 4-byte length and the data follows it as the tail. A length of 4 ends exactly
// at the block's end and 5 is one byte too long. 0xFFFFFFFF added to an offset of 4 in 32 bits
// would wrap round to 3 and seem to fit. A length of 0 counts as read.
TEST_F(Mit, LengthPrefixedItemMustEndInsideTheBlock) {
  struct Case {
    uint32_t length;
    std::string after;
    bool read;
  } cases[] = {{4, "WXYZ", true}, {5, "WXYZ", false}, {0xFFFFFFFFu, "WXYZ", false}, {0, "", true}};
  for (const Case& c : cases) {
    Files({{"MIT_MECHA_DEF_LF", 4, "integer", "", Le(c.length, 4)}}, c.after);
    unsigned long long mask[1] = {kMitFeedAdjustBit};
    MitRecord r;
    ASSERT_EQ(Read(mask, r), 0u) << c.length;
    EXPECT_EQ(mask[0] == kMitFeedAdjustBit, c.read) << c.length;
    if (c.read && c.length) {
      // Compares five bytes so that the zero after the copied text is checked too.
      EXPECT_EQ(std::string(reinterpret_cast<char*>(r.p->feedAdjust), 5), std::string("WXYZ\0", 5));
    }
  }
}

// One bad item spoils the map even next to a good one, as the case with two items shows. "Integer"
// passes because the type's case is ignored, while a zero or non-numeric size, a string without an
// encoding, an unsupported type and an empty id give 8.
TEST_F(Mit, FaultyMapIsRejectedWhole) {
  struct Case {
    std::vector<Item> items;
    uint32_t result;
  } cases[] = {
      {{{"MIT_MEDIA_THICKNESS", 2, "Integer"}}, 0},
      {{{"MIT_MEDIA_THICKNESS", 2, "integer", "size=\"0\""}}, 8},
      {{{"MIT_MEDIA_THICKNESS", 2, "integer", "size=\" 12x\""}}, 8},
      {{{"MIT_MEDIA_THICKNESS", 2}, {"MIT_MEDIA_GUID_GUID", 8, "string", "encoding=\"\""}}, 8},
      {{{"MIT_MEDIA_GUID_GUID", 8, "string", "", "", false}}, 8},
      {{{"MIT_MEDIA_THICKNESS", 2, "float"}}, 8},
      {{{"", 2}}, 8},
  };
  for (const Case& c : cases) {
    Files(c.items);
    // Selects bits 0 to 62, so the result does not hinge on which parameter was asked for.
    unsigned long long mask[1] = {~0ull >> 1};
    MitRecord r;
    EXPECT_EQ(Read(mask, r), c.result) << MapXml(c.items);
  }
  // Text that cannot be parsed has its own result, apart from the 8 of a map that parses but is
  // faulty.
  map_ = WriteFile("mit.xml", "not xml");
  unsigned long long mask[1] = {1};
  MitRecord r;
  EXPECT_EQ(Read(mask, r), 3001u);
}

TEST_F(Mit, NullArgumentsOrAnEmptyMaskGive6) {
  Files({{"MIT_MEDIA_THICKNESS", 2}});
  unsigned long long zero[1] = {0};
  MitRecord r;
  EXPECT_EQ(Read(zero, r), 6u);
  EXPECT_EQ(Read(nullptr, r), 6u);
  mitData record{};
  EXPECT_EQ(WriteMitFile(file_.c_str(), map_.c_str(), &record, zero), 6u);
  EXPECT_EQ(WriteMitFile(file_.c_str(), map_.c_str(), nullptr, zero), 6u);
  EXPECT_EQ(ReleaseMitData(nullptr), 6u);
  // The refused calls must leave the pointer null, or MitRecord would release something that was
  // not read.
  EXPECT_EQ(r.p, nullptr);
}

TEST_F(Mit, OnlySelectedValuesAreReadButEveryStringIsThere) {
  Files({{"MIT_MEDIA_GUID_GUID", 8, "string", "", "GUID-1"}, {"MIT_MEDIA_THICKNESS", 2, "integer", "", Le(300, 2)}});
  // Bit 0 is the GUID, so the thickness of 300 in the file must stay out of the record.
  unsigned long long mask[1] = {1};
  MitRecord r;
  ASSERT_EQ(Read(mask, r), 0u);
  EXPECT_EQ(mask[0], 1u);
  EXPECT_STREQ(r.p->guid, "GUID-1");
  EXPECT_EQ(At<uint16_t>(r.p, 586), 0u) << "thickness was not selected";
  // EXPECT_STREQ fails on a null pointer here, so strings that were not selected have to be
  // present as empty texts.
  for (size_t offset : {10, 18, 26, 106, 194, 207}) EXPECT_STREQ(At<const char*>(r.p, offset), "") << offset;
}

TEST_F(Mit, SecondWordReportsItsParameters) {
  Files({{"MIT_MEDIA_LENGTH", 4, "integer", "", Le(123456, 4)},
         {"MIT_IMAGE_PROCESS_MANAGE_MDT_DROP", 4, "integer", "", Le(77, 4)}});
  // The bit in the first word announces that a second word follows; bits 0 and 1 of that word
  // select the two items.
  unsigned long long mask[2] = {kMitSecondWordBit, 3};
  MitRecord r;
  ASSERT_EQ(Read(mask, r), 0u);
  EXPECT_EQ(mask[0], kMitSecondWordBit);
  EXPECT_EQ(mask[1], 3u);
  EXPECT_EQ(At<uint32_t>(r.p, 661), 123456u);
  EXPECT_EQ(At<uint32_t>(r.p, 665), 77u);
}

TEST_F(Mit, PageDelayFallsBackToDryPageAndSignedFieldsExtend) {
  Files({{"MIT_PROCESS_DRY_PAGE", 2, "integer", "", Le(9, 2)}, {"MIT_MECHA_SLANT_LEVEL", 2, "integer", "", Le(0xFFFE, 2)}});
  // The map offers the dry page item alone, and that is enough for the page delay bit to be
  // reported.
  unsigned long long mask[1] = {kMitPageDelayBit | (1ull << 49)};
  MitRecord r;
  ASSERT_EQ(Read(mask, r), 0u);
  EXPECT_EQ(mask[0], kMitPageDelayBit | (1ull << 49));
  EXPECT_EQ(At<uint16_t>(r.p, 224), 9u);
  // MapXml declares the item unsigned, yet 0xFFFE arrives as -2 and not 65534: the sign comes from
  // the record's field, not from the map.
  EXPECT_EQ(At<int64_t>(r.p, 622), -2);
}

TEST_F(Mit, WriteChangesExactlyTheSelectedItem) {
  std::vector<Item> items = {{"MIT_MEDIA_GUID_GUID", 8, "string", "", "GUID-1"},
                             {"MIT_MEDIA_THICKNESS", 2, "integer", "", Le(300, 2)},
                             {"MIT_MEDIA_WEIGHT", 2, "integer", "", Le(80, 2)}};
  Files(items);
  const std::string before = ReadFile(file_);
  unsigned long long readMask[1] = {~0ull >> 1};
  MitRecord r;
  ASSERT_EQ(Read(readMask, r), 0u);
  r.p->thickness = 0x1234;
  r.p->weight = 99;  // changed but not selected
  unsigned long long mask[1] = {1ull << 35};
  ASSERT_EQ(WriteMitFile(file_.c_str(), map_.c_str(), r.p, mask), 0u);
  EXPECT_EQ(mask[0], 1ull << 35);
  std::string expected = before;
  // Thickness follows the 8-byte GUID, so it lies at bytes 8 and 9, low byte first. The weight at
  // bytes 10 and 11 must still be 80.
  expected[8] = 0x34;
  expected[9] = 0x12;
  EXPECT_EQ(ReadFile(file_), expected);
}

// The same area can come from three layouts, and a write has to go back through the one found in
// the map. Each round reads, alters, writes and reads again.
TEST_F(Mit, FeedAdjustAreaWritesBackThroughEachLayout) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string tail;
  } cases[] = {
      {"20 feed items", FeedItems(), ""},
      {"length-prefixed item", {{"MIT_MECHA_DEF_LF", 4, "integer", "", Le(6, 4)}}, "abcdef"},
      {"whole area item", {{"MIT_ENGINE_FEEDADJ_ALL", 12, "string", "", "0123456789AB"}}, ""},
  };
  for (const Case& c : cases) {
    Files(c.items, c.tail);
    const std::string before = ReadFile(file_);
    unsigned long long mask[1] = {kMitFeedAdjustBit};
    MitRecord r;
    ASSERT_EQ(Read(mask, r), 0u) << c.name;
    ASSERT_EQ(mask[0], kMitFeedAdjustBit) << c.name;
    // XOR with a non-zero constant changes each byte, so a write that did nothing could not pass.
    for (unsigned char& b : r.p->feedAdjust) b = static_cast<unsigned char>(b ^ 0x5A);
    ASSERT_EQ(WriteMitFile(file_.c_str(), map_.c_str(), r.p, mask), 0u) << c.name;
    EXPECT_EQ(mask[0], kMitFeedAdjustBit) << c.name;
    unsigned long long again[1] = {kMitFeedAdjustBit};
    MitRecord back;
    ASSERT_EQ(Read(again, back), 0u) << c.name;
    EXPECT_EQ(ReadFile(file_).size(), before.size()) << c.name << ": the block keeps its size";
    // The bytes the layout holds come back as written.
    const size_t stored = c.tail.empty() ? Block(c.items).size() : c.tail.size();
    // The three layouts store 40, 6 and 12 bytes; what lies beyond has no place in the file and is
    // not compared.
    EXPECT_EQ(std::memcmp(back.p->feedAdjust, r.p->feedAdjust, stored), 0) << c.name;
  }
}

TEST_F(Mit, WriteOfAMissingFileGives3002AndKeepsTheMask) {
  Files({{"MIT_MEDIA_THICKNESS", 2}});
  mitData record{};
  unsigned long long mask[1] = {1ull << 35};
  std::string missing = file_ + ".none";
  EXPECT_EQ(WriteMitFile(missing.c_str(), map_.c_str(), &record, mask), 3002u);
  // The mask survives here, whereas a write that fails later with 3003 clears it.
  EXPECT_EQ(mask[0], 1ull << 35);
}

TEST_F(Mit, FailedWriteGives3003AndLeavesTheOldFile) {
  using Op = zarvet::test::FaultyFileLayer::Op;
  std::vector<Item> items = {{"MIT_MEDIA_THICKNESS", 2, "integer", "", Le(300, 2)}};
  mitData record{};
  record.thickness = 5;
  // Raises n round by round to move the fault one file operation further, until a round completes
  // without reaching it.
  for (int n = 1;; ++n) {
    // Rebuilds the files in each round, since an earlier one may have replaced them, and does so
    // before the faults are in force.
    Files(items);
    const std::string before = ReadFile(file_);
    zarvet::test::FaultyFileLayer faults({Op::Write, Op::Sync, Op::Rename}, n, EIO);
    uint32_t result;
    unsigned long long mask[1] = {1ull << 35};
    {
      zarvet::test::ScopedFileLayer scoped(&faults);
      result = WriteMitFile(file_.c_str(), map_.c_str(), &record, mask);
    }
    // A fault after the rename (the folder's sync) finds the new file already in place.
    if (result == 0) {
      EXPECT_EQ(ReadFile(file_), Le(5, 2)) << "fault " << n;
      EXPECT_EQ(mask[0], 1ull << 35);
    } else {
      EXPECT_EQ(result, 3003u) << "fault " << n;
      EXPECT_EQ(mask[0], 0u) << "fault " << n;
      EXPECT_EQ(ReadFile(file_), before) << "fault " << n;
    }
    // A fault that did not fire means n went past the last operation, so the write had to succeed.
    if (!faults.Fired()) {
      EXPECT_EQ(result, 0u);
      break;
    }
    ASSERT_LT(n, 20) << "the fault loop does not end";
  }
}

// Unknown names and null give 0, which has no bit set and so cannot be mistaken for a parameter.
TEST(MitParam, NamesMapToTheirBitsIgnoringCase) {
  EXPECT_EQ(CMitParam::GetParamID("mit_media_guid_guid"), 1u);
  EXPECT_EQ(CMitParam::GetParamID("MIT_PROCESS_DRY_PAGE"), kMitPageDelayBit);
  EXPECT_EQ(CMitParam::GetParamID("MIT_MECHA_BF_DEF_LF_ROLL"), kMitFeedAdjustBit);
  EXPECT_EQ(CMitParam::GetParamID("MIT_MEDIA_DISPLAY_INFO_DISP_VISIBLE_US"), 1ull << 59);
  EXPECT_EQ(CMitParam::GetParamID("MIT_MDT_BAN_HIDDEN"), 1ull << 62);
  EXPECT_EQ(CMitParam::GetParamID("MIT_NOT_A_PARAMETER"), 0u);
  EXPECT_EQ(CMitParam::GetParamID(nullptr), 0u);
}

}  // namespace
