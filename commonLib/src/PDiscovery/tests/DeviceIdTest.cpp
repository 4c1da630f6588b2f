// The IEEE 1284 device-id parser and the record it builds for the search callback.
#include <gtest/gtest.h>

#include "CDeviceID1284.h"

namespace {

// One row of the table: name becomes the test's suffix, and pairs is the complete map expected
// from id.
struct ParseCase {
  const char* name;
  const char* id;
  DeviceIdMap pairs;
};

class DeviceIdParse : public ::testing::TestWithParam<ParseCase> {};

// Compares whole maps, so a pair too many fails just like a missing one.
TEST_P(DeviceIdParse, PairsAreTheClosedPiecesWithAKey) {
  CDeviceID1284 parser;
  EXPECT_EQ(parser.ParseDeviceID(GetParam().id), GetParam().pairs);
}

// A piece counts once a semicolon closes it, and its first colon splits key from value: K:a:b;
// gives K with a:b, while MDL:M1 at the end without a semicolon is lost. GoogleTest needs the
// names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceIdParse,
    ::testing::Values(
        ParseCase{"ThreePairs", "MFG:X;CMD:ZEPH,OTHER;MDL:M1;", {{"MFG", "X"}, {"CMD", "ZEPH,OTHER"}, {"MDL", "M1"}}},
        ParseCase{"UnclosedLastPairIsDropped", "MFG:X;MDL:M1", {{"MFG", "X"}}},
        ParseCase{"PieceStartingWithColonIsIgnored", ":v;K:1;", {{"K", "1"}}},
        ParseCase{"PieceWithoutColonIsIgnored", "junk;K:1;", {{"K", "1"}}},
        ParseCase{"ValueKeepsFurtherColons", "K:a:b;", {{"K", "a:b"}}},
        ParseCase{"LaterKeyReplacesEarlier", "K:1;K:2;", {{"K", "2"}}},
        ParseCase{"NothingIsTrimmedAndCaseIsKept", " k : v ;K:V;", {{" k ", " v "}, {"K", "V"}}},
        ParseCase{"EmptyValue", "K:;", {{"K", ""}}},
        ParseCase{"NullText", nullptr, {}},
        ParseCase{"EmptyText", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceId, PreferredKeysWinOverTheirShortForms) {
  CDeviceID1284 parser;
  parser.ParseDeviceID("MDL:short;MODEL:long;PSE:p;SERIALNUMBER:s;CMD:c;COMMAND SET:set;");
  EXPECT_EQ(parser.GetModelName(), "long");
  EXPECT_EQ(parser.GetSerialNo(), "s");
  EXPECT_EQ(parser.GetCommand(), "set");
  parser.ParseDeviceID("MDL:short;PSE:p;CMD:c;model:lower;");
  EXPECT_EQ(parser.GetModelName(), "short");  // keys match with case
  EXPECT_EQ(parser.GetSerialNo(), "p");
  EXPECT_EQ(parser.GetCommand(), "c");
  // The parser is reused on purpose: empty answers show that a new parse drops the pairs of the
  // one before, here short and p.
  parser.ParseDeviceID("MFG:X;");
  EXPECT_EQ(parser.GetModelName(), "");
  EXPECT_EQ(parser.GetSerialNo(), "");
}

// The value is cut at commas and each piece compared whole, so ZEPHX and a piece with a leading
// space do not match.
TEST(DeviceId, CommandSetPieceMustEqualTheNameIgnoringCase) {
  struct Case {
    const char* id;
    bool zeph;
  } cases[] = {
      {"CMD:zeph;", true},        {"CMD:ESC,ZEPH;", true},    {"CMD:ZEPHX;", false}, {"CMD: ZEPH;", false},
      {"CMD:XYZ,zeph;", true},    {"MDL:M;", false},          {"CMD:;", false},
      {"COMMAND SET:PCL;CMD:ZEPH;", false},  // the long key hides the short one
  };
  for (const Case& c : cases) {
    CDeviceID1284 parser;
    parser.ParseDeviceID(c.id);
    EXPECT_EQ(parser.FindCommandValue("ZEPH"), c.zeph) << c.id;
  }
  CDeviceID1284 parser;
  parser.ParseDeviceID("CMD:ZEPH;");
  // The parser does hold ZEPH here, so the false comes from the null name and not from an empty
  // map.
  EXPECT_FALSE(parser.FindCommandValue(nullptr));
}

TEST(DeviceId, RecordHoldsCopiesOfEveryPairInKeyOrder) {
  CDeviceID1284 parser;
  _tagPDDeviceId* record = CDeviceID1284::CreatePDDeviceId(parser.ParseDeviceID("MFG:X;CMD:ZEPH;MDL:M1;"));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->count, 3u);
  // CMD comes first although the text starts with MFG, because the record follows the order of the
  // map's keys.
  EXPECT_STREQ(record->pairs[0].key, "CMD");
  EXPECT_STREQ(record->pairs[0].value, "ZEPH");
  EXPECT_STREQ(record->pairs[1].key, "MDL");
  EXPECT_STREQ(record->pairs[2].key, "MFG");
  EXPECT_STREQ(record->pairs[2].value, "X");
  parser.ParseDeviceID("OTHER:1;");  // the record does not share the parser's memory
  EXPECT_STREQ(record->pairs[1].value, "M1");
  // Takes the address of the pointer and sets it to null, so a second call with the same variable
  // finds nothing to free.
  CDeviceID1284::DeletePDDeviceId(&record);
  EXPECT_EQ(record, nullptr);
  CDeviceID1284::DeletePDDeviceId(&record);
  CDeviceID1284::DeletePDDeviceId(nullptr);
  // An empty map gives no record at all rather than one with a count of 0, so callers have to
  // expect null.
  EXPECT_EQ(CDeviceID1284::CreatePDDeviceId({}), nullptr);
}

}  // namespace
