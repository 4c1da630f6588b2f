/*
 * Runs the job-log calls end to end against a modelled printer: login check, record range, field
 * set, record transfer, decryption and reshaping into stored lines. A test builds a PrinterState,
 * adds jobs where it needs them, wraps the state in a PrinterModel and passes that to Use before
 * calling the library. Record data then moves through the raw, plain and lines arrays of Fetched,
 * whose destructor releases them all. Order matters: decryption needs the hints that came with the
 * records, and reshaping needs the field set as well as the decrypted text.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JoblogTestSupport.h"
#include "ModelTransportTestSupport.h"
#include "PasswordStore.h"

namespace {

using printer_model::FieldDefinition;
using printer_model::PrinterModel;
using printer_model::PrinterState;

// 2024-01-31 23:59:59 on a printer clock nine hours east of UTC.
constexpr int32_t kOffset = 32400;
constexpr int64_t kFirstJobTime = 1706713199;

// Only job_record_number carries the true flag, which the library hands out as meta 1. The field
// order here has to match the columns that AddJobs writes, because a record is split by position.
PrinterState Printer(const std::string& password = "secret") {
  PrinterState state;
  state.adminPassword = password;
  state.utcOffsetSeconds = kOffset;
  state.maxRecordNumber = 1000;
  state.chunkSize = 40;  // several data answers per transfer
  state.fields = {{"job_record_number", "integer", "", true},
                  {"job_name", "string", "", false},
                  {"job_time_at_processing", "string", "datetime", false},
                  {"ink", "integer", "ml", false}};
  return state;
}

// Numbers wrap to 1 after maxRecordNumber: with a maximum of 1000, first 998 and count 6 give 998,
// 999, 1000, 1, 2, 3. The first job is stamped 2024-01-31 23:59:59 and job i after it is stamped
// noon on February i. Keep count at 10 or less, since i = 10 would give a stamp of 15 digits. The
// comma inside the quoted name checks that splitting respects quotes.
void AddJobs(PrinterState* state, uint32_t firstNumber, uint32_t count) {
  state->oldestRecord = firstNumber;
  for (uint32_t i = 0, n = firstNumber; i < count; ++i, n = n >= state->maxRecordNumber ? 1 : n + 1)
    state->addRecord(std::to_string(n) + ",\"poster " + std::to_string(n) + ", A0\"," +
                     (i == 0 ? std::string("20240131235959") : "2024020" + std::to_string(i) + "120000") + "," +
                     std::to_string(10 * n) + "\r\n");
}

// Encrypt hands over a heap string that is released with free, so the text is copied out first. If
// Encrypt leaves the pointer null, the result is an empty string.
std::string StoredForm(const char* clear) {
  char* stored = nullptr;
  EXPECT_EQ(Encrypt(clear, &stored), 0);
  std::string text = stored ? stored : "";
  std::free(stored);
  return text;
}

class JoblogFetch : public model_transport_test::ModelTransportTest {
 protected:
  void Use(PrinterModel* printer) { use_(printer); }
  const std::vector<printer_model::Message>& Commands() const { return *commands_(); }

  // Records of one stretch, decrypted with the printer's MAC and reshaped as the fetch helper does.
  struct Fetched {
    // Size these arrays before passing data() to the library. Resizing value-initialises the
    // slots, so the destructor meets null data in those that were never filled.
    std::vector<tagJOBLOG_RECORD_t> raw, plain, lines;
    std::vector<int64_t> times;
    std::vector<tagJoblogField_t> fields;
    uint64_t fieldCount = 0;
    tagJoblogHint_t* hints = nullptr;
    uint64_t hintCount = 0;
    // Runs when an ASSERT leaves the test early too, so a partly finished fetch is still released.
    // A field set from rizaJoblogGetFieldSet is not held here and needs its own free call.
    ~Fetched() {
      for (auto* array : {&raw, &plain, &lines})
        for (auto& r : *array) rizaJoblogFreeRecord(&r);
      rizaJoblogFreeHint(hints);
    }
  };

  _tagRizaConfig config = joblog_test::Config();
};

// Goes through the whole sequence twice, once with the clear password behind "plain:" and once
// with its stored form, and expects the same results from both.
TEST_F(JoblogFetch, WholeFetchInTheCallersOrder) {
  const std::string stored = StoredForm("secret");
  for (const std::string& password : {std::string("plain:secret"), stored}) {
    PrinterState state = Printer();
    AddJobs(&state, 1, 5);
    PrinterModel printer(state);
    Use(&printer);
    uint32_t lowest = 0, highest = 0, first = 0, last = 0;
    ASSERT_EQ(rizaJoblogGetRangeCaps(&config, password.c_str(), &lowest, &highest), 0);
    // The caps are the limits of the numbering, 1 to maxRecordNumber, while the range below covers
    // the jobs really present, 1 to 5.
    EXPECT_EQ(lowest, 1u);
    EXPECT_EQ(highest, 1000u);
    ASSERT_EQ(rizaJoblogGetRange(&config, password.c_str(), &first, &last), 0);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 5u);

    tagJoblogField_t* fields = nullptr;
    uint64_t fieldCount = 0;
    ASSERT_EQ(rizaJoblogGetFieldSet(&config, password.c_str(), &fields, &fieldCount), 0);
    ASSERT_EQ(fieldCount, 4u);
    EXPECT_STREQ(fields[0].name, "job_record_number");
    EXPECT_EQ(fields[0].meta, 1u);
    // The sum is zero only if none of the other three fields is marked as meta, as meta is
    // unsigned.
    EXPECT_EQ(fields[1].meta + fields[2].meta + fields[3].meta, 0u);

    Fetched f;
    f.raw.resize(5);
    uint32_t received = 0;
    ASSERT_EQ(rizaJoblogGetRecords(&config, password.c_str(), first, last, 5, f.raw.data(), &received, &f.hints,
                                   &f.hintCount),
              0);
    ASSERT_EQ(received, 5u);
    std::vector<std::string> keys;
    for (uint64_t i = 0; i < f.hintCount; ++i) keys.push_back(f.hints[i].key);
    // The record transfer must pass these elements on as hints.
    for (const char* key : {"zeph:jobID", "zeph:job_description", "vcn:kwdatakey7", "vcn:kwdatakey8"})
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;

    f.plain.resize(5);
    for (int i = 0; i < 5; ++i) {
      // The record number is still 0 at this stage. It is known only after reshaping has read the
      // job_record_number column.
      EXPECT_EQ(f.raw[i].number, 0u);
      ASSERT_EQ(rizaJoblogUnobfuscate(&f.raw[i], &f.plain[i], state.mac.c_str(), f.hints, f.hintCount), 0) << i;
      // The decrypted size counts the closing NUL, hence one more than the text the printer holds.
      ASSERT_EQ(joblog_test::Val(f.plain[i].size), state.records[i].size() + 1);
      EXPECT_STREQ(reinterpret_cast<const char*>(f.plain[i].data), state.records[i].c_str());
    }

    f.lines.resize(5);
    f.times.resize(5);
    f.fields.resize(fieldCount);
    ASSERT_EQ(rizaJoblogModifyRawRecord(f.plain.data(), 5, fields, fieldCount, kOffset, f.lines.data(),
                                        f.fields.data(), &f.fieldCount, f.times.data()),
              0);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f.lines[i].number, i + 1);
    // Record 1 was sent as 1,"poster 1, A0",20240131235959,10 with CR LF. The number column moves
    // into the record's number, the quotes stay, the local stamp becomes UTC seconds and the line
    // ending goes.
    EXPECT_STREQ(reinterpret_cast<const char*>(f.lines[0].data), "\"poster 1, A0\",1706713199,10");
    EXPECT_EQ(f.times[0], kFirstJobTime);
    // From 23:59:59 to noon the next day is one second plus twelve hours, 43201 seconds in all.
    EXPECT_EQ(f.times[1], kFirstJobTime + 1 + 12 * 3600) << "2024-02-01 12:00 local";
    // Four fields went in and the meta field was dropped, so the other three are renumbered from
    // 0.
    ASSERT_EQ(f.fieldCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(f.fields[i].meta, 0u);
      EXPECT_EQ(f.fields[i].order, i);
    }
    rizaJoblogFreeFieldSet(fields);

    // The clear password may not appear in any command parameter. The log is held to more: neither
    // the clear password nor its stored form may show up there.
    for (const auto& command : Commands())
      for (const auto& param : command.params)
        EXPECT_EQ(param.getValue().find("secret"), std::string::npos) << param.getName();
    for (const auto& call : log_->Calls()) {
      EXPECT_EQ(call.message.find("secret"), std::string::npos) << call.message;
      EXPECT_EQ(call.message.find(stored), std::string::npos) << call.message;
    }
  }
}

// The return value tells whether the check could be carried out, and the verdict tells how it
// ended: 0 for a match, 1 for a mismatch, 2 for a printer that has no password. A wrong password
// therefore still returns 0.
TEST_F(JoblogFetch, PasswordVerdicts) {
  struct Case {
    const char* name;
    std::string printerPassword, password;
    uint32_t verdict;
  } cases[] = {
      {"right password", "secret", "plain:secret", 0},
      {"right stored password", "secret", StoredForm("secret"), 0},
      {"wrong password", "secret", "plain:guess", 1},
      {"wrong stored password", "secret", StoredForm("guess"), 1},
      {"printer without a password", "", "plain:secret", 2},
      {"prefix only logs in with an empty password", "secret", "plain:", 1},
  };
  for (const Case& c : cases) {
    PrinterState state = Printer(c.printerPassword);
    AddJobs(&state, 1, 2);
    PrinterModel printer(state);
    Use(&printer);
    // Starting from 9, which is no expected verdict, shows whether the call wrote the value at
    // all.
    uint32_t verdict = 9;
    EXPECT_EQ(rizaJoblogTestAuthentication(&config, c.password.c_str(), &verdict), 0) << c.name;
    EXPECT_EQ(verdict, c.verdict) << c.name;
    ASSERT_GE(Commands().size(), 2u) << c.name;
    EXPECT_NE(Commands()[0].find("vcn:kwdatakey3"), nullptr) << c.name << ": challenge first";
    EXPECT_NE(Commands()[1].find("vcn:kwdatakey2"), nullptr) << c.name << ": then the login code";
  }
  PrinterModel printer(Printer());
  Use(&printer);
  uint32_t verdict = 9;
  // Text that has neither the "plain:" prefix nor a valid stored form ends in an error, and the
  // verdict keeps its old value.
  EXPECT_EQ(rizaJoblogTestAuthentication(&config, "not a stored form", &verdict), 13);
  EXPECT_EQ(verdict, 9u);
}

// A failed transfer must leave the caller nothing to free: the count stays at 77, the hints and
// record data stay null, and the job opened on the printer is closed.
TEST_F(JoblogFetch, RecordFailuresLeakNothing) {
  struct Case {
    const char* name;
    bool corrupt;
    uint32_t capacity;
    int result;
  } cases[] = {
      {"corrupted check text", true, 5, 26},
      {"more records than room", false, 4, 8},
  };
  for (const Case& c : cases) {
    PrinterState state = Printer();
    AddJobs(&state, 1, 5);
    state.faults.corruptCheckValue = c.corrupt;
    PrinterModel printer(state);
    Use(&printer);
    Fetched f;
    // There are always five slots, even when the call is told of four, so a write past the stated
    // capacity would be seen in the loop below.
    f.raw.resize(5);
    uint32_t received = 77;
    EXPECT_EQ(rizaJoblogGetRecords(&config, "plain:secret", 1, 5, c.capacity, f.raw.data(), &received, &f.hints,
                                   &f.hintCount),
              c.result)
        << c.name;
    EXPECT_EQ(received, 77u) << c.name;
    EXPECT_EQ(f.hints, nullptr) << c.name;
    for (const auto& r : f.raw) EXPECT_EQ(joblog_test::Val(r.data), nullptr) << c.name;
    EXPECT_TRUE(printer.openJobId().empty()) << c.name << ": the resource is ended";
  }
  PrinterModel printer(Printer());
  Use(&printer);
  tagJOBLOG_RECORD_t record{};
  uint32_t received = 0;
  tagJoblogHint_t* hints = nullptr;
  uint64_t hintCount = 0;
  // A capacity of 0 is refused before any command goes to the printer.
  EXPECT_EQ(rizaJoblogGetRecords(&config, "plain:secret", 1, 5, 0, &record, &received, &hints, &hintCount), 6);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(JoblogFetch, EmptyJobLogAndDisclosure) {
  PrinterState state = Printer();
  PrinterModel printer(state);
  Use(&printer);
  uint32_t first = 0, last = 0, mode = 9;
  // An empty log makes the range call fail with 11 instead of returning a range of zeros.
  EXPECT_EQ(rizaJoblogGetRange(&config, "plain:secret", &first, &last), 11);
  EXPECT_EQ(rizaJoblogGetDefaultFieldDisclosure(&config, &mode), 0);
  EXPECT_EQ(mode, 0u);
}

TEST_F(JoblogFetch, DeviceTextUpTo127Characters) {
  PrinterState state = Printer();
  state.cipherMode = 0;  // the device text is not needed to read plain records
  AddJobs(&state, 1, 1);
  PrinterModel printer(state);
  Use(&printer);
  Fetched f;
  f.raw.resize(1);
  uint32_t received = 0;
  ASSERT_EQ(rizaJoblogGetRecords(&config, "plain:secret", 1, 1, 1, f.raw.data(), &received, &f.hints, &f.hintCount), 0);
  f.plain.resize(2);
  EXPECT_EQ(rizaJoblogUnobfuscate(&f.raw[0], &f.plain[0], std::string(127, 'a').c_str(), f.hints, f.hintCount), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(f.plain[0].data), state.records[0].c_str());
  // The bogus content proves that a failing call clears the out record. It must be cleared, since
  // the destructor of Fetched later frees this slot.
  f.plain[1] = {5, 5, reinterpret_cast<uint8_t*>(0x1)};
  // 127 characters are accepted and 128 are refused, even though this plain record does not need
  // the text.
  EXPECT_EQ(rizaJoblogUnobfuscate(&f.raw[0], &f.plain[1], std::string(128, 'a').c_str(), f.hints, f.hintCount), 1);
  EXPECT_EQ(joblog_test::Val(f.plain[1].data), nullptr) << "the out record is zero on failure";
  EXPECT_EQ(joblog_test::Val(f.plain[1].size), 0u);
  EXPECT_EQ(rizaJoblogUnobfuscate(&f.raw[0], &f.plain[1], "mac", f.hints, 0), 6);
  // Without the parameter hash the record cannot be read.
  std::vector<tagJoblogHint_t> partial;
  // The copies serve only for the call below; f.hints remains the list that is freed.
  for (uint64_t i = 0; i < f.hintCount; ++i)
    if (std::strcmp(f.hints[i].key, "vcn:kwdatakey8") != 0) partial.push_back(f.hints[i]);
  EXPECT_EQ(rizaJoblogUnobfuscate(&f.raw[0], &f.plain[1], "mac", partial.data(), partial.size()), 8);
}

// Six jobs starting at 998 end at 3, so last is smaller than first. The pair has to reach the
// printer as it is, neither swapped nor split, and the records must come back in job order, not
// sorted by number.
TEST_F(JoblogFetch, WrappedRangeComesInThePrintersOrder) {
  PrinterState state = Printer();
  AddJobs(&state, 998, 6);
  PrinterModel printer(state);
  Use(&printer);
  uint32_t first = 0, last = 0;
  ASSERT_EQ(rizaJoblogGetRange(&config, "plain:secret", &first, &last), 0);
  EXPECT_EQ(first, 998u);
  EXPECT_EQ(last, 3u);
  tagJoblogField_t* fields = nullptr;
  uint64_t fieldCount = 0;
  ASSERT_EQ(rizaJoblogGetFieldSet(&config, nullptr, &fields, &fieldCount), 0);
  Fetched f;
  f.raw.resize(6);
  uint32_t received = 0;
  ASSERT_EQ(rizaJoblogGetRecords(&config, "plain:secret", first, last, 6, f.raw.data(), &received, &f.hints,
                                 &f.hintCount),
            0);
  ASSERT_EQ(received, 6u);
  const std::string* range = nullptr;
  // The pointer refers into the recorded commands, so the printer model has to outlive its use.
  for (const auto& command : Commands())
    if (command.operation == "ReceiveData") range = command.find("zeph:joblog_range");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(*range, "998:3");
  f.plain.resize(6);
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(rizaJoblogUnobfuscate(&f.raw[i], &f.plain[i], "00-1b-a9-12-34-56", f.hints, f.hintCount), 0);
  f.lines.resize(6);
  f.times.resize(6);
  f.fields.resize(fieldCount);
  ASSERT_EQ(rizaJoblogModifyRawRecord(f.plain.data(), 6, fields, fieldCount, kOffset, f.lines.data(), f.fields.data(),
                                      &f.fieldCount, f.times.data()),
            0);
  std::vector<uint32_t> numbers;
  for (const auto& line : f.lines) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{998, 999, 1000, 1, 2, 3}));
  rizaJoblogFreeFieldSet(fields);
}

}  // namespace
