// The helper's argument string, lock name, password line and exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "CAccessDB.h"
#include "CAccessPrinter.h"
#include "DetchMain.h"

namespace {

using Settings = std::map<std::string, std::string>;

// The empty item and the bare b vanish, and c keeps x=y because only the first equals sign splits.
// The key setcion is stored like any other, since just the exact name section is skipped. An
// escape of %zz cannot be decoded, so address is reported as bad and its later value is not taken.
TEST(DetchArgument, ItemsSplitAtTheFirstEqualsAndTheFirstOccurrenceWins) {
  struct Case {
    const char* argument;
    Settings expected;
    const char* badKeys;
  } cases[] = {
      {"a=1,,b,c=x=y", {{"a", "1"}, {"c", "x=y"}}, ""},
      {"printerid=A,printerid=B", {{"printerid", "A"}}, ""},
      {"section=detchinfo,setcion=cmd", {{"setcion", "cmd"}}, ""},
      {"address=a%2Cb%3Dc%25", {{"address", "a,b=c%"}}, ""},
      {"address=%zz,address=later", {}, "address"},
      {"=v,k=", {{"", "v"}, {"k", ""}}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::string bad;
    DetchInitialize(c.argument, &settings, &bad);
    EXPECT_EQ(settings, c.expected) << c.argument;
    EXPECT_EQ(bad, c.badKeys) << c.argument;
  }
}

// Without colons the first id has 12 characters and loses 4; ABCDEF has only 6 and stays whole; an
// empty id leaves the bare prefix.
TEST(DetchArgument, LockNameTakesTheLastEightCharactersWithoutColons) {
  struct Case {
    const char* id;
    const char* name;
  } cases[] = {{"AA:BB:CC:DD:EE:FF", "T5M3XW8QKR.KW.zarvet/CCDDEEFF"},
               {"ABCDEF", "T5M3XW8QKR.KW.zarvet/ABCDEF"},
               {"", "T5M3XW8QKR.KW.zarvet/"}};
  for (const Case& c : cases) {
    std::string name;
    MakeMutexName(c.id, &name);
    EXPECT_EQ(name, c.name) << c.id;
  }
}

TEST(DetchArgument, PasswordIsTheFirstLineOnlyAndTheRestStaysUnread) {
  struct Case {
    std::string input;
    std::string password;
    std::string left;
  } cases[] = {{"", "", ""}, {"\nsecond\n", "", "second\n"}, {"pw\nnext\n", "pw", "next\n"}, {"no-feed", "no-feed", ""}};
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nobody is reading yet, so the inputs must fit into the pipe's buffer, as these few bytes do.
    ASSERT_EQ(write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    // Closed before the read, so that the input without a line feed meets its end instead of
    // blocking.
    close(fds[1]);
    std::FILE* in = fdopen(fds[0], "r");
    EXPECT_EQ(ReadPasswordLine(in), c.password);
    char rest[64] = {};
    // Reads the descriptor rather than the stream to see what is left in the pipe. Had
    // ReadPasswordLine used buffered input, the second line would already have been drained into
    // the stream's buffer.
    const ssize_t n = read(fds[0], rest, sizeof rest);
    EXPECT_EQ(std::string(rest, n > 0 ? static_cast<size_t>(n) : 0), c.left);
    std::fclose(in);
  }
}

// Five results have a code of their own; the other five, -1 among them, fall to the default of 2.
TEST(DetchArgument, FinalResultsMapToTheSixExitCodes) {
  const std::pair<int, int> cases[] = {{0, 0},    {3002, 1}, {3303, 3}, {3304, 4}, {3305, 5},
                                       {3000, 2}, {3001, 2}, {3301, 2}, {3100, 2}, {-1, 2}};
  for (const auto& [result, code] : cases) EXPECT_EQ(ExitCodeOf(result), code) << result;
}

// Numbers are read leniently: location_id with a leading space and a trailing x still gives 12,
// and abc gives 0. An address of 300 characters is cut to 255, and settings that are absent leave
// zeros.
TEST(DetchArgument, ConnectionSettingsComeFromTheirKeys) {
  struct Case {
    Settings settings;
    uint32_t portType;
    size_t addressLength;
    uint32_t location;
    int32_t nic;
    uint32_t retries;
  } cases[] = {
      {{{"iftype", "IPv6"}, {"address", "::1"}}, 2, 3, 0, 0, 0},
      {{{"iftype", "USB"}, {"location_id", " 12x"}, {"nic_index", "-3"}}, 3, 0, 12, -3, 0},
      {{{"iftype", "Bonjour"}, {"address", std::string(300, 'n')}, {"commuretry_count", "abc"}}, 6, 255, 0, 0, 0},
      {{{"iftype", "ipv4"}, {"commuretry_count", "4"}}, 1, 0, 0, 0, 4},
      {{}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CAccessPrinter printer(nullptr);
    printer.Initialize(c.settings, "");
    const _tagRizaConfig& config = printer.Config();
    EXPECT_EQ(config.connectInfo.portType, c.portType);
    EXPECT_EQ(std::strlen(config.connectInfo.portName), c.addressLength);
    EXPECT_EQ(config.locationId, c.location);
    EXPECT_EQ(static_cast<int32_t>(config.nicIndex), c.nic);
    EXPECT_EQ(config.commRetryCount, c.retries);
    const void* retryOverride = config.retryOverride;  // packed: read by value
    EXPECT_EQ(retryOverride, nullptr);
  }
}

}  // namespace
