/*
 * Drives a printer model through whole command sequences and checks the answers by element name.
 * The helpers build on one another: Challenge sends the challenge request, LoginFor turns the
 * refusal into login parameters, and LoggedInStart sends these with StartResource to open a job.
 * The transfer test goes on from there: it checks the ReceiveData chunks in order, splits them
 * into records and decrypts these with values from the StartResource answer. Tests of ranges and
 * numbering use an empty printer password, which lets StartResource through without a login. Each
 * test builds its own models, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "PrinterModel.h"
#include "zephsec.h"

namespace {

using printer_model::Message;
using printer_model::PrinterModel;
using printer_model::PrinterState;

const uint32_t kApp = zephsecJoblogAppId();

// The five records take numbers 1 to 5, since oldestRecord starts at 1. An empty password gives a
// printer that needs no login.
PrinterState Printer(const std::string& password = "secret") {
  PrinterState state;
  state.adminPassword = password;
  // Small enough to force chunking: a record is 29 bytes of plain text (2 + 12 + 1 + 14), so five
  // make 145 bytes, more than two chunks of 64.
  state.chunkSize = 64;
  state.fields = {{"job_record_number", "number", "", true}, {"job_name", "string", "", false},
                  {"job_time_at_processing", "number", "datetime", false}};
  for (int i = 0; i < 5; ++i)
    state.addRecord(std::to_string(i + 1) + ",poster-" + std::to_string(i) + ".pdf," + state.localTimestamp(1700000000 + i));
  return state;
}

Message Command(const char* operation, IVSEC_KV_VECTOR params, const char* service = "joblog") {
  Message command{service, operation, {}, {}};
  for (auto& [name, value] : params) command.params.emplace_back(name, value);
  return command;
}

// Flattens the top-level elements to name and value for the zephsec calls, keeping their order;
// attributes and children are left out.
IVSEC_KV_VECTOR PairsOf(const Message& message) {
  IVSEC_KV_VECTOR pairs;
  for (const auto& node : message.params) pairs.emplace_back(node.getName(), node.getValue());
  return pairs;
}

// What the plug-in sends after the refused challenge: the login parameters for this password.
IVSEC_KV_VECTOR LoginFor(const Message& challengeAnswer, const char* password) {
  tag_zephsec_kv_pair_t* pairs = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(IVSEC_KVfrom(PairsOf(challengeAnswer), &pairs, &count), 0u);
  // The library allocates both arrays, so each goes back through zephsecFreeKv with its own count
  // once the result has been built.
  tag_zephsec_kv_pair_t* login = nullptr;
  uint32_t loginCount = 0;
  EXPECT_EQ(zephsecGenerateAuthData(kApp, password, pairs, count, &login, &loginCount), 0u);
  IVSEC_KV_VECTOR result = IVSEC_KVtoWideCharVector(login, loginCount);
  zephsecFreeKv(pairs, count);
  zephsecFreeKv(login, loginCount);
  return result;
}

IVSEC_KV_VECTOR ChallengeRequest() {
  tag_zephsec_kv_pair_t* pairs = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(zephsecGetChallengeDataRequest(kApp, &pairs, &count), 0u);
  IVSEC_KV_VECTOR result = IVSEC_KVtoWideCharVector(pairs, count);
  zephsecFreeKv(pairs, count);
  return result;
}

// The answer is expected to be a refusal that carries the challenge. The model remembers that
// challenge, so the login must go to the same printer object.
Message Challenge(PrinterModel* printer, const char* operation = "StartResource") {
  IVSEC_KV_VECTOR request = ChallengeRequest();
  request.emplace_back("zeph:job_description", "JD-1");
  auto answers = printer->answer(Command(operation, request));
  EXPECT_EQ(answers.size(), 1u);
  // at(0) throws when there is no answer, because the EXPECT above records a failure but lets the
  // function run on.
  return answers.at(0);
}

// The challenge is issued at system time and only the StartResource uses `now`, so a later `now`
// makes the challenge look older. With 0 both use the system clock.
Message LoggedInStart(PrinterModel* printer, const char* password, std::time_t now = 0) {
  IVSEC_KV_VECTOR start = LoginFor(Challenge(printer), password);
  start.emplace_back("zeph:job_description", "JD-1");
  return printer->answer(Command("StartResource", start), now).at(0);
}

TEST(PrinterModel, ChallengeRefusalCarriesChallengeAndJobDescription) {
  PrinterModel printer(Printer());
  const Message answer = Challenge(&printer);
  EXPECT_EQ(*answer.find("zeph:response"), "NG");
  EXPECT_EQ(*answer.find("zeph:response_detail"), "");
  EXPECT_EQ(answer.find("vcn:kwdatakey4")->size(), 64u);
  EXPECT_EQ(*answer.find("zeph:job_description"), "JD-1");
}

TEST(PrinterModel, LoginVerdicts) {
  struct Case {
    const char* what;
    std::string printerPassword;
    const char* password;
    // Seconds added to the clock for the login only: with 21, a challenge issued at T is answered
    // at about T + 21 and is refused.
    std::time_t clockShift;
    const char* response;
    const char* detail;
  } cases[] = {
      {"right password", "secret", "secret", 0, "OK", ""},
      {"wrong password", "secret", "Secret", 0, "NG", "AuthenticationError"},
      {"printer without password", "", "secret", 0, "NG", "AuthenticationSettingRequired"},
      {"challenge 21 s old", "secret", "secret", 21, "NG", "AuthenticationError"},
  };
  for (const auto& c : cases) {
    PrinterModel printer(Printer(c.printerPassword));
    const Message answer = LoggedInStart(&printer, c.password, std::time(nullptr) + c.clockShift);
    EXPECT_EQ(*answer.find("zeph:response"), c.response) << c.what;
    EXPECT_EQ(*answer.find("zeph:response_detail"), c.detail) << c.what;
    // A job may be open only after an OK; a refused login must leave openJobId empty.
    EXPECT_EQ(printer.openJobId().empty(), std::string(c.response) != "OK") << c.what;
  }
}

TEST(PrinterModel, GuardedCommandsNeedTheLoginAndAChallengeServesOnce) {
  PrinterModel printer(Printer());
  // Neither command carries login parameters, so a printer with a password refuses both.
  for (const char* operation : {"GetStatus", "StartResource"}) {
    const auto answer = printer.answer(Command(operation, {{"zeph:job_description", "JD-1"}}));
    EXPECT_EQ(*answer.at(0).find("zeph:response_detail"), "AuthenticationError") << operation;
  }
  const Message challenge = Challenge(&printer, "GetStatus");
  IVSEC_KV_VECTOR login = LoginFor(challenge, "secret");
  login.emplace_back("zeph:job_description", "JD-1");
  EXPECT_EQ(*printer.answer(Command("GetStatus", login)).at(0).find("zeph:response"), "OK");
  // The same parameters that just passed are sent again. The first use spent the challenge, so
  // even a correct login needs a new one each time.
  EXPECT_EQ(*printer.answer(Command("GetStatus", login)).at(0).find("zeph:response"), "NG") << "replayed login";
  // GetCapability is answered without a login, even on a printer with a password.
  EXPECT_EQ(*printer.answer(Command("GetCapability", {})).at(0).find("zeph:response"), "OK");
}

TEST(PrinterModel, RecordTransferDecryptsToThePrintersRecords) {
  PrinterState state = Printer();
  // Kept as the expected plain text, to compare with what comes back after decryption.
  const auto records = state.records;
  PrinterModel printer(state);
  const Message start = LoggedInStart(&printer, "secret");
  ASSERT_EQ(*start.find("zeph:response"), "OK");
  const std::string jobId = *start.find("zeph:jobID");
  const auto data = printer.answer(
      Command("ReceiveData", {{"zeph:jobID", jobId}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:5"}}));
  ASSERT_GT(data.size(), 1u) << "chunked";

  // Carried from one call to the next, so the chunks must be checked in the order they were sent.
  uint32_t runningSum = 0;
  std::vector<tag_zephsec_byte_stream_t> blocks;
  for (size_t i = 0; i < data.size(); ++i) {
    tag_zephsec_kv_pair_t* pairs = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(IVSEC_KVfrom(PairsOf(data[i]), &pairs, &count), 0u);
    // The block points into data[i].appData without copying it, so `data` must stay alive and
    // unchanged until the records have been separated.
    tag_zephsec_byte_stream_t block{const_cast<uint8_t*>(data[i].appData.data()), data[i].appData.size()};
    uint32_t verdict = 0;
    ASSERT_EQ(zephsecValidateCheckSum(kApp, &block, pairs, count, &verdict, &runningSum), 0u);
    // The last chunk gives 258 and each one before it 259; three chunks would give 259, 259, 258.
    EXPECT_EQ(verdict, i + 1 == data.size() ? 258u : 259u);
    zephsecFreeKv(pairs, count);
    blocks.push_back(block);
  }
  tag_zephsec_byte_stream_t* framed = nullptr;
  uint32_t framedCount = 0;
  // Chunks are cut by size, not at record ends, so one may hold parts of two records. This call
  // takes them all together and gives one block per record.
  ASSERT_EQ(zephsecSeparateEncrypted(kApp, blocks.data(), static_cast<uint32_t>(blocks.size()), &framed, &framedCount), 0u);
  ASSERT_EQ(framedCount, records.size());
  tag_zephsec_kv_pair_t* hints = nullptr;
  uint32_t hintCount = 0;
  // The decryption values come from the StartResource answer, not from the data answers.
  ASSERT_EQ(IVSEC_KVfrom(PairsOf(start), &hints, &hintCount), 0u);
  for (uint32_t i = 0; i < framedCount; ++i) {
    // The extra byte leaves room for the terminator, as the text is read back below as a C string.
    // `size` passes the buffer's capacity in.
    std::vector<char> plain(framed[i].size + 1);
    uint64_t size = plain.size();
    // The key text is the printer's default `mac` without colons and in lower case.
    ASSERT_EQ(zephsecDecrypt(kApp, &framed[i], "001ba9123456", hints, hintCount, plain.data(), &size), 0u);
    EXPECT_EQ(std::string(plain.data()), records[i]);
  }
  zephsecFreeKv(hints, hintCount);
  zephsecFreeBs(framed, framedCount);
  EXPECT_EQ(*printer.answer(Command("EndResource", {{"zeph:jobID", jobId}})).at(0).find("zeph:response"), "OK");
  EXPECT_TRUE(printer.openJobId().empty());
}

// All four requests run against one open job. The refusals leave it open, which is why the later
// StartResource for JD-2 is turned away.
TEST(PrinterModel, BadTransferRequestsAreRefused) {
  PrinterModel printer(Printer(""));
  const Message start = printer.answer(Command("StartResource", {{"zeph:job_description", "JD-1"}})).at(0);
  const std::string jobId = *start.find("zeph:jobID");
  struct Case {
    const char* what;
    IVSEC_KV_VECTOR params;
    const char* detail;
  } cases[] = {
      {"other job", {{"zeph:jobID", "99999999"}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:5"}}, "IllegalJobID"},
      {"record not held", {{"zeph:jobID", jobId}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "4:6"}}, "OutOfRange"},
      {"no range", {{"zeph:jobID", jobId}, {"zeph:format", "PrintJobLog"}}, "ParameterError"},
      {"negative range", {{"zeph:jobID", jobId}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "-1:5"}}, "ParameterError"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(*printer.answer(Command("ReceiveData", c.params)).at(0).find("zeph:response_detail"), c.detail) << c.what;
  EXPECT_EQ(*printer.answer(Command("StartResource", {{"zeph:job_description", "JD-2"}})).at(0).find("zeph:response_detail"),
            "DeviceUseOtherJob");
}

TEST(PrinterModel, CircularNumberingWrapsAfterTheMaximum) {
  PrinterState state = Printer("");
  // Printer() has already added five records; they must go before the numbering is set up by hand.
  state.records.clear();
  state.maxRecordNumber = 10;
  state.capacity = 4;
  // With no records the newest number counts as 7, so the first one added becomes 8.
  state.oldestRecord = 8;
  for (int i = 0; i < 6; ++i) state.addRecord("r" + std::to_string(i));
  // Numbers 8, 9, 10, 1, 2, 3 were given; the capacity keeps the last four.
  EXPECT_EQ(state.oldestRecord, 10u);
  EXPECT_EQ(state.newestRecord(), 3u);
  EXPECT_EQ(*state.record(10), "r2");
  EXPECT_EQ(*state.record(3), "r5");
  EXPECT_EQ(state.record(9), nullptr);
  PrinterModel printer(state);
  const Message status = printer.answer(Command("GetStatus", {})).at(0);
  // A first number above the last is a valid range across the wrap: 10:3 means 10, 1, 2, 3.
  EXPECT_EQ(*status.find("zeph:joblog_range"), "10:3");
  const Message start = printer.answer(Command("StartResource", {{"zeph:job_description", "JD-1"}})).at(0);
  const auto data = printer.answer(Command(
      "ReceiveData", {{"zeph:jobID", *start.find("zeph:jobID")}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "10:3"}}));
  EXPECT_EQ(*data.back().find("zeph:response"), "OK");
}

TEST(PrinterModel, CapabilityDescribesTheFieldSet) {
  PrinterModel printer(Printer());
  const Message caps = printer.answer(Command("GetCapability", {})).at(0);
  // The format element comes third when the answer opens with the response and its detail,
  // otherwise first. The reference points into `caps`, which must outlive it.
  const node_t& format = caps.params.front().getName() == "zeph:response" ? *std::next(caps.params.begin(), 2)
                                                                           : caps.params.front();
  EXPECT_EQ(format.getName(), "zeph:joblog_record_format");
  ASSERT_EQ(format.getChildCount(), 3u);
  // Child 2 is job_time_at_processing, the one field with a unit. Its factor is 0 and so is not
  // sent, which leaves four attributes.
  EXPECT_EQ(format.getChild(2)->getAttrCount(), 4u) << "name, order, type, unit";
  EXPECT_EQ(*caps.find("zeph:joblog_record_format_meta"), "job_record_number");
  EXPECT_EQ(*caps.find("zeph:joblog_record_max_number"), "9999");
}

TEST(PrinterModel, FaultSwitchesSpoilTheAnswers) {
  PrinterState state = Printer();
  state.faults.upperCaseChallenge = true;
  PrinterModel upper(state);
  const std::string challenge = *Challenge(&upper).find("vcn:kwdatakey4");
  // One capital letter anywhere in the challenge is enough to pass.
  EXPECT_NE(challenge.find_first_of("ABCDEF"), std::string::npos);

  state = Printer("");
  state.faults.omitCheckValue = true;
  PrinterModel omitting(state);
  const Message start = omitting.answer(Command("StartResource", {{"zeph:job_description", "JD-1"}})).at(0);
  const auto data = omitting.answer(Command(
      "ReceiveData", {{"zeph:jobID", *start.find("zeph:jobID")}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:2"}}));
  // Both names are checked on every chunk, so the check text must be missing from the last answer
  // as well as from earlier ones.
  for (const auto& answer : data) {
    EXPECT_EQ(answer.find("vcn:kwdatakey5"), nullptr);
    EXPECT_EQ(answer.find("vcn:kwdatakey6"), nullptr);
  }
}

}  // namespace
