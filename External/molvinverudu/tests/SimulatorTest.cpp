/*
 * Checks the printer simulator itself: which settings it accepts, how it answers broken requests,
 * what it keeps in its state file, and how its job records and fault switches look to a client.
 * Tests of settings, records and state build a CPrinterSim directly and do not need it to listen.
 * Tests of traffic use the fixture's running sim, either with raw bytes through Exchange or with
 * real commands through Send, OpenJobLog and SendOn. Where a test needs other printers or a state
 * file, it stops the fixture's simulator first and builds its own.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TransportFixture.h"
#include "ZephWire.h"

namespace {

using namespace transport_test;

// Sends raw bytes to a simulated printer and returns what came back before it closed.
std::string Exchange(const char* address, uint16_t port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, address, &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return "<no connection>";
  }
  // Without MSG_NOSIGNAL, a printer that has already closed the connection could end the whole
  // test program with SIGPIPE.
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Closing the sending side tells the printer that no more bytes follow, so a body shorter than
  // its Content-Length comes to an end instead of being waited for. The receiving side stays open
  // for the answer.
  shutdown(fd, SHUT_WR);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fd);
  return out;
}

// A refused text has to leave a reason in error besides returning false. The counts are tied
// together: jobs may equal the capacity but not exceed it, so 6 of 6 passes and 6 of 5 fails, and
// a capacity of 101 does not fit a maxRecordNumber of 100.
TEST(SimulatorConfig, RefusesNonLoopbackAddressesAndUnknownSettings) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"port=0\n[printer]\naddress=127.0.0.2\nmac=00:1B:A9:00:00:09\nutcOffset=3600\nsendBytesPerSecond=4096\n"
       "[printer]\naddress=127.0.0.3\n",
       true},
      {"[printer]\nsendBytesPerSecond=-1\n", false},
      {"[printer]\nsendBytesPerSecond=fast\n", false},
      {"[printer]\naddress=10.0.0.1\n", false},
      {"[printer]\naddress=0.0.0.0\n", false},
      {"[printer]\naddress=printer.example\n", false},
      {"[printer]\nbogus=1\n", false},
      {"port=70000\n[printer]\n", false},
      {"[printer]\nutcOffset=east\n", false},
      {"port=0\n", false},
      {"[printer]\nmaxRecordNumber=100\nfirstRecord=95\ncapacity=6\njobs=6\n[printer]\naddress=127.0.0.3\n", true},
      {"[printer]\ncapacity=100000\njobs=100000\nmaxRecordNumber=999999\n[printer]\naddress=127.0.0.3\n", true},
      {"[printer]\njobs=2001\n", false},  // more than the default capacity
      {"[printer]\ncapacity=5\njobs=6\n", false},
      {"[printer]\nmaxRecordNumber=100\nfirstRecord=101\n", false},
      {"[printer]\nmaxRecordNumber=100\ncapacity=101\njobs=1\n", false},
      {"[printer]\nfirstRecord=0\n", false},
      {"stateFile=/tmp/planted.state\n[printer]\n", false},
      {"stateFile=..\n[printer]\n", false},
  };
  for (const Case& c : cases) {
    std::string path = zarvet::test::Root() + "/sim.conf";
    ASSERT_TRUE(zarvet::test::WriteFile(path, c.text));
    SimConfig config;
    std::string error;
    EXPECT_EQ(LoadSimConfig(path, &config, &error), c.ok) << c.text << error;
    if (c.ok) {
      // The accepted texts all hold two printer sections; a new accepted row has to do the same.
      ASSERT_EQ(config.printers.size(), 2u);
      if (&c == &cases[0]) {
        EXPECT_EQ(config.printers[0].utcOffset, 3600);
        EXPECT_EQ(config.printers[0].mac, "00:1B:A9:00:00:09");
        EXPECT_EQ(config.printers[0].sendBytesPerSecond, 4096u);
        EXPECT_EQ(config.printers[1].sendBytesPerSecond, 0u) << "unpaced unless set";
      }
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}


}  // namespace

namespace {

using namespace transport_test;
using Clock = std::chrono::steady_clock;

// Bytes that are no acceptable HTTP request get status 400. A proper request whose body is no
// command gets 200, with the error inside the body, which is why the row with the body hello is
// sent a second time to look for ParameterError. The command at the end shows that none of this
// stopped the simulator.
TEST_F(Transport, UnparsableRequestsGetAnErrorAndTheSimulatorKeepsServing) {
  struct Case {
    std::string bytes;
    const char* answerStartsWith;
  } cases[] = {
      {"garbage\r\n\r\n", "HTTP/1.1 400"},
      {"GET /zeph HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400"},
      {"POST /zeph HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", "HTTP/1.1 400"},
      {"POST /zeph HTTP/1.1\r\nContent-Length: 50\r\n\r\nshort", "HTTP/1.1 400"},
      {"POST /zeph HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 200"},  // answered NG
      {std::string(20000, 'x'), "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    std::string answer = Exchange(kFirst, sim->Port(), c.bytes);
    // With position 0, rfind can match at the very start alone, so a result of 0 means the answer
    // begins with the expected text. The text Exchange returns for a failed connection does not
    // match either status.
    EXPECT_EQ(answer.rfind(c.answerStartsWith, 0), 0u) << c.bytes.substr(0, 40) << " -> " << answer.substr(0, 60);
  }
  EXPECT_NE(Exchange(kFirst, sim->Port(), cases[4].bytes).find("ParameterError"), std::string::npos);
  Command status("print", "GetStatus");
  EXPECT_EQ(Send(kFirst, status.spec).code, 0u) << "still serving";
}

TEST(SimulatorConfig, JobsBeyondTheCapacityAreRefusedWithTheReason) {
  std::string path = zarvet::test::Root() + "/sim.conf";
  ASSERT_TRUE(zarvet::test::WriteFile(path, "[printer]\naddress=127.0.0.4\ncapacity=5\njobs=6\n"));
  SimConfig config;
  std::string error;
  EXPECT_FALSE(LoadSimConfig(path, &config, &error));
  EXPECT_NE(error.find("printer 127.0.0.4: jobs=6 is more than the printer keeps (capacity=5)"), std::string::npos)
      << error;
  // Settings built in code are checked when the simulator starts.
  config.printers.resize(1);
  config.printers[0].jobs = 3000;
  CPrinterSim sim(config);
  EXPECT_FALSE(sim.Start(&error));
  EXPECT_NE(error.find("capacity=2000"), std::string::npos) << error;
}

TEST(SimulatorState, StateFileIsPrivateAndAPlantedLinkIsNotFollowed) {
  SimConfig config;
  config.stateFile = "fleet.state";
  config.printers.resize(1);
  {
    CPrinterSim sim(config);
    // A default printer begins with five jobs, so the added one becomes record 6, which the state
    // file is searched for below. The surrounding block ends the simulator before its files are
    // inspected.
    sim.AddJobs(0, 1);
  }
  std::string folder = SimStateFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  // lstat describes the entry itself, where stat would follow a link and describe its target. The
  // mask 0777 removes the file type and leaves the permission bits.
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat((folder + "/fleet.state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(zarvet::test::ReadFile(folder + "/fleet.state").find("record 6,"), std::string::npos);

  // Another user's link in place of the folder: no state is read or written through it.
  std::string elsewhere = zarvet::test::MakeDir("elsewhere");
  // The real folder has to go first, because symlink fails when the path exists. The empty name
  // returned afterwards stands for no usable folder, and the simulator must still take a job
  // without writing it anywhere.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
  EXPECT_EQ(SimStateFolder(), "");
  {
    CPrinterSim sim(config);
    sim.AddJobs(0, 1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(Transport, ALargeAnswerOfOnePrinterDoesNotHoldUpAnother) {
  sim->Stop();
  SimConfig config;
  config.printers.resize(2);
  config.printers[0].address = kFirst;
  config.printers[0].capacity = config.printers[0].jobs = 60000;
  config.printers[0].maxRecordNumber = 99999;
  config.printers[0].chunkSize = 2048;
  config.printers[1].address = kSecond;
  sim = std::make_unique<CPrinterSim>(config);
  std::string error;
  ASSERT_TRUE(sim->Start(&error)) << error;
  SetResponseTimeout(30000);
  uint64_t handle = 0;
  _tagConnectInfo connect{};
  std::string job = OpenJobLog(kFirst, &handle, &connect);
  ASSERT_FALSE(job.empty());
  Command data("joblog", "ReceiveData", {{"zeph:jobID", job}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:60000"}});
  Outcome large;
  // Taken before the thread starts, so that both durations compared at the end share one starting
  // point.
  auto begin = Clock::now();
  // The thread writes large, and the test reads it only after the join.
  std::thread fetch([&] { large = SendOn(handle, connect, data.spec); });
  while (sim->Count(kFirst, "ReceiveData") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait has ended, so the first printer has logged its ReceiveData and is busy with it when
  // this second request goes out. Without the wait the small request might be answered before the
  // large one had even arrived.
  Command status("print", "GetStatus");
  Outcome small = Send(kSecond, status.spec);
  auto smallDone = Clock::now();
  fetch.join();
  auto largeDone = Clock::now();
  EXPECT_EQ(small.code, 0u);
  EXPECT_EQ(large.code, 0u);
  EXPECT_GT(large.responses.size(), 1000u);
  // The other printer answered while the large answer was still being made and sent.
  EXPECT_LT(smallDone - begin, (largeDone - begin) / 2);
}

TEST_F(Transport, RequestLogKeepsOnlyTheNewestLines) {
  // With one line per request, the broken requests and the valid one after them come to
  // kMaxLogLines + 6, so the six oldest lines have to go.
  const size_t sent = CPrinterSim::kMaxLogLines + 5;
  for (size_t i = 0; i < sent; ++i) Exchange(kFirst, sim->Port(), "garbage\r\n\r\n");
  Command status("print", "GetStatus");
  ASSERT_EQ(Send(kSecond, status.spec).code, 0u);
  std::vector<std::string> log = sim->Log();
  ASSERT_EQ(log.size(), CPrinterSim::kMaxLogLines);
  EXPECT_EQ(log.back(), std::string(kSecond) + " print GetStatus") << "the newest line is kept";
}

TEST_F(Transport, JobLogSurvivesARestartThroughTheStateFile) {
  sim->Stop();
  SimConfig config;
  config.stateFile = "sim.state";
  config.printers.resize(2);
  config.printers[0].address = kFirst;
  config.printers[1].address = kSecond;
  config.printers[1].jobs = 2;
  std::vector<std::string> before;
  {
    CPrinterSim first(config);
    // Five default jobs plus these three make the eight records checked below. The second
    // simulator has to read them back unchanged from the state file.
    first.AddJobs(0, 3);
    before = first.Records(0);
    EXPECT_EQ(first.Records(1).size(), 2u);
  }
  ASSERT_EQ(before.size(), 8u);
  EXPECT_EQ(before.back().rfind("8,", 0), 0u) << "numbered on: " << before.back();
  // If the kept log were ignored, the first printer would come up with 50 records instead of 8.
  config.printers[0].jobs = 50;  // only a first start generates jobs
  CPrinterSim second(config);
  EXPECT_EQ(second.Records(0), before);
  EXPECT_EQ(second.Records(1).size(), 2u);
}

// A job's media type, size and input bin are ones the printer reports, and its used area is the
// paper its copies take, so that the suite can price it.
TEST(SimulatorRecords, JobsNameWhatTheCapabilitiesListWithTheAreaTheirCopiesTake) {
  // Widths and lengths are in thousandths of a millimetre, areas in rounded square centimetres.
  // Job 1 takes 297 * 420 mm twice, which is 249480 square millimetres and gives 2495. Job 3 has
  // the length 841 + 120 * 3 = 1201 mm, and 914.4 * 1201 is 1098194.4 square millimetres, which
  // gives 10982.
  struct Case {
    std::string sizes, rolls;
    std::vector<std::string> expected;  // size, input bin, width, length, copies, area of jobs 1 to 3
  } cases[] = {
      // Defaults: cut sheets by name, every third job on a roll of inches, printed 841 + 120 * (n % 7) mm.
      {"", "", {"iso_a3_297x420mm", "manual_1", "297000", "420000", "2", "2495",
                "iso_a2_420x594mm", "manual_1", "420000", "594000", "3", "7484",
                "custom_quorix_36in", "roll_1", "914400", "1201000", "1", "10982"}},
      {"na_d_22x34in", "roll_914", {"na_d_22x34in", "manual_1", "558800", "863600", "2", "9652",
                                    "na_d_22x34in", "manual_1", "558800", "863600", "3", "14477",
                                    "roll_914", "roll_1", "914000", "1201000", "1", "10977"}},
      // Names without sizes, and no roll at all.
      {"A1", "-", {"A1", "manual_1", "594000", "841000", "2", "9991", "A1", "manual_1", "594000", "841000", "3",
                   "14987", "A1", "manual_1", "594000", "841000", "1", "4996"}},
  };
  for (const Case& c : cases) {
    SimConfig config;
    config.printers.resize(1);
    config.printers[0].jobs = 3;
    if (!c.sizes.empty()) config.printers[0].device.paperSizes = c.sizes;
    // An empty entry keeps the default, so a dash is needed to say that the printer has no roll.
    if (!c.rolls.empty()) config.printers[0].device.rollWidths = c.rolls == "-" ? "" : c.rolls;
    CPrinterSim sim(config);
    const std::vector<std::string> records = sim.Records(0);
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> got;
    for (size_t k = 0; k < records.size(); ++k) {
      std::vector<std::string> v;
      std::stringstream in(records[k]);
      // getline yields no item for an empty field behind the last comma, so the count of 19 also
      // proves that the last field is filled.
      for (std::string item; std::getline(in, item, ',');) v.push_back(item);
      ASSERT_EQ(v.size(), 19u) << records[k];
      // k counts from 0 while jobs count from 1, so jobs 1 and 3 are on PT002 and job 2 is on
      // PT001.
      EXPECT_EQ(v[5], k % 2 ? "PT001" : "PT002") << "a paper type of the media service: " << records[k];
      // The fields are picked in the order of expected, not in the order of the record: the input
      // bin at 15 comes right after the size at 6.
      for (size_t f : {6, 15, 7, 8, 9, 16}) got.push_back(v[f]);
    }
    EXPECT_EQ(got, c.expected) << c.sizes;
  }
}

TEST(SimulatorState, KeptLogOfAnotherRecordFormStartsAfreshAndACurrentOneStays) {
  SimConfig config;
  config.stateFile = "older.state";
  config.printers.resize(2);
  config.printers[0].address = "127.0.0.2";
  config.printers[1].address = "127.0.0.3";
  config.printers[0].jobs = config.printers[1].jobs = 2;
  std::vector<std::string> current;
  {
    // This run supplies records in the present form. They go into the handwritten file for the
    // second printer, so that one file holds both forms and the test shows that they are judged
    // printer by printer.
    CPrinterSim sim(config);
    current = sim.Records(1);
  }
  ASSERT_EQ(current.size(), 2u);
  // The first printer's log as an older simulator kept it: fewer fields, a comma inside quotes.
  std::string kept = "printer 127.0.0.2 40\nrecord 40,\"a, b.pdf\",alice,completed,Plain Paper,A0,594,841,1\n"
                     "printer 127.0.0.3 1\n";
  for (const std::string& record : current) kept += "record " + record + "\n";
  const std::string path = SimStateFolder() + "/older.state";
  ASSERT_TRUE(zarvet::test::WriteFile(path, kept));
  // Gives the rewritten file mode 0600, the same as the simulator gives its own state file.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  CPrinterSim sim(config);
  const std::vector<std::string> fresh = sim.Records(0);
  ASSERT_EQ(fresh.size(), 2u);
  // Starting afresh means that numbering begins at 1 again and does not go on from the old record
  // 40.
  EXPECT_EQ(fresh[0].rfind("1,\"drawing-1.pdf\",", 0), 0u) << fresh[0];
  EXPECT_EQ(sim.Records(1), current);
}

TEST_F(Transport, JobLogFaultSwitchesShowOnTheWire) {
  // Asks the printer anew at each call, so a switch flipped in between shows up. The text points
  // into out and is therefore copied before out goes away.
  auto range = [this]() {
    Command status("joblog", "GetStatus");
    Outcome out = Send(kFirst, status.spec);
    const char* text = out.responses.empty() ? nullptr : zephwire::ParamText(out.responses[0], "zeph:joblog_range");
    return std::string(text ? text : "<absent>");
  };
  EXPECT_EQ(range(), "1:5");
  sim->Update(0, [](SimPrinterConfig& p) { p.rangeWithoutColon = true; });
  EXPECT_EQ(range(), "15");

  // Runs one complete job for a range of records, returns the number of data bytes and adds one
  // check value per response. A response has its check under either of two names. One with neither
  // adds an empty string, so that positions in checks still match the chunks.
  auto receive = [this](const char* address, std::vector<std::string>* checks, const char* range = "2:3") {
    uint64_t handle = 0;
    _tagConnectInfo connect{};
    std::string job = OpenJobLog(address, &handle, &connect);
    Command data("joblog", "ReceiveData", {{"zeph:jobID", job}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", range}});
    Outcome out = SendOn(handle, connect, data.spec);
    size_t bytes = 0;
    for (const _tagCmdSpec& r : out.responses) {
      bytes += r.appDataSize;
      const char* check = zephwire::ParamText(r, "vcn:kwdatakey5");
      if (!check) check = zephwire::ParamText(r, "vcn:kwdatakey6");
      checks->push_back(check ? check : "");
    }
    Command end("joblog", "EndResource", {{"zeph:jobID", job}});
    SendOn(handle, connect, end.spec);
    return bytes;
  };
  // Chunks of 32 split the two records asked for into at least three, so chunk 2 has a neighbour
  // on both sides.
  sim->Update(1, [](SimPrinterConfig& p) { p.chunkSize = 32; });
  std::vector<std::string> plain, corrupted, extra, whole, wholeExtra;
  size_t wholeLog = receive(kSecond, &whole, "1:5");
  size_t asked = receive(kSecond, &plain);
  sim->Update(1, [](SimPrinterConfig& p) { p.badCheckChunk = 2; });
  receive(kSecond, &corrupted);
  ASSERT_GE(plain.size(), 3u);
  ASSERT_EQ(corrupted.size(), plain.size());
  // badCheckChunk counts from 1 and k from 0, so chunk 2 is k == 1. The comparison fails both when
  // that check is unchanged and when another one differs.
  for (size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(plain[k] != corrupted[k], k == 1) << "chunk " << k + 1;
  sim->Update(1, [](SimPrinterConfig& p) {
    p.badCheckChunk = 0;
    p.extraRecords = true;
  });
  EXPECT_GT(receive(kSecond, &extra), asked) << "one record more than asked";
  EXPECT_GT(receive(kSecond, &wholeExtra, "1:5"), wholeLog) << "a whole log gets its first record again";

  // The switch is set before the job is added, and the record looked at is the one that job
  // creates.
  sim->Update(0, [](SimPrinterConfig& p) { p.emptyTimestamp = true; });
  sim->AddJobs(0, 1);
  std::string newest = sim->Records(0).back();
  EXPECT_EQ(newest.back(), ',') << "completion time left empty: " << newest;
}

}  // namespace
