/*
 * Checks rizaJoblogGetRecords against scripted answers, so that framing, check texts, hints and
 * clean-up can each be broken on purpose. Transfer queues the three answers of one fetch in the
 * order the library asks for them: resource start, data, resource end. Fetch then makes the call
 * and leaves its results in the fixture, where TearDown frees them. The sentinel values in the
 * fixture show whether a failing call wrote anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JoblogTestSupport.h"
#include "zephsec.h"

namespace {

using joblog_test::Ok;

// Records framed as the printer sends them: a 4-byte big-endian length before each.
std::vector<uint8_t> Frames(const std::vector<std::string>& records) {
  // For "abc" this gives the bytes 0, 0, 0, 3 and then the three letters.
  std::vector<uint8_t> data;
  for (const auto& r : records) {
    const uint32_t n = static_cast<uint32_t>(r.size());
    for (int shift : {24, 16, 8, 0}) data.push_back(static_cast<uint8_t>(n >> shift));
    data.insert(data.end(), r.begin(), r.end());
  }
  return data;
}

// The last flag changes the text: the same bytes give one value for a final answer and another for
// a middle one. A whole transfer in one answer therefore needs true. The buffer holds 64
// characters and a NUL.
std::string CheckText(const std::vector<uint8_t>& data, bool last) {
  char text[65];
  EXPECT_EQ(zephsecGenerateCheckSumHashString(data.data(), data.size(), last, text), 0u);
  return text;
}

// One data answer carrying the whole transfer, with its size and check text.
std::string DataAnswer(const std::vector<uint8_t>& data, const std::string& check) {
  return Ok("<zeph:format>PrintJobLog</zeph:format><zeph:datasize>" + std::to_string(data.size()) +
            "</zeph:datasize><vcn:kwdatakey6>" + check + "</vcn:kwdatakey6>");
}

class JoblogRecords : public joblog_test::ScriptedJoblogTest {
 protected:
  // Scripts a whole transfer: the resource start with `hints`, one data answer and the end.
  void Transfer(const std::string& hints, const std::vector<uint8_t>& data, const std::string& check) {
    Answer(Ok("<zeph:jobID>J1</zeph:jobID>" + hints));
    Answer(DataAnswer(data, check), 0, data);
    Answer(Ok());
  }
  int Fetch(uint32_t capacity) {
    // At least one slot is made even for capacity 0, so data() points at a real record. Earlier
    // records are overwritten without being freed, so a test that fetches repeatedly must free
    // them first.
    records.assign(capacity ? capacity : 1, tagJOBLOG_RECORD_t{});
    return rizaJoblogGetRecords(&config, nullptr, 1, 3, capacity, records.data(), &received, &hints, &hintCount);
  }
  void TearDown() override {
    for (auto& r : records) rizaJoblogFreeRecord(&r);
    rizaJoblogFreeHint(hints);
  }
  std::vector<tagJOBLOG_RECORD_t> records;
  // Neither 99 is a count that a test expects from a successful fetch, so finding it afterwards
  // means the call left the value alone.
  uint32_t received = 99;
  tagJoblogHint_t* hints = nullptr;
  uint64_t hintCount = 99;
};

TEST_F(JoblogRecords, RecordsAndHintsOfOneTransfer) {
  const std::vector<uint8_t> data = Frames({"abc", "de", "f"});
  Transfer("<vcn:kwdatakey7>0000000000000000</vcn:kwdatakey7>", data, CheckText(data, true));
  ASSERT_EQ(Fetch(3), 0);
  EXPECT_EQ(Operations(), (std::vector<std::string>{"StartResource", "ReceiveData", "EndResource"}));
  // Command 1 is the ReceiveData request, after StartResource at index 0.
  const std::string body = script.Xml(1);
  EXPECT_NE(body.find("<zeph:format>PrintJobLog</zeph:format>"), std::string::npos) << body;
  EXPECT_NE(body.find("<zeph:joblog_range>1:3</zeph:joblog_range>"), std::string::npos) << body;
  ASSERT_EQ(received, 3u);
  const char* texts[] = {"abc", "de", "f"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].number, 0u);
    // Raw records carry no NUL in their size: 3, 2 and 1 here. That is why the contents are
    // compared with memcmp.
    ASSERT_EQ(joblog_test::Val(records[i].size), std::strlen(texts[i]));
    EXPECT_EQ(std::memcmp(records[i].data, texts[i], records[i].size), 0);
  }
  ASSERT_EQ(hintCount, 3u) << "every top-level element of the resource start, in answer order";
  EXPECT_STREQ(hints[0].key, "zeph:response");
  EXPECT_STREQ(hints[1].key, "zeph:jobID");
  EXPECT_STREQ(hints[1].value, "J1");
  EXPECT_STREQ(hints[2].key, "vcn:kwdatakey7");
}

// Both numbers lie above the signed 32-bit range. Written as signed they would read -1 and
// -2147483648.
TEST_F(JoblogRecords, RangeNumbersAreWrittenUnsigned) {
  const std::vector<uint8_t> data = Frames({"a"});
  Transfer("", data, CheckText(data, true));
  records.assign(1, tagJOBLOG_RECORD_t{});
  ASSERT_EQ(rizaJoblogGetRecords(&config, nullptr, 4294967295u, 2147483648u, 1, records.data(), &received, &hints,
                                 &hintCount),
            0);
  EXPECT_NE(script.Xml(1).find("<zeph:joblog_range>4294967295:2147483648</zeph:joblog_range>"), std::string::npos)
      << script.Xml(1);
}

TEST_F(JoblogRecords, FailuresHandNothingOut) {
  const std::vector<uint8_t> three = Frames({"abc", "de", "f"});
  // Without its last byte, the final frame announces one byte and has none. The case below gives
  // the cut data its own matching check text, so only the framing can cause the failure.
  const std::vector<uint8_t> cut(three.begin(), three.end() - 1);
  struct Case {
    const char* name;
    std::string hints;
    std::vector<uint8_t> data;
    std::string check;
    uint32_t capacity;
    int result;
  } cases[] = {
      {"more records than room", "", three, CheckText(three, true), 2, 8},
      {"frame runs past the data", "", cut, CheckText(cut, true), 3, 8},
      {"check text of another transfer", "", three, CheckText(cut, true), 3, 26},
      {"check word of a middle answer", "", three, CheckText(three, false), 3, 26},
      {"hint value of 256 characters", "<vcn:kwdatakey7>" + std::string(256, '0') + "</vcn:kwdatakey7>", three,
       CheckText(three, true), 3, 1},
      {"hint name of 256 characters", "<vcn:k" + std::string(251, 'x') + ">1</vcn:k" + std::string(251, 'x') + ">",
       three, CheckText(three, true), 3, 1},
  };
  // The two hint cases lie one past the limit of 255 characters. The long name is made of the five
  // characters "vcn:k" and 251 more, 256 in all.
  for (const Case& c : cases) {
    script.reset();
    Transfer(c.hints, c.data, c.check);
    hints = reinterpret_cast<tagJoblogHint_t*>(0x1);
    ASSERT_EQ(Fetch(c.capacity), c.result) << c.name;
    EXPECT_EQ(received, 99u) << c.name;
    for (const auto& r : records) EXPECT_EQ(joblog_test::Val(r.data), nullptr) << c.name << ": records are not left behind";
    // On failure the library may either leave the pointer alone or set it to null; a new list is
    // not accepted. The fake address must be gone before TearDown, which would try to free it.
    if (hints == reinterpret_cast<tagJoblogHint_t*>(0x1)) hints = nullptr;
    EXPECT_EQ(hints, nullptr) << c.name;
    hints = nullptr;
  }
}

// The longest value that fits; one more character fails in the test above. Index 2 follows the
// response and job ID hints.
TEST_F(JoblogRecords, HintOf255CharactersFits) {
  const std::vector<uint8_t> data = Frames({"a"});
  Transfer("<vcn:kwdatakey7>" + std::string(255, '0') + "</vcn:kwdatakey7>", data, CheckText(data, true));
  ASSERT_EQ(Fetch(1), 0);
  EXPECT_EQ(std::strlen(hints[2].value), 255u);
}

// Each call has one bad argument: zero capacity, no config, no record array or no place for the
// count. All are refused before a command is sent.
TEST_F(JoblogRecords, InvalidArgumentsSendNothing) {
  tagJOBLOG_RECORD_t record{};
  EXPECT_EQ(rizaJoblogGetRecords(&config, nullptr, 1, 3, 0, &record, &received, &hints, &hintCount), 6);
  EXPECT_EQ(rizaJoblogGetRecords(nullptr, nullptr, 1, 3, 1, &record, &received, &hints, &hintCount), 6);
  EXPECT_EQ(rizaJoblogGetRecords(&config, nullptr, 1, 3, 1, nullptr, &received, &hints, &hintCount), 6);
  EXPECT_EQ(rizaJoblogGetRecords(&config, nullptr, 1, 3, 1, &record, nullptr, &hints, &hintCount), 6);
  EXPECT_EQ(script.commandCount(), 0u);
}

// No data at all is a success with zero records, and the caller still receives a hint list to
// free.
TEST_F(JoblogRecords, EmptyTransferGivesNoRecordsAndEmptyHints) {
  Transfer("", {}, CheckText({}, true));
  ASSERT_EQ(Fetch(3), 0);
  EXPECT_EQ(received, 0u);
  EXPECT_NE(hints, nullptr);
}


// With a transport that can give an answer's data back alone, the answers themselves (their
// records and element trees) go back before the records are copied out of the data, and every
// data block goes back once its records are out, on failure as on success.
TEST_F(JoblogRecords, AnswersGoBackBeforeTheRecordsAreCopiedAndEachDataBlockOnceRead) {
  const std::vector<uint8_t> three = Frames({"abc", "de", "f"});
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t capacity;
    int result;
    // Expected to be 1 only when records are really copied out, because only then is the data kept
    // longer than the answers.
    uint32_t dataGivenBackAlone;  // after its answers were freed
  } cases[] = {
      {"records placed", three, 3, 0, 1},
      {"more records than room: nothing is placed, the data goes with its answers", three, 2, 8, 0},
      {"no data", {}, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script.reset();
    Transfer("", c.data, CheckText(c.data, true));
    ASSERT_EQ(Fetch(c.capacity), c.result);
    EXPECT_EQ(script.counter("dataFreedAfterItsAnswers"), c.dataGivenBackAlone);
    // Must hold in all three cases, so neither the failure nor the empty transfer may keep a
    // block.
    EXPECT_EQ(script.counter("liveData"), 0u) << "every data block is given back";
    EXPECT_EQ(script.counter("liveResponses"), 0u);
    if (c.result == 0 && !c.data.empty()) {
      ASSERT_EQ(received, 3u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[1].data), joblog_test::Val(records[1].size)), "de");
    }
    // The next pass overwrites the array, so its records have to go now. Setting hints to null
    // keeps TearDown from freeing the list a second time.
    for (auto& r : records) rizaJoblogFreeRecord(&r);
    rizaJoblogFreeHint(hints);
    hints = nullptr;
  }
}

}  // namespace
