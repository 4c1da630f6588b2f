/*
 * Tests rizaJoblogModifyRawRecord, which turns decrypted printer records into stored lines, record
 * numbers, UTC times and a reduced field set. Decrypted shapes the input text, and Reshaped makes
 * the call, keeps everything it hands out and frees the lines. The cases separate three outcomes:
 * a bad value is stored as empty, a bad record is discarded while its neighbours survive, and
 * unusable input fails the whole call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JoblogTestSupport.h"

namespace {

using namespace std::string_literals;

// The type is "string" unless a test overwrites it, and meta 1 marks a column that is taken out of
// the stored line.
tagJoblogField_t Field(const char* name, uint32_t order, const char* unit = "", uint32_t meta = 0) {
  tagJoblogField_t f{};
  std::strcpy(f.name, name);
  f.order = order;
  std::strcpy(f.type, "string");
  std::strcpy(f.unit, unit);
  f.meta = meta;
  return f;
}

// A decrypted record as rizaJoblogUnobfuscate hands it out: the text and its NUL.
struct Decrypted {
  // The record points into bytes, so it is valid only as long as this object lives. A copy would
  // still point at the buffer of the original.
  explicit Decrypted(const std::string& text) : bytes(text.begin(), text.end()) {
    bytes.push_back(0);
    record = {0, bytes.size(), bytes.data()};
  }
  std::vector<uint8_t> bytes;
  tagJOBLOG_RECORD_t record;
};

// Runs the reshaping over the texts and keeps what it hands out.
struct Reshaped {
  Reshaped(const std::vector<std::string>& texts, const std::vector<tagJoblogField_t>& fields, int32_t offset) {
    // The inputs are gone when the constructor ends, so the handed-out lines must not refer to
    // them.
    std::vector<Decrypted> in;
    in.reserve(texts.size());
    std::vector<tagJOBLOG_RECORD_t> records;
    for (const auto& t : texts) records.push_back(in.emplace_back(t).record);
    // Values that no case expects: a discarded record has to be actively set to number 0, size 0
    // and time 0. The data pointer starts as null so that the destructor is harmless if the call
    // writes nothing.
    out.assign(texts.size(), tagJOBLOG_RECORD_t{0xDEAD, 77, nullptr});
    times.assign(texts.size(), -5);
    outFields.assign(fields.size(), tagJoblogField_t{});
    result = rizaJoblogModifyRawRecord(records.data(), records.size(), fields.data(), fields.size(), offset,
                                       out.data(), outFields.data(), &outFieldCount, times.data());
  }
  ~Reshaped() {
    for (auto& r : out) rizaJoblogFreeRecord(&r);
  }
  std::string Text(size_t i) const {
    // The size includes the NUL, which is cut off here. Size 0 means discarded, whereas an empty
    // line would have size 1.
    return out[i].size ? std::string(reinterpret_cast<const char*>(out[i].data), out[i].size - 1) : "<discarded>";
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint64_t i = 0; i < outFieldCount; ++i) names.push_back(outFields[i].name);
    return names;
  }
  int result;
  std::vector<tagJOBLOG_RECORD_t> out;
  std::vector<int64_t> times;
  std::vector<tagJoblogField_t> outFields;
  uint64_t outFieldCount = 0;
};

const std::vector<tagJoblogField_t> kFields = {
    Field("job_record_number", 0, "", 1), Field("job_name", 1),
    Field("job_time_at_processing", 2, "datetime"), Field("ink", 3)};

// A stamp that is present but invalid keeps the record, with an empty column and time 0. An empty
// stamp, a wrong number of columns or an unusable record number discards it, as does 4294967295,
// although it fits in 32 bits.
TEST(RecordReshape, RecordsBecomeStoredLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string line;  // "<discarded>" for a record left with size 0
    uint32_t number;
    int64_t time;
  } cases[] = {
      // 2024-01-31 23:59:59 taken as UTC is 1706745599; nine hours east of UTC it was 1706713199.
      {"plain record", "17,poster,20240131235959,12", "poster,1706713199,12", 17, 1706713199},
      {"quoted time stamp", "17,poster,\"20240131235959\",12", "poster,1706713199,12", 17, 1706713199},
      {"quoted comma stays in its field", "3,\"a,b\",20240131235959,c", "\"a,b\",1706713199,c", 3, 1706713199},
      {"CR LF is stripped", "3,a,20240131235959,9\r\n", "a,1706713199,9", 3, 1706713199},
      {"LF alone is kept", "3,a,20240131235959,9\n", "a,1706713199,9\n", 3, 1706713199},
      // A time stamp that is no time is stored as none, never as another time.
      {"13 digits are no time", "3,a,2024013123595,9", "a,,9", 3, 0},
      {"day 32 is no time", "3,a,20240132000000,9", "a,,9", 3, 0},
      {"month 13 is no time", "3,a,20241301000000,9", "a,,9", 3, 0},
      {"month 0 is no time", "3,a,20240001000000,9", "a,,9", 3, 0},
      {"February 30 is no time", "3,a,20240230000000,9", "a,,9", 3, 0},
      {"hour 24 is no time", "3,a,20240131240000,9", "a,,9", 3, 0},
      {"-1 is no time", "3,a,-1,9", "a,,9", 3, 0},
      {"February 29 of a leap year", "3,a,20240229000000,9", "a,1709132400,9", 3, 1709132400},
      // A NUL ends its value, not the record.
      {"NUL cuts its value", "3,po\0ster,20240131235959,9"s, "po,1706713199,9", 3, 1706713199},
      {"NUL cuts a quoted value before its quote", "3,\"po\0st,\"\"er\",20240131235959,9"s,
       "\"po\",1706713199,9", 3, 1706713199},
      {"NUL at the end is the terminator", "3,a,20240131235959,9\0\0"s, "a,1706713199,9", 3, 1706713199},
      {"empty first column keeps its comma", "3,,20240131235959,9", ",1706713199,9", 3, 1706713199},
      {"empty time stamp discards", "3,a,,9", "<discarded>", 0, 0},
      {"too few fields discard", "3,a,20240131235959", "<discarded>", 0, 0},
      {"too many fields discard", "3,a,20240131235959,9,10", "<discarded>", 0, 0},
      {"all-ones number discards", "4294967295,a,20240131235959,9", "<discarded>", 0, 0},
      {"number that is no number discards", "x7,a,20240131235959,9", "<discarded>", 0, 0},
      {"negative number discards", "-3,a,20240131235959,9", "<discarded>", 0, 0},
  };
  for (const Case& c : cases) {
    // The second record is good in every case, to show that a discard does not stop the run. Its
    // midnight stamp is 1704067200 as UTC, and less 32400 that is 1704034800.
    Reshaped r({c.text, "5,next,20240101000000,1"}, kFields, 32400);
    ASSERT_EQ(r.result, 0) << c.name;
    EXPECT_EQ(r.Text(0), c.line) << c.name;
    EXPECT_EQ(r.out[0].number, c.number) << c.name;
    EXPECT_EQ(r.times[0], c.time) << c.name;
    EXPECT_EQ(r.Text(1), "next,1704034800,1") << c.name << ": the next record is still reshaped";
    EXPECT_EQ(r.out[1].number, 5u) << c.name;
  }
}

// A count the suite reads as a 32-bit number: one past that range would be read as another.
TEST(RecordReshape, CountsPastTheirRangeAreStoredAsMissing) {
  std::vector<tagJoblogField_t> fields = {Field("job_record_number", 0, "", 1), Field("copies", 1),
                                          Field("job_time_at_processing", 2, "datetime")};
  // Field sets "string", which would not bring the number check into play.
  std::strcpy(fields[1].type, "uint");
  const struct {
    const char* sent;
    const char* stored;
  } cases[] = {{"12", "12"},          {"\"12\"", "\"12\""}, {"2147483647", "2147483647"}, {"", ""},
               {"-5", ""},            {"2147483648", ""},     {"4294967296", ""},
               {"18446744073709551616", ""}, {"12x", ""},   {"+3", ""}};
  // Values from 0 to 2147483647 pass unchanged, including any quotes. A sign, a trailing letter or
  // a larger number leaves the column empty, but the record stays. With offset 0 the time equals
  // the stamp read as UTC.
  for (const auto& c : cases) {
    Reshaped r({"7," + std::string(c.sent) + ",20240131235959"}, fields, 0);
    ASSERT_EQ(r.result, 0) << c.sent;
    EXPECT_EQ(r.Text(0), std::string(c.stored) + ",1706745599") << c.sent;
    EXPECT_EQ(r.out[0].number, 7u) << c.sent << ": the record is kept";
  }
}

TEST(RecordReshape, ColumnsFollowTheSortedFieldSet) {
  // The printer lists its items out of order; each record's columns come in that listed order.
  std::vector<tagJoblogField_t> fields = {Field("ink", 3), Field("job_record_number", 0, "", 1),
                                          Field("job_time_at_processing", 2, "DateTime"), Field("job_name", 1),
                                          Field("paper", 3)};
  // The columns arrive as ink, number, time, name, paper. Sorting by order 0, 1, 2, 3, 3 and
  // removing the number gives name, time, ink, paper.
  Reshaped r({"12,8,20240131235959,poster,roll"}, fields, 0);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.Text(0), "poster,1706745599,12,roll");
  EXPECT_EQ(r.out[0].number, 8u);
  ASSERT_EQ(r.Names(), (std::vector<std::string>{"job_name", "job_time_at_processing", "ink", "paper"}))
      << "sorted by order, equal orders keep the printer's order, meta fields removed";
  // Orders are renumbered without gaps or duplicates: ink and paper both came with 3 and leave
  // with 2 and 3.
  for (uint64_t i = 0; i < r.outFieldCount; ++i) EXPECT_EQ(r.outFields[i].order, i);
  // The time was converted although the unit is spelled "DateTime", and the spelling is handed on
  // unchanged.
  EXPECT_STREQ(r.outFields[1].unit, "DateTime");
}

// With a record count of 0, the record, line and time arrays may be null. Ink moves from order 3
// to 2 because the meta field is gone.
TEST(RecordReshape, FieldSetAloneIsReshapedWithoutRecords) {
  std::vector<tagJoblogField_t> out(kFields.size());
  uint64_t count = 0;
  ASSERT_EQ(rizaJoblogModifyRawRecord(nullptr, 0, kFields.data(), kFields.size(), 0, nullptr, out.data(), &count,
                                      nullptr),
            0);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(out[0].name, "job_name");
  EXPECT_EQ(out[2].order, 2u);
}

// The record itself is valid and each call spoils one argument, so the result 6 can only come from
// that argument. The last two checks show that no refused call wrote a line or a count.
TEST(RecordReshape, InconsistentArgumentsAreRefused) {
  Decrypted d("1,a,20240131235959,9");
  tagJOBLOG_RECORD_t out{};
  int64_t time = 0;
  std::vector<tagJoblogField_t> outFields(kFields.size());
  uint64_t count = 0;
  const tagJoblogField_t* f = kFields.data();
  EXPECT_EQ(rizaJoblogModifyRawRecord(&d.record, 1, f, 4, 0, &out, outFields.data(), &count, nullptr), 6)
      << "records without times";
  EXPECT_EQ(rizaJoblogModifyRawRecord(nullptr, 1, f, 4, 0, &out, outFields.data(), &count, &time), 6);
  EXPECT_EQ(rizaJoblogModifyRawRecord(&d.record, 1, nullptr, 4, 0, &out, outFields.data(), &count, &time), 6);
  EXPECT_EQ(rizaJoblogModifyRawRecord(&d.record, 1, f, 0, 0, &out, outFields.data(), &count, &time), 6);
  EXPECT_EQ(rizaJoblogModifyRawRecord(&d.record, 1, f, 4, 0, &out, nullptr, &count, &time), 6);
  EXPECT_EQ(rizaJoblogModifyRawRecord(&d.record, 1, f, 4, 0, &out, outFields.data(), nullptr, &time), 6);
  EXPECT_EQ(joblog_test::Val(out.data), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST(RecordReshape, FailingRecordFreesWhatWasReshaped) {
  // A record without data cannot be reshaped at all; the earlier line is taken back.
  Decrypted good("1,a,20240131235959,9");
  // A size of 5 with null data is a broken input, not a badly formed record, so the call fails
  // with 1 instead of discarding it.
  std::vector<tagJOBLOG_RECORD_t> in = {good.record, {0, 5, nullptr}};
  std::vector<tagJOBLOG_RECORD_t> out(2);
  std::vector<int64_t> times(2);
  std::vector<tagJoblogField_t> outFields(kFields.size());
  uint64_t count = 42;
  EXPECT_EQ(rizaJoblogModifyRawRecord(in.data(), 2, kFields.data(), kFields.size(), 0, out.data(), outFields.data(),
                                      &count, times.data()),
            1);
  // The first line had no fault of its own, yet its slot must end up null with size 0, so a caller
  // that frees its array after a failure does not free the line twice. The field count keeps its
  // 42.
  EXPECT_EQ(joblog_test::Val(out[0].data), nullptr);
  EXPECT_EQ(joblog_test::Val(out[0].size), 0u);
  EXPECT_EQ(count, 42u);
}

}  // namespace
