// The whole background chain in a private copy of the staged suite: the real agent starts the
// real zarvetBnt, which runs the real zarvetDetch against two simulated printers over TCP and
// stores into the real database; the application's pipe pair asks for more. A helper killed in
// the middle of a fetch, and a task killed outright, lose and double nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "AgentTestSupport.h"
#include "BntTestSupport.h"
#include "CPrinterSim.h"
#include "JobLogDBInterface.h"

namespace zarvet::test::agent {
namespace {

constexpr const char* kMacA = "00:1B:A9:00:00:01";
constexpr const char* kMacB = "00:1B:A9:00:00:02";
constexpr const char* kAddressA = "127.0.0.2";
constexpr const char* kAddressB = "127.0.0.3";

using bnt::Client;

class Chain : public ::testing::Test {
 protected:
  void StartChain(uint32_t jobsA, uint32_t jobsB, uint32_t holdA = 0) {
    SimConfig config;
    SimPrinterConfig a, b;
    a.address = kAddressA;
    a.mac = kMacA;
    a.jobs = jobsA;
    a.capacity = 5000;
    a.holdReceiveData = holdA;
    a.abandonedJobMs = 300;
    b.address = kAddressB;
    b.mac = kMacB;
    b.serial = "SIM0000002";
    b.jobs = jobsB;
    config.printers = {a, b};
    sim_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    stage_.SetSetting("BaseCycle", "1");
    stage_.SetSetting("GetErrJobLogLevel", "iwe");
    stage_.SetTransportPort(sim_->Port());
    stage_.BecomeAgent();
    // Requested once at the agent's first pass; later passes find them not yet due.
    ASSERT_TRUE(WritePrinterList({{kMacA, kAddressA, "1", 3600, ""}, {kMacB, kAddressB, "1", 3600, ""}}));
    agent_ = std::make_unique<Program>(stage_.AgentProgram(), std::vector<std::string>{},
                                       std::vector<std::pair<std::string, std::string>>{
                                           {"ZARVET_AGENT_PIPE_WAIT_MS", "20000"}});
  }
  void TearDown() override {
    if (sim_) sim_->ReleaseHeld(0);
    agent_.reset();
    for (const std::string& program : {stage_.AgentProgram(), stage_.Bnt(), stage_.Detch()}) KillProgram(program);
    if (sim_) sim_->Stop();
    SetMainExecutablePathForTesting("");
  }

  std::vector<pid_t> Running(const std::string& program) const {
    std::vector<pid_t> pids;
    for (pid_t pid : FindUserProcesses(std::filesystem::path(program).filename().string()))
      if (IsUserProcessOfProgram(pid, program)) pids.push_back(pid);
    return pids;
  }
  static std::string ResumeFile(std::string mac) {
    mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
    std::string base;
    CCommonUtility::GetDataFolderBase(6, &base);
    return base + "/logs/join/" + mac;
  }
  // Waits until both printers' first fetch is over: resume files written, no helper running.
  void WaitForFirstFetch() {
    ASSERT_TRUE(Eventually([&] { return bnt::Exists(ResumeFile(kMacA)) && bnt::Exists(ResumeFile(kMacB)); },
                           60000))
        << ReadFile(ServiceLogPath());
    ASSERT_TRUE(Eventually([&] { return Running(stage_.Detch()).empty(); }, 30000));
  }

  // One application-pair request for one printer: its result.
  BNT_MESSAGE_RESULT Request(const std::string& mac, const std::string& address) {
    Client app(bnt::PipePath("cma2bntIn"), bnt::PipePath("cma2bntOut"), 30000);
    stage_.BecomeAgent();  // the client's set-up points the runtime at the build's staged tree
    if (!app.Open()) return BNT_MESSAGE_RESULT_NONE;
    CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
    get.SetPrinterId(mac);
    get.SetIfTypeString("ipv4");
    get.SetPrinterPort(address);
    get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    if (app.Ask(bnt::Start(true)) != "ok" || app.Ask(get) != "ok" ||
        app.Ask(bnt::Of(BNT_MESSAGE_TYPE_REQUEST_END)) != "ok" ||
        app.Ask(bnt::Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)) != "ok")
      return BNT_MESSAGE_RESULT_NONE;
    CBntMessage result;
    if (!app.ReceiveResult(&result)) return BNT_MESSAGE_RESULT_NONE;
    app.Answer(BNT_MESSAGE_RETURN_OK);
    EXPECT_EQ(result.GetPrinterId(), mac);
    return result.GetMessageResult();
  }

