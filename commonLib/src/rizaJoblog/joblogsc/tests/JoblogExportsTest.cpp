/*
 * Runs the exports against scripted printer answers and checks results, outputs and what was sent.
 * Answer() supplies the reply, or a transport failure, for the next exchange; the export under
 * test consumes it, and the script then shows the commands it received. The table tests reset the
 * script for each case, so that command 0 belongs to that case. Expected results are plain
 * numbers, which pins the values callers see rather than the names of the constants. The last test
 * stands apart and looks up the functions in the built plug-in.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JoblogTestSupport.h"

namespace {

using joblog_test::FieldSet;
using joblog_test::Item;
using joblog_test::Joblog;
using joblog_test::Ng;
using joblog_test::Ok;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class JoblogExports : public joblog_test::ScriptedJoblogTest {};

// Covers how the range text is split and how refusals come through. Result 8 means an answer that
// cannot be read, 11 an empty range, 17 and 18 the two login refusals.
TEST_F(JoblogExports, RangeAnswers) {
  struct Case {
    const char* name;
    std::string answer;
    int result;
    // Outputs are checked on failures too. The first number is stored before the last is read, so
    // "12:" fails with 12 already in `first`, and "1:4294967296" leaves 1 there because only the
    // second half exceeds 32 bits.
    uint32_t first, last;
  } cases[] = {
      {"range", Ok(Joblog("zeph:joblog_range", "12:345")), 0, 12, 345},
      {"blanks around the numbers", Ok(Joblog("zeph:joblog_range", " 7 : 9 ")), 0, 7, 9},
      {"empty range: no records", Ok(Joblog("zeph:joblog_range", "")), 11, 0, 0},
      {"no colon", Ok(Joblog("zeph:joblog_range", "12")), 8, 0, 0},
      {"last half missing", Ok(Joblog("zeph:joblog_range", "12:")), 8, 12, 0},
      {"lone colon", Ok(Joblog("zeph:joblog_range", ":")), 8, 0, 0},
      {"negative number", Ok(Joblog("zeph:joblog_range", "-1:5")), 8, 0, 0},
      {"beyond 32 bits", Ok(Joblog("zeph:joblog_range", "1:4294967296")), 8, 1, 0},
      {"other format", Ok("<zeph:joblog_range format=\"Other\">1:2</zeph:joblog_range>"), 8, 0, 0},
      {"no range element", Ok(), 8, 0, 0},
      {"printer refuses", Ng("AuthenticationError"), 17, 0, 0},
      {"login setting missing", Ng("AuthenticationSettingRequired"), 18, 0, 0},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.answer);
    uint32_t first = 0, last = 0;
    EXPECT_EQ(rizaJoblogGetRange(&config, nullptr, &first, &last), c.result) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    // One exchange per call is part of the contract. The check is an ASSERT because the next line
    // reads command 0.
    ASSERT_EQ(Operations(), std::vector<std::string>{"GetStatus"}) << c.name;
    EXPECT_STREQ(script.Command(0).service, "joblog");
  }
}

// The unreadable text would give 8 if it were read; result 0 shows that the reader is not asked
// without outputs.
TEST_F(JoblogExports, RangeWithoutOutputsOnlyRunsTheExchange) {
  Answer(Ok(Joblog("zeph:joblog_range", "garbage")));
  EXPECT_EQ(rizaJoblogGetRange(&config, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(script.commandCount(), 1u);
  uint32_t first = 0;
  EXPECT_EQ(rizaJoblogGetRange(nullptr, nullptr, &first, &first), 6);
  // Still one command: the null configuration is refused before anything is sent.
  EXPECT_EQ(script.commandCount(), 1u);
}

TEST_F(JoblogExports, CancelCallbackBytesReachTheTransportUnchanged) {
  // The 16 bytes all differ, 0xA0 to 0xAF, so a shifted, swapped or shortened copy would show.
  for (uint8_t i = 0; i < 16; ++i) config.reserved[i] = static_cast<uint8_t>(0xA0 + i);
  Answer(Ok(Joblog("zeph:joblog_default_mode", "on")));
  uint32_t mode = 9;
  ASSERT_EQ(rizaJoblogGetDefaultFieldDisclosure(&config, &mode), 0);
  ScriptedCommand command = script.Command(0);
  EXPECT_EQ(std::memcmp(command.connectInfo.reserved, config.reserved, 16), 0);
}

// Code 5 is the scripted transport's own and must come back unmapped, from the plain query and
// from the password test built on it.
TEST_F(JoblogExports, UnreachablePrinterGivesTheTransportCode) {
  Answer("", 5);
  uint32_t first = 0, last = 0;
  EXPECT_EQ(rizaJoblogGetRange(&config, nullptr, &first, &last), 5);
  Answer("", 5);
  // The odd start value tells an untouched verdict from the valid ones 0, 1 and 2.
  uint32_t verdict = 77;
  EXPECT_EQ(rizaJoblogTestAuthentication(&config, "plain:secret", &verdict), 5);
  EXPECT_EQ(verdict, 77u) << "no verdict without an answer";
}

TEST_F(JoblogExports, RangeCapsAnswers) {
  struct Case {
    const char* name;
    std::string answer;
    int result;
    // The lowest number is 1 whenever the exchange succeeds, even if the maximum is missing (10)
    // or unreadable (8). Only the refused case leaves it 0, as the export returns before writing
    // it.
    uint32_t lowest, highest;
  } cases[] = {
      {"maximum", Ok(Joblog("zeph:joblog_record_max_number", "1000")), 0, 1, 1000},
      {"not reported", Ok(), 10, 1, 0},
      {"empty value", Ok("<zeph:joblog_record_max_number format=\"PrintJobLog\"/>"), 8, 1, 0},
      {"not a number", Ok(Joblog("zeph:joblog_record_max_number", "many")), 8, 1, 0},
      {"refused", Ng("Suspended"), 20, 0, 0},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.answer);
    uint32_t lowest = 0, highest = 0;
    // A password is passed on purpose, so that the check of the sent XML below can show that it
    // goes unused.
    EXPECT_EQ(rizaJoblogGetRangeCaps(&config, "plain:ignored", &lowest, &highest), c.result) << c.name;
    EXPECT_EQ(lowest, c.lowest) << c.name;
    EXPECT_EQ(highest, c.highest) << c.name;
    ASSERT_EQ(Operations(), std::vector<std::string>{"GetCapability"}) << c.name;
    EXPECT_EQ(script.Xml(0).find("kwdatakey"), std::string::npos) << "the password is not used";
  }
  uint32_t n = 0;
  EXPECT_EQ(rizaJoblogGetRangeCaps(&config, nullptr, nullptr, &n), 6);
  EXPECT_EQ(rizaJoblogGetRangeCaps(nullptr, nullptr, &n, &n), 6);
}

// The items come back in the order of the answer, here 2, 0, 1, 3; sorting is left to
// rizaJoblogModifyRawRecord. A field is meta when the answer's list names it in exactly the same
// letters, so the upper-case entry marks nothing.
TEST_F(JoblogExports, FieldSetInThePrintersOrderWithMetaFlags) {
  Answer(Ok(FieldSet("4", {Item("job_time_at_processing", 2, "string", "DateTime"),
                           Item("job_record_number", 0, "integer"), Item("job_id", 1, "string", "", "10"),
                           Item("ink", 3, "integer", "ml", "1000")},
                     "job_record_number,job_id,JOB_TIME_AT_PROCESSING")));
  tagJoblogField_t* fields = nullptr;
  uint64_t count = 0;
  // The checks from here on use the array, so a failed call must end the test.
  ASSERT_EQ(rizaJoblogGetFieldSet(&config, nullptr, &fields, &count), 0);
  ASSERT_EQ(count, 4u);
  struct Expected {
    const char* name;
    uint32_t order;
    const char* type;
    const char* unit;
    // A factor absent from the item is expected as 0.
    uint32_t factor, meta;
  } expected[] = {
      {"job_time_at_processing", 2, "string", "DateTime", 0, 0},  // meta names heed letter case
      {"job_record_number", 0, "integer", "", 0, 1},
      {"job_id", 1, "string", "", 10, 1},
      {"ink", 3, "integer", "ml", 1000, 0},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].order, expected[i].order) << i;
    EXPECT_STREQ(fields[i].type, expected[i].type);
    EXPECT_STREQ(fields[i].unit, expected[i].unit);
    EXPECT_EQ(fields[i].factor, expected[i].factor) << i;
    EXPECT_EQ(fields[i].meta, expected[i].meta) << i;
  }
  rizaJoblogFreeFieldSet(fields);
}

TEST_F(JoblogExports, FieldSetFailuresHandNothingOut) {
  // The pairs stand on both sides of the limits: 31 characters of unit and 63 of name are
  // accepted, one more of either is refused and not cut.
  const std::string unit31(31, 'u'), unit32(32, 'u'), name63(63, 'n'), name64(64, 'n');
  struct Case {
    const char* name;
    std::string answer;
    // Count 0 gives 1 and not 8: it passes the checks on the count, and the failure comes from
    // reading into an array of no entries.
    int result;
  } cases[] = {
      {"more items than announced", Ok(FieldSet("3", {Item("a", 0, "t"), Item("b", 1, "t"), Item("c", 2, "t"),
                                                      Item("d", 3, "t")})), 8},
      {"fewer items than announced", Ok(FieldSet("3", {Item("a", 0, "t")})), 8},
      {"a huge count does not size an allocation", Ok(FieldSet("2000000000", {Item("a", 0, "t")})), 8},
      {"no count", Ok(FieldSet("many", {Item("a", 0, "t")})), 8},
      {"negative count", Ok(FieldSet("-1", {})), 8},
      {"no field set", Ok(), 8},
      {"count 0: nothing to read", Ok(FieldSet("0", {})), 1},
      {"unit of 32 characters", Ok(FieldSet("1", {Item("a", 0, "t", unit32)})), 8},
      {"name of 64 characters", Ok(FieldSet("1", {Item(name64, 0, "t")})), 8},
      {"factor not a number", Ok(FieldSet("1", {Item("a", 0, "t", "", "x")})), 8},
      {"order missing", Ok("<zeph:joblog_record_format format=\"PrintJobLog\" number=\"1\"><zeph:item name=\"a\" "
                           "type=\"t\"/></zeph:joblog_record_format>"), 8},
      {"printer refuses", Ng("Suspended"), 20},
      {"longest texts fit", Ok(FieldSet("1", {Item(name63, 0, "t", unit31)})), 0},
      {"no meta list still reads", Ok("<zeph:joblog_record_format format=\"PrintJobLog\" number=\"1\">" +
                                      Item("a", 0, "t") + "</zeph:joblog_record_format>"), 0},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.answer);
    // Never dereferenced. It shows that the export itself sets the pointer to null on failure,
    // while the count keeps its 99.
    auto* stale = reinterpret_cast<tagJoblogField_t*>(0x1);
    tagJoblogField_t* fields = stale;
    uint64_t count = 99;
    EXPECT_EQ(rizaJoblogGetFieldSet(&config, nullptr, &fields, &count), c.result) << c.name;
    if (c.result == 0) {
      // Both successful cases announce a single item.
      EXPECT_EQ(count, 1u) << c.name;
      rizaJoblogFreeFieldSet(fields);
    } else {
      EXPECT_EQ(fields, nullptr) << c.name;
      EXPECT_EQ(count, 99u) << c.name;
    }
  }
}

// The mode is 0 for on and 1 for off in any of the letter cases tried, and 2 when the printer
// reports nothing or an empty value. An unknown word is an error and leaves the mode at its start
// value 9.
TEST_F(JoblogExports, DefaultDisclosureModes) {
  struct Case {
    std::string answer;
    int result;
    uint32_t mode;
  } cases[] = {
      {Ok(Joblog("zeph:joblog_default_mode", "on")), 0, 0},  {Ok(Joblog("zeph:joblog_default_mode", "ON")), 0, 0},
      {Ok(Joblog("zeph:joblog_default_mode", "Off")), 0, 1}, {Ok(), 0, 2},
      {Ok(Joblog("zeph:joblog_default_mode", "")), 0, 2},   {Ok(Joblog("zeph:joblog_default_mode", "maybe")), 8, 9},
      {Ng("Suspended"), 20, 9},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.answer);
    uint32_t mode = 9;
    EXPECT_EQ(rizaJoblogGetDefaultFieldDisclosure(&config, &mode), c.result) << c.answer;
    EXPECT_EQ(mode, c.mode) << c.answer;
  }
  uint32_t mode = 0;
  EXPECT_EQ(rizaJoblogGetDefaultFieldDisclosure(nullptr, &mode), 6);
  EXPECT_EQ(rizaJoblogGetDefaultFieldDisclosure(&config, nullptr), 6);
}

// An empty range still proves that the printer let the request in, so it gives verdict 0. A
// suspended printer says nothing about the password: its code 20 is returned and the verdict stays
// 9.
TEST_F(JoblogExports, TestAuthenticationVerdicts) {
  struct Case {
    std::string answer;
    int result;
    uint32_t verdict;
  } cases[] = {
      {Ok(Joblog("zeph:joblog_range", "1:5")), 0, 0},
      {Ok(Joblog("zeph:joblog_range", "")), 0, 0},
      {Ng("AuthenticationError"), 0, 1},
      {Ng("AuthenticationSettingRequired"), 0, 2},
      {Ng("Suspended"), 20, 9},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.answer);
    uint32_t verdict = 9;
    // The empty password keeps each case to a single exchange without a login, so the scripted
    // answer alone decides the verdict.
    EXPECT_EQ(rizaJoblogTestAuthentication(&config, "", &verdict), c.result) << c.answer;
    EXPECT_EQ(verdict, c.verdict) << c.answer;
  }
  uint32_t verdict = 0;
  EXPECT_EQ(rizaJoblogTestAuthentication(&config, nullptr, &verdict), 6);
  EXPECT_EQ(rizaJoblogTestAuthentication(nullptr, "", &verdict), 6);
  EXPECT_EQ(rizaJoblogTestAuthentication(&config, "", nullptr), 6);
}

TEST_F(JoblogExports, ReleaseFunctionsTakeNull) {
  rizaJoblogFreeRecord(nullptr);
  rizaJoblogFreeHint(nullptr);
  rizaJoblogFreeFieldSet(nullptr);
  // The data has to come from malloc, because the release function hands it to free().
  tagJOBLOG_RECORD_t record{7, 3, static_cast<uint8_t*>(std::malloc(3))};
  rizaJoblogFreeRecord(&record);
  EXPECT_EQ(record.number, 0u);
  EXPECT_EQ(joblog_test::Val(record.size), 0u);
  EXPECT_EQ(joblog_test::Val(record.data), nullptr);
}

// Needs no scripted printer, hence no fixture. The tests above call the exports directly, so only
// this one notices a function that the module does not export under its plain name.
TEST(JoblogPlugin, StagedModuleExportsEveryFunctionByName) {
  // RTLD_NOW resolves the module's undefined functions while loading, so one that cannot be found
  // fails here and not at a later call.
  void* module = dlopen(TEST_JOBLOG_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // EXPECT instead of ASSERT lets one run list all the names that are missing. A new export has to
  // be added here by hand to be covered.
  for (const char* name :
       {"rizaJoblogGetRangeCaps", "rizaJoblogGetRange", "rizaJoblogGetFieldSet", "rizaJoblogFreeFieldSet",
        "rizaJoblogGetRecords", "rizaJoblogFreeRecord", "rizaJoblogFreeHint", "rizaJoblogUnobfuscate",
        "rizaJoblogModifyRawRecord", "rizaJoblogTestAuthentication", "rizaJoblogGetDefaultFieldDisclosure"})
    EXPECT_NE(dlsym(module, name), nullptr) << name;
  dlclose(module);
}

}  // namespace
