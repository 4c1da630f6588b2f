/*
 * Runs whole job log fetches against simulated printers and compares the outcome with the records
 * the simulator holds. The Probe tests mostly call RunJoblogProbe in process; two of them, and the
 * Fleet test, start the built program from a copied tree, with the password on standard input and
 * the output caught in a file. Changes made through Update shape the fetches that follow, so a
 * test sets its printer up first, then fetches, then checks the lines against Held or Records. The
 * tests about time set the transport's time-out beforehand and measure the fetch against it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "JoblogProbe.h"
#include "TransportFixture.h"

// POSIX leaves this declaration to the program; posix_spawn gets it so that a probe inherits the
// test's environment.
extern char** environ;

namespace {

using namespace transport_test;
namespace fs = std::filesystem;


// Keeps empty parts and knows nothing of quotes: a separator inside a quoted value cuts it as
// well. Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline reports nothing after a final separator, so the empty last part is added here: "a,b,"
  // gives "a", "b" and "". Without it a record whose last column is empty would seem one column
  // short.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// Seconds since the epoch of a 14-digit local time stamp of a printer `offset` seconds east of UTC.
int64_t EpochOf(const std::string& stamp, int32_t offset) {
  std::tm parts{};
  // tm counts years from 1900 and months from 0, hence the two subtractions.
  parts.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
  parts.tm_mday = std::stoi(stamp.substr(6, 2));
  parts.tm_hour = std::stoi(stamp.substr(8, 2));
  parts.tm_min = std::stoi(stamp.substr(10, 2));
  parts.tm_sec = std::stoi(stamp.substr(12, 2));
  // timegm reads the parts as UTC whatever the time zone of the test machine, and the printer's
  // offset is then taken off. The stamp 20240101000000 at offset -18000 gives 1704067200 + 18000 =
  // 1704085200.
  return static_cast<int64_t>(timegm(&parts)) - offset;
}

// The staged probe with the plug-ins it needs, copied into a tree of its own.
std::string CopyStagedTree(const std::string& where) {
  // TEST_PROBE lies in Contents/Helpers, so two steps up lead to Contents.
  fs::path contents = fs::path(TEST_PROBE).parent_path().parent_path();
  // The copy keeps the layout of the staged tree, so a probe started without a folder argument
  // finds the plug-ins, and the molvinverudu.conf a test writes beside them, from its own place.
  fs::path target = fs::path(where) / "zarvet.app" / "Contents";
  fs::create_directories(target / "Helpers");
  fs::create_directories(target / "PlugIns");
  fs::copy_file(TEST_PROBE, target / "Helpers" / "joblog-probe");
  for (const char* plugin : {"molvinverudu", "molvinDevice", "molvinJoblog", "molvinLogger"})
    fs::copy(contents / "PlugIns" / (std::string(plugin) + ".plugin"), target / "PlugIns" / (std::string(plugin) + ".plugin"),
             fs::copy_options::recursive);
  // copy_file throws when its source is missing, so a staged tree without this file is let
  // through.
  if (fs::exists(contents / "Info.plist")) fs::copy_file(contents / "Info.plist", target / "Info.plist");
  return target.string();
}

// A running probe process whose standard output and error go to one file; its standard input
// holds `input` (the password line).
class ProbeProcess {
 public:
  // Starts the program and returns without waiting. A failed start leaves m_pid at -1, which Wait
  // reports as -1.
  ProbeProcess(const std::string& program, const std::vector<std::string>& args, const std::string& output,
               const std::string& input = "")
      : m_output(output) {
    // The input file takes its name from the output file, so processes that run at the same time
    // need different output names.
    const std::string inputPath = output + ".in";
    zarvet::test::WriteFile(inputPath, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open of descriptor 1. Both streams then share one file offset, so messages
    // and records land one after the other instead of overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // These pointers borrow the strings of program and args, which outlive the posix_spawn call;
    // the list has to end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProbeProcess() {
    // Only a process that was not waited for is still known here, for instance when an ASSERT left
    // the test early. It is killed and reaped so that none outlives its test.
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  // Exit status; -1 when it could not start or was killed.
  int Wait() {
    int status = 0;
    if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) return -1;
    // Once reaped, the process number may be given to another process. Forgetting it keeps the
    // destructor from killing a stranger and makes a second Wait return -1.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads the file afresh at each call; the text is complete only after Wait has returned.
  std::string Output() const { return zarvet::test::ReadFile(m_output); }
  // The output's lines, without their line feeds.
  std::vector<std::string> Lines() const {
    std::string text = Output();
    // Split would turn the final line feed into an extra empty line, and the tests that count
    // lines would be off by one.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return Split(text, '\n');
  }

 private:
  pid_t m_pid = -1;
  std::string m_output;
};

class Probe : public TransportTest {
 protected:
  // The logger plug-in is not installed here; the tests that read LibraryLog add it themselves.
  void SetUp() override {
    TransportTest::SetUp();
    InstallPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
    InstallPlugin(plugins, TEST_JOBLOG_PLUGIN, "molvinJoblog");
  }
  // The printer's records as the in-process model holds them.
  std::vector<std::string> Held(size_t printer) const { return sim->Records(printer); }
  // The simulator again, with one printer at kFirst holding a full log of 100 000 records.
  void RestartWithFullLog(uint32_t chunkSize, uint32_t sendBytesPerSecond) {
    sim->Stop();
    SimConfig config;
    config.printers.emplace_back();
    SimPrinterConfig& p = config.printers.back();
    p.address = kFirst;
    p.maxRecordNumber = 999999;
    // Capacity and job count are equal, so the log is exactly full and nothing has been dropped.
    // With numbers allowed up to 999999 it runs from 1 to 100000 without wrapping.
    p.capacity = p.jobs = 100000;
    p.chunkSize = chunkSize;
    p.sendBytesPerSecond = sendBytesPerSecond;
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
  }
  static void ExpectFullLog(const JoblogProbeResult& r) {
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.last, 100000u);
    // Has to hold before front and back are read, which is undefined on an empty vector. rfind
    // with position 0 looks at the start of the line only, so 0 means "begins with".
    ASSERT_EQ(r.lines.size(), 100000u);
    EXPECT_EQ(r.lines.front().rfind("\"drawing-1.pdf\",", 0), 0u);
    EXPECT_EQ(r.lines.back().rfind("\"drawing-100000.pdf\",", 0), 0u);
  }
};

TEST_F(Probe, WholeFetchOverTcpGivesWhatEachPrinterHolds) {
  // The second printer gets a password and small chunks, so that its case covers the login and a
  // log cut into pieces, while the first printer's case stays plain.
  sim->Update(1, [](SimPrinterConfig& p) {
    p.password = "secret";
    p.chunkSize = 64;
  });
  sim->AddJobs(1, 4);
  struct Case {
    size_t printer;
    const char* address;
    const char* password;
    const char* mac;
    int32_t offset;
  } cases[] = {{0, kFirst, nullptr, "00:1B:A9:00:00:01", 0}, {1, kSecond, "plain:secret", "00:1B:A9:00:00:02", -18000}};
  for (const Case& c : cases) {
    _tagRizaConfig config = Config(c.address);
    JoblogProbeResult r = RunJoblogProbe(plugins, config, c.password);
    ASSERT_EQ(r.failedStep, "") << c.address << " code " << r.code;
    EXPECT_EQ(r.mac, c.mac);
    EXPECT_EQ(r.utcOffset, c.offset);
    std::vector<std::string> held = Held(c.printer);
    EXPECT_EQ(r.first, 1u);
    // These logs start at record 1 and do not wrap, so the last number equals the count.
    EXPECT_EQ(r.last, held.size());
    // The decrypted records must match the printer's own text exactly; the lines are the converted
    // form without the record number, so only their count and columns are checked here.
    EXPECT_EQ(r.decrypted, held) << c.address;
    EXPECT_EQ(r.lines.size(), held.size());
    ASSERT_FALSE(r.fields.empty());
    EXPECT_EQ(r.fields.front(), "job_name") << "the record number is a meta field, not a column";
    for (const std::string& line : r.lines) EXPECT_EQ(Split(line, ',').size(), r.fields.size()) << line;
  }
}

TEST_F(Probe, TimeStampsOverTcpBecomeExactEpochSecondsOfThePrinterClock) {
  // Printer 2 runs five hours behind UTC; its time fields are local time stamps.
  sim->AddJobs(1, 3);
  JoblogProbeResult r = RunJoblogProbe(plugins, Config(kSecond), nullptr);
  ASSERT_EQ(r.failedStep, "") << r.code;
  // EpochOf is given this offset below. Pinning it to -18000 first keeps a wrong offset from
  // slipping through on both sides of the comparison.
  ASSERT_EQ(r.utcOffset, -18000);
  std::vector<std::string> held = Held(1);
  ASSERT_EQ(r.lines.size(), held.size());
  for (size_t k = 0; k < held.size(); ++k) {
    std::vector<std::string> plain = Split(held[k], ','), line = Split(r.lines[k], ',');
    // A held record has 19 columns; the line has 18, because the record number in column 0 is left
    // out.
    ASSERT_EQ(plain.size(), 19u);
    ASSERT_EQ(line.size(), 18u);
    // Every column but the record number, in order; the two time stamps as epoch seconds.
    for (size_t f = 1; f < 17; ++f) EXPECT_EQ(line[f - 1], plain[f]) << "field " << f;
    // The missing record number moves each column down by one, so plain[17] is found in line[16]
    // and plain[18] in line[17].
    const int64_t processing = EpochOf(plain[17], r.utcOffset), completed = EpochOf(plain[18], r.utcOffset);
    EXPECT_EQ(line[16], std::to_string(processing)) << held[k];
    EXPECT_EQ(line[17], std::to_string(completed)) << held[k];
    // The separate time of a record is its processing time, not its completion time.
    EXPECT_EQ(r.times[k], processing);
  }
}

TEST_F(Probe, RecordWithAnEmptyTimeStampIsDroppedAndTheNextOneKept) {
  // The setting touches the jobs added while it is on. It is switched off again before the next
  // job, so record 6 lacks a stamp and record 7 has one.
  sim->Update(0, [](SimPrinterConfig& p) { p.emptyTimestamp = true; });
  sim->AddJobs(0, 1);
  sim->Update(0, [](SimPrinterConfig& p) { p.emptyTimestamp = false; });
  sim->AddJobs(0, 1);
  std::vector<std::string> held = Held(0);
  ASSERT_EQ(held.size(), 7u);
  // A comma at the very end means that the last column is empty.
  ASSERT_EQ(held[5].back(), ',') << "record 6 has no completion time";
  JoblogProbeResult r = RunJoblogProbe(plugins, Config(kFirst), nullptr);
  ASSERT_EQ(r.failedStep, "") << r.code;
  // Seven held records less the dropped one: lines[4] is still record 5, while lines[5] is already
  // record 7.
  ASSERT_EQ(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[4].rfind("\"drawing-5.pdf\",", 0), 0u) << r.lines[4];
  EXPECT_EQ(r.lines[5].rfind("\"drawing-7.pdf\",", 0), 0u) << "the record after the dropped one: " << r.lines[5];
}

TEST_F(Probe, WrongPasswordStopsTheFetchAtTheFirstGuardedStep) {
  // The fetch below sends the very password set here; wrongPassword makes the simulator refuse it
  // all the same.
  sim->Update(0, [](SimPrinterConfig& p) {
    p.password = "secret";
    p.wrongPassword = true;
  });
  _tagRizaConfig config = Config(kFirst);
  JoblogProbeResult r = RunJoblogProbe(plugins, config, "plain:secret");
  EXPECT_NE(r.failedStep, "");
  EXPECT_EQ(r.code, 17);
  EXPECT_STREQ(ResultMeaning(r.code), "wrong password");
  EXPECT_TRUE(r.decrypted.empty());
}

TEST_F(Probe, OneBadChunkAmongSeveralFailsTheRecordFetchWithTheCheckCode) {
  sim->Update(0, [](SimPrinterConfig& p) { p.chunkSize = 64; });
  // Bad chunk 0 spoils nothing and shows that the same set-up fetches well; the other values break
  // one chunk each.
  struct Case {
    uint32_t badChunk;
    int code;
  } cases[] = {{0, 0}, {1, 26}, {2, 26}, {5, 26}};
  for (const Case& c : cases) {
    sim->Update(0, [&c](SimPrinterConfig& p) { p.badCheckChunk = c.badChunk; });
    JoblogProbeResult r = RunJoblogProbe(plugins, Config(kFirst), nullptr);
    EXPECT_EQ(r.code, c.code) << "bad chunk " << c.badChunk;
    if (c.code) {
      EXPECT_EQ(r.failedStep, "rizaJoblogGetRecords");
      // The result is all or nothing: records from good chunks before the bad one must not be
      // reported.
      EXPECT_TRUE(r.lines.empty());
    } else {
      EXPECT_EQ(r.lines.size(), Held(0).size());
    }
  }
}

TEST_F(Probe, CopiedTreeFetchesThroughItsOwnPlugInsAndNamesFailures) {
  std::string contents = CopyStagedTree(zarvet::test::MakeDir("copy"));
  ASSERT_TRUE(zarvet::test::WriteFile(contents + "/PlugIns/molvinverudu.conf",
                                      "Port=" + std::to_string(sim->Port()) + "\nResponseTimeout=2000\n"));
  const std::string program = contents + "/Helpers/joblog-probe";
  // No folder argument is given, so the program has to find the plug-ins from its own place.
  ProbeProcess fetch(program, {kFirst}, zarvet::test::Root() + "/fetch.out");
  ASSERT_EQ(fetch.Wait(), 0) << fetch.Output();
  std::vector<std::string> out = fetch.Lines();
  // Two heading lines, the printer line and the field names, come before the records.
  ASSERT_EQ(out.size(), 2u + Held(0).size());
  EXPECT_EQ(out[1].rfind("fields: job_name,job_owner,", 0), 0u) << out[1];
  EXPECT_EQ(out[1].find("job_record_number"), std::string::npos) << out[1];
  EXPECT_EQ(out[2].rfind("\"drawing-1.pdf\",", 0), 0u) << out[2];

  sim->Update(0, [](SimPrinterConfig& p) {
    p.password = "secret";
    p.wrongPassword = true;
  });
  ProbeProcess refused(program, {kFirst}, zarvet::test::Root() + "/refused.out", "secret\n");
  // Status 1 means that a step of the fetch failed; 2 would mean wrong arguments or no plug-in
  // folder.
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(refused.Output().find("failed with 17 (wrong password)"), std::string::npos) << refused.Output();
}

// Any user's ps shows a command line, so the password is taken from standard input only.
TEST_F(Probe, PasswordIsReadFromStandardInputNeverFromTheCommandLine) {
  std::string contents = CopyStagedTree(zarvet::test::MakeDir("stdin"));
  ASSERT_TRUE(zarvet::test::WriteFile(contents + "/PlugIns/molvinverudu.conf",
                                      "Port=" + std::to_string(sim->Port()) + "\nResponseTimeout=2000\n"));
  sim->Update(0, [](SimPrinterConfig& p) { p.password = "secret"; });
  // The program reads up to the first line feed or the end of input, so the first three cases log
  // in. Empty input means no password, which this printer refuses. In the last case the second
  // argument is taken as the plug-in folder, where a step fails with status 1, and the password
  // counts as not given.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
  } cases[] = {
      {"password line", {kFirst}, "secret\n", 0},
      {"password line without its line feed", {kFirst}, "secret", 0},
      {"only the first line", {kFirst}, "secret\nother\n", 0},
      {"no input", {kFirst}, "", 1},
      {"password as an argument", {kFirst, "secret"}, "", 1},
  };
  for (const Case& c : cases) {
    // The cases share one output file. That works because each probe has been waited for before
    // the next one truncates it.
    ProbeProcess probe(contents + "/Helpers/joblog-probe", c.args, zarvet::test::Root() + "/stdin.out", c.input);
    EXPECT_EQ(probe.Wait(), c.exitCode) << c.name << ": " << probe.Output();
    if (c.exitCode == 0) {
      EXPECT_EQ(probe.Lines().size(), 2u + Held(0).size()) << c.name;
    }
  }
}

TEST_F(Probe, FullLogOfAHundredThousandRecordsInSmallChunksIsFetchedWhole) {
  // An ASSERT inside the helper leaves only the helper; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(RestartWithFullLog(2048, 0));
  SetResponseTimeout(60000);
  JoblogProbeResult r = RunJoblogProbe(plugins, Config(kFirst), nullptr);
  ASSERT_EQ(r.failedStep, "") << r.code << " " << ResultMeaning(r.code);
  ExpectFullLog(r);
  EXPECT_GT(sim->Count(kFirst, "ReceiveData"), 0u);
}

TEST_F(Probe, FullLogStreamedLongerThanTheResponseTimeoutIsFetchedWhole) {
  // The whole log comes in one answer (the simulator takes a few hundred ms to make it, more on a
  // busy machine, all before the first byte); over a slow link its 13 MB take more than two
  // response time-outs. Bytes keep coming, so no time-out may end it.
#if defined(__SANITIZE_ADDRESS__)
  constexpr unsigned kSlower = 2;  // the sanitizers make the simulator slower to make it
#else
  constexpr unsigned kSlower = 1;
#endif
  // Time-out and rate change together, so their ratio stays: 13 MB at 2 MB a second take a little
  // over six seconds against twice 3000 ms, and at half the rate a little over twelve against
  // twice 6000 ms.
  constexpr unsigned kTimeoutMs = 3000 * kSlower;
  ASSERT_NO_FATAL_FAILURE(RestartWithFullLog(65536, (2u << 20) / kSlower));
  InstallPlugin(plugins, TEST_LOGGER_PLUGIN, "molvinLogger");
  SetResponseTimeout(kTimeoutMs);
  auto start = std::chrono::steady_clock::now();
  JoblogProbeResult r = RunJoblogProbe(plugins, Config(kFirst), nullptr);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.failedStep, "") << r.code << " " << ResultMeaning(r.code) << "\n" << LibraryLog();
  // With several requests each answer could be shorter than the time-out, and the test would show
  // nothing about one long answer.
  EXPECT_EQ(sim->Count(kFirst, "ReceiveData"), 1u) << "the records must come in one answer";
  EXPECT_GT(ms, 2 * kTimeoutMs);
  ExpectFullLog(r);
}

TEST_F(Probe, PeersThatTrickleOrFallSilentEndWithTheResponseTimeoutInTime) {
  InstallPlugin(plugins, TEST_LOGGER_PLUGIN, "molvinLogger");
  // Answers the head of every request and then says nothing more.
  RawPeer silent([](int fd, const std::atomic<bool>& stop) {
    if (!RawPeer::ReadRequest(fd)) return;
    // A chunked answer states no length, so after this head the transport has to go on waiting for
    // the first chunk.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/x-zeph-frames\r\nTransfer-Encoding: chunked\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the other side into an error here instead of a
    // signal that ends the test program.
    if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) <= 0) return;
    // Gives up after a while, so that a transport that waits for ever fails this test in time.
    for (int i = 0; i < 300 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  ASSERT_NE(silent.Port(), 0);
  struct Case {
    const char* peer;
    bool simulator;  // else the silent peer
    unsigned timeoutMs;
    long slackMs;  // the longest it may take past the time-out
  } cases[] = {
      // Gaps of a second stay below the time-out: only the floor rate ends it.
      {"one byte a second", true, 1500, 1000},
      {"silent after the head", false, 500, 500},
  };
  sim->Update(0, [](SimPrinterConfig& p) { p.sendBytesPerSecond = 1; });
  for (const Case& c : cases) {
    SetTransport(c.simulator ? sim->Port() : silent.Port(), c.timeoutMs);
    auto start = std::chrono::steady_clock::now();
    // The fetch runs on a thread of its own so that this one can watch the clock. For the
    // trickling case it waits 1500 + 1000 + 1000 = 3500 ms before it stops the simulator.
    auto fetch = std::async(std::launch::async, [&] {
      return RunJoblogProbe(plugins, Config(c.simulator ? kFirst : "127.0.0.1"), nullptr);
    });
    // A transport that waits for ever is let go by stopping the trickle, and fails on its time.
    if (fetch.wait_for(std::chrono::milliseconds(c.timeoutMs + c.slackMs + 1000)) != std::future_status::ready)
      sim->Stop();
    JoblogProbeResult r = fetch.get();
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    EXPECT_NE(r.failedStep, "") << c.peer;
    EXPECT_EQ(r.code, 32) << c.peer << ": the library's code of the transport's time-out";
    // The fetch must not give up early either; 50 ms are allowed for the measurement.
    EXPECT_GE(ms, static_cast<long>(c.timeoutMs) - 50) << c.peer;
    EXPECT_LT(ms, static_cast<long>(c.timeoutMs) + c.slackMs) << c.peer;
  }
  std::string log = LibraryLog();
  size_t timeouts = 0;
  // The step of one past each match keeps find from returning the same place again. Each case must
  // leave exactly one such entry, so two are expected.
  for (size_t at = 0; (at = log.find("(transport code 12)", at)) != std::string::npos; ++at) ++timeouts;
  EXPECT_EQ(timeouts, std::size(cases)) << log;
}

TEST_F(Probe, RecordNumbersThatWrapAreFetchedInPrinterOrder) {
  sim->Stop();
  SimConfig config;
  // Numbers run from 1 to 100 here. The first log ends exactly at 100 without wrapping, the second
  // is a plain one, and the third goes on from 100 to 1, so that its last number, 2, is below its
  // first, 98.
  struct Case {
    uint32_t first, jobs, capacity;
    std::vector<std::string> names;
  } cases[] = {
      {95, 6, 6, {"95", "96", "97", "98", "99", "100"}},
      {1, 5, 100, {"1", "2", "3", "4", "5"}},
      {98, 5, 10, {"98", "99", "100", "1", "2"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    config.printers.emplace_back();
    // Taken anew in each pass, since emplace_back may move the printers and leave an older
    // reference dangling.
    SimPrinterConfig& p = config.printers.back();
    p.address = "127.0.0." + std::to_string(2 + i);
    p.maxRecordNumber = 100;
    p.firstRecord = cases[i].first;
    p.jobs = cases[i].jobs;
    p.capacity = cases[i].capacity;
  }
  sim = std::make_unique<CPrinterSim>(config);
  std::string error;
  ASSERT_TRUE(sim->Start(&error)) << error;
  SetResponseTimeout(5000);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string address = config.printers[i].address;
    JoblogProbeResult r = RunJoblogProbe(plugins, Config(address.c_str()), nullptr);
    ASSERT_EQ(r.failedStep, "") << address << " " << r.code;
    EXPECT_EQ(r.first, cases[i].first) << address;
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(r.lines.size(), cases[i].names.size()) << address;
    for (size_t k = 0; k < r.lines.size(); ++k)
      EXPECT_EQ(r.lines[k].rfind("\"drawing-" + cases[i].names[k] + ".pdf\",", 0), 0u) << r.lines[k];
  }
}

// Many fetch processes of one program against a fleet of simulated printers at once.
class Fleet : public ::testing::Test {
 protected:
  static constexpr size_t kPrinters = 50;
  void SetUp() override {
    SimConfig config;
    for (size_t i = 0; i < kPrinters; ++i) {
      SimPrinterConfig p;
      p.address = "127.0.0." + std::to_string(2 + i);
      char mac[32];
      // The last byte is the printer's index in hexadecimal, 31 for printer 49, so that an answer
      // from the wrong printer shows.
      std::snprintf(mac, sizeof mac, "00:1B:A9:00:01:%02X", static_cast<unsigned>(i));
      p.mac = mac;
      p.jobs = 3 + static_cast<uint32_t>(i % 5);
      p.chunkSize = 256;
      // FetchAtOnce uses the same rule to decide which probes get a password; the two must change
      // together.
      if (i % 3 == 0) p.password = "secret";
      config.printers.push_back(p);
    }
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
    // All processes run from this one tree and share its plug-ins and its settings.
    contents = CopyStagedTree(zarvet::test::MakeDir("fleet"));
    ASSERT_TRUE(zarvet::test::WriteFile(contents + "/PlugIns/molvinverudu.conf",
                                        "Port=" + std::to_string(sim->Port()) + "\nResponseTimeout=5000\n"));
  }
  // Runs `processes` probes at once, process k fetching printer k % kPrinters; each must succeed
  // with its printer's records.
  void FetchAtOnce(size_t processes) {
    // Held by pointer because a growing vector would copy the ProbeProcess objects and destroy the
    // old ones, whose destructor kills the process. All are started before the first is waited
    // for, so that they overlap.
    std::vector<std::unique_ptr<ProbeProcess>> running;
    for (size_t k = 0; k < processes; ++k) {
      std::vector<std::string> args{"127.0.0." + std::to_string(2 + k % kPrinters)};
      running.push_back(std::make_unique<ProbeProcess>(contents + "/Helpers/joblog-probe", args,
                                                       zarvet::test::Root() + "/p" + std::to_string(k) + ".out",
                                                       k % kPrinters % 3 == 0 ? "secret\nnot read\n" : ""));
    }
    for (size_t k = 0; k < processes; ++k) {
      // If this fails, the function returns and the destructors end the processes still running.
      ASSERT_EQ(running[k]->Wait(), 0) << "process " << k << ": " << running[k]->Output();
      std::vector<std::string> out = running[k]->Lines();
      std::vector<std::string> held = sim->Records(k % kPrinters);
      ASSERT_EQ(out.size(), 2 + held.size()) << running[k]->Output();
      char mac[32];
      std::snprintf(mac, sizeof mac, "MAC 00:1B:A9:00:01:%02X", static_cast<unsigned>(k % kPrinters));
      EXPECT_NE(out[0].find(mac), std::string::npos) << out[0];
      for (size_t r = 0; r < held.size(); ++r) {
        // The job name, owner and section columns of the record the printer holds.
        std::vector<std::string> plain = Split(held[r], ',');
        // Column 0 of the held record is its number, which the output leaves out. The final comma
        // makes the third column match in full and not just as the beginning of a longer value.
        EXPECT_EQ(out[2 + r].rfind(plain[1] + "," + plain[2] + "," + plain[3] + ",", 0), 0u) << out[2 + r];
      }
    }
  }
  std::unique_ptr<CPrinterSim> sim;
  std::string contents;
};

TEST_F(Fleet, TwentyThenFiftyFetchProcessesAtOnceAllGetTheirRecords) {
  // The first round reaches printers 0 to 19 and the second all fifty, one process each; the
  // second reuses the output names of the first, whose processes have ended by then.
  FetchAtOnce(20);
  FetchAtOnce(50);
}

}  // namespace