  // Record numbers as the database holds them for a printer (read through zarvetDbdrv), sorted.
  std::vector<uint32_t> Stored(const std::string& mac) {
    std::string folder, volume;
    EXPECT_TRUE(CCommonUtility::GetDBSetting("", &folder, &volume));
    HMODULE db = LoadLibrary((stage_.Contents() + "/PlugIns/zarvetDbdrv.plugin").c_str());
    std::vector<uint32_t> numbers;
    if (!db) return numbers;
    auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(db, "StartJobLogDB"));
    auto end = reinterpret_cast<int (*)()>(GetProcAddress(db, "EndJobLogDB"));
    auto create = reinterpret_cast<int (*)(void**)>(GetProcAddress(db, "CreateJobLogIterator"));
    auto dispose = reinterpret_cast<void (*)(void*)>(GetProcAddress(db, "DisposeJobLogIterator"));
    auto nextPrinter = reinterpret_cast<const char* (*)(void*)>(GetProcAddress(db, "GetNextPrinterId"));
    auto nextRecord = reinterpret_cast<const tagJOBLOG_DATA_HEADER_t* (*)(void*)>(
        GetProcAddress(db, "GetNextJobLogOfCurrentPrinter"));
    auto data = reinterpret_cast<const char* (*)(void*)>(GetProcAddress(db, "GetCurrentJobLogData"));
    std::string expanded;
    PathToPathByExpandingTildePath(folder.c_str(), &expanded);
    if (start && end && create && start(expanded.c_str(), 0) == 0) {
      void* it = nullptr;
      if (create(&it) == 0 && it) {
        for (const char* id; (id = nextPrinter(it));) {
          if (mac != id) continue;
          while (nextRecord(it)) numbers.push_back(Number(data(it)));
        }
        dispose(it);
      }
      end();
    }
    FreeLibrary(db);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  // The simulated printer's records, as numbers, sorted.
  std::vector<uint32_t> Held(size_t printer) const {
    std::vector<uint32_t> numbers;
    for (const auto& record : sim_->Records(printer)) numbers.push_back(Number(record.c_str()));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  static uint32_t Number(const char* text) {
    static const std::regex name("drawing-([0-9]+)\\.pdf");
    std::cmatch m;
    return text && std::regex_search(text, m, name) ? static_cast<uint32_t>(std::stoul(m[1].str())) : 0;
  }

  // The error records of the shared log, for failure messages.
  static std::string ErrorLines() {
    std::string out;
    for (const auto& r : bnt::ReadLog(ServiceLogPath()))
      if (r.level == 'e') out += r.subCategory + " " + r.code + " " + r.message + "\n";
    return out;
  }

  StageCopy stage_;
  std::unique_ptr<CPrinterSim> sim_;
  std::unique_ptr<Program> agent_;
};

TEST_F(Chain, AgentFetchesBothPrintersAndTheApplicationGetsOnlyWhatIsNew) {
  StartChain(40, 25);
  WaitForFirstFetch();
  EXPECT_EQ(Stored(kMacA), Held(0));
  EXPECT_EQ(Stored(kMacB), Held(1));

  sim_->AddJobs(0, 7);
  EXPECT_EQ(Request(kMacA, kAddressA), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  EXPECT_EQ(Request(kMacA, kAddressA), BNT_MESSAGE_RESULT_SUCCESS_NONE);
  EXPECT_EQ(Stored(kMacA), Held(0));
  EXPECT_EQ(Stored(kMacA).size(), 47u);

  const std::string log = ReadFile(ServiceLogPath());
  EXPECT_NE(log.find("RequestScheduledExport() Success."), std::string::npos) << "the export is asked for";
  EXPECT_EQ(log.find("BNTTEDITHRD"), std::string::npos) << "but no export runs";
  ASSERT_TRUE(agent_->Signal(SIGTERM));
  EXPECT_EQ(agent_->WaitExit(20000), 0);
  EXPECT_TRUE(Running(stage_.Bnt()).empty());
}

// Job logs, printer lists and logs name printers, owners and paths: after a chain run no other
// user of the machine can read them.
TEST_F(Chain, DataFoldersAreTheUsersAloneAndSoAreTheLogsInThem) {
  StartChain(3, 2);
  WaitForFirstFetch();
  std::string local, shared;
  ASSERT_TRUE(GetApplicationDataLocalPath(&local));
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &shared));
  size_t logs = 0;
  for (const std::string& root : {local + "/Quorix", shared.substr(0, shared.rfind('/'))}) {
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    struct stat st {};
    ASSERT_EQ(lstat(root.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << root;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
      if (S_ISDIR(st.st_mode)) {
        EXPECT_EQ(st.st_mode & 0777, 0700u) << e.path();
      } else if (e.path().extension() == ".log") {
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
        ++logs;
      }
    }
  }
  EXPECT_GT(logs, 0u) << "the chain logged";
}

TEST_F(Chain, HelperKilledDuringAFetchAndTaskKilledOutrightLoseAndDoubleNothing) {
  // A's second ReceiveData (the fetch after its first, committed batches) is held.
  StartChain(1500, 30, 2);
  WaitForFirstFetch();
  ASSERT_EQ(Stored(kMacA).size(), 1500u) << "more than one commit batch";
  sim_->AddJobs(0, 1200);

  BNT_MESSAGE_RESULT killed = BNT_MESSAGE_RESULT_NONE;
  std::thread request([&] { killed = Request(kMacA, kAddressA); });
  const bool held = sim_->WaitUntilHeld(0, 30000);
  EXPECT_TRUE(held);
  const std::vector<pid_t> helpers = Running(stage_.Detch());
  EXPECT_EQ(helpers.size(), 1u);
  for (pid_t pid : helpers) kill(pid, SIGKILL);
  sim_->ReleaseHeld(0);
  request.join();
  Sleep(400);  // the printer drops the session of the helper that went away
  EXPECT_EQ(killed, BNT_MESSAGE_RESULT_FAILURE);

  EXPECT_EQ(Request(kMacA, kAddressA), BNT_MESSAGE_RESULT_SUCCESS_NEW) << ErrorLines();
  EXPECT_EQ(Stored(kMacA), Held(0)) << "every record of A once";
  EXPECT_EQ(Stored(kMacB), Held(1)) << "every record of B once";

  const std::vector<pid_t> tasks = Running(stage_.Bnt());
  ASSERT_EQ(tasks.size(), 1u);
  kill(tasks.front(), SIGKILL);
  EXPECT_TRUE(Eventually(
      [&] {
        const auto now = Running(stage_.Bnt());
        return now.size() == 1 && now.front() != tasks.front();
      },
      15000))
      << "the agent's next pass starts a new task";
  EXPECT_EQ(Request(kMacB, kAddressB), BNT_MESSAGE_RESULT_SUCCESS_NONE) << "and the new task serves";
}

}  // namespace
}  // namespace zarvet::test::agent
