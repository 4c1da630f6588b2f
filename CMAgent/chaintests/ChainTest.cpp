// The whole background chain in a private copy of the staged suite: the real agent starts the
// real zarvetBnt, which runs the real zarvetDetch against two simulated printers over TCP and
// stores into the real database; the application's pipe pair asks for more. A helper killed in
// the middle of a fetch, and a task killed outright, lose and double nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <semaphore.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <set>

#include "AgentTestSupport.h"
#include "BntTestSupport.h"
#include "CMAppConfig.h"
#include "CNamedLock.h"
#include "CPrinterSim.h"
#include "JobLogDBInterface.h"
#include "OtherUser.h"
#include "PlatformIpc.h"
#include "SharedMemory.h"

namespace zarvet::test::agent {
namespace {

constexpr const char* kMacA = "00:1B:A9:00:00:01";
constexpr const char* kMacB = "00:1B:A9:00:00:02";
constexpr const char* kAddressA = "127.0.0.2";
constexpr const char* kAddressB = "127.0.0.3";

using bnt::Client;

class Chain : public ::testing::Test {
 protected:
  void StartChain(uint32_t jobsA, uint32_t jobsB, uint32_t holdA = 0,
                  const std::vector<std::pair<std::string, std::string>>& env = {}, uint32_t holdMsA = 0) {
    SimConfig config;
    SimPrinterConfig a, b;
    a.address = kAddressA;
    a.mac = kMacA;
    a.jobs = jobsA;
    a.capacity = 5000;
    a.holdReceiveData = holdA;
    a.holdMs = holdMsA;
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
    // A late answer is waited for as long as a real printer's would be.
    stage_.SetTransportPort(sim_->Port(), holdMsA ? 2 * holdMsA : 5000);
    stage_.BecomeAgent();
    // Requested once at the agent's first pass; later passes find them not yet due.
    ASSERT_TRUE(WritePrinterList({{kMacA, kAddressA, "1", 3600, ""}, {kMacB, kAddressB, "1", 3600, ""}}));
    agentEnv_ = env;
    agentEnv_.push_back({"ZARVET_AGENT_PIPE_WAIT_MS", "20000"});
    agent_ = std::make_unique<Program>(stage_.AgentProgram(), std::vector<std::string>{}, agentEnv_);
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

  // Calls `each` with every record the database holds for a printer (read through zarvetDbdrv).
  template <typename Each>
  void ForEachStored(const std::string& mac, Each each) {
    std::string folder, volume;
    EXPECT_TRUE(CCommonUtility::GetDBSetting("", &folder, &volume));
    HMODULE db = LoadLibrary((stage_.Contents() + "/PlugIns/zarvetDbdrv.plugin").c_str());
    if (!db) return;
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
          for (const tagJOBLOG_DATA_HEADER_t* h; (h = nextRecord(it));) each(h, data(it));
        }
        dispose(it);
      }
      end();
    }
    FreeLibrary(db);
  }
  // Record numbers as the database holds them for a printer, sorted.
  std::vector<uint32_t> Stored(const std::string& mac) {
    std::vector<uint32_t> numbers;
    ForEachStored(mac, [&](const tagJOBLOG_DATA_HEADER_t*, const char* text) { numbers.push_back(Number(text)); });
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  // The record number the printer's resume file names (0 while there is none).
  static uint32_t ResumeNumber(const std::string& mac) {
    const std::string image = ReadFile(ResumeFile(mac));
    uint32_t number = 0;
    if (image.size() >= 4) std::memcpy(&number, image.data(), 4);
    return number;
  }
  // Each stored record of a printer as "number@time", sorted.
  std::vector<std::string> StoredWithTimes(const std::string& mac) {
    std::vector<std::string> out;
    ForEachStored(mac, [&](const tagJOBLOG_DATA_HEADER_t* h, const char* text) {
      out.push_back(std::to_string(Number(text)) + "@" + std::to_string(h->execTime));
    });
    std::sort(out.begin(), out.end());
    return out;
  }
  // The simulated printer's records as "number@start time" (its clock is UTC), sorted.
  std::vector<std::string> HeldWithTimes(size_t printer) const {
    std::vector<std::string> out;
    for (const auto& record : sim_->Records(printer)) {
      // The record ends in its start and completion times.
      const size_t last = record.rfind(',');
      const size_t start = last == std::string::npos || last == 0 ? std::string::npos : record.rfind(',', last - 1);
      if (start == std::string::npos) continue;
      const std::string stamp = record.substr(start + 1, last - start - 1);
      std::tm t{};
      if (stamp.size() != 14 || !strptime(stamp.c_str(), "%Y%m%d%H%M%S", &t)) continue;
      out.push_back(std::to_string(Number(record.c_str())) + "@" + std::to_string(timegm(&t)));
    }
    std::sort(out.begin(), out.end());
    return out;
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
  std::vector<std::pair<std::string, std::string>> agentEnv_;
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
  const std::set<std::string> sharedMemory = OwnEventEntriesInSharedMemory();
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
  agent_->Signal(SIGKILL);
  agent_->WaitExit(5000);
  for (const std::string& program : {stage_.Bnt(), stage_.Detch()}) KillProgram(program);
  EXPECT_EQ(OwnEventEntriesInSharedMemory(), sharedMemory) << "killed programs leave nothing in /dev/shm";
}


// Killed between committed batches: printer A's 5000 new records go in batches of 1000, and the
// helper (or the background task above it) dies with SIGKILL after a commit, before the last. The
// next request leaves every record of A in the database once, with the printer's times.
enum class Victim { Helper, Task };

class KilledBetweenBatches : public Chain, public ::testing::WithParamInterface<Victim> {};

TEST_P(KilledBetweenBatches, NextRequestStoresEveryRecordOnceWithThePrintersTimes) {
  StartChain(5000, 3);
  // The agent's first pass fetches both printers; B's single batch is long committed by then.
  ASSERT_TRUE(Eventually([&] { return ResumeNumber(kMacA) >= 1000 && ResumeNumber(kMacB) > 0; }, 60000))
      << ErrorLines();
  // Holding the database lock stops the helper at its next batch: the kill falls between two
  // commits whatever the machine's speed.
  CNamedLock database;
  ASSERT_EQ(database.Lock(kJobLogDBAccessLockName, 30000), CNamedLock::kLocked);
  // The helper names its last commit in the resume file once it has let the lock go, and only
  // then waits for the lock again.
  ASSERT_TRUE(Eventually([] { return CNamedLock::HasWaiters(kJobLogDBAccessLockName); }, 60000));
  const uint32_t committed = ResumeNumber(kMacA);
  const std::string program = GetParam() == Victim::Helper ? stage_.Detch() : stage_.Bnt();
  const std::vector<pid_t> victims = Running(program);
  ASSERT_FALSE(victims.empty());
  for (pid_t pid : victims) kill(pid, SIGKILL);
  database.Unlock();
  EXPECT_TRUE(committed >= 1000 && committed < 5000 && committed % 1000 == 0) << committed;
  // A helper whose task died may go on storing; a killed one has left the rest to the next run.
  if (GetParam() == Victim::Helper) {
    EXPECT_EQ(Stored(kMacA).size(), committed);
    EXPECT_EQ(ResumeNumber(kMacA), committed);
  }

  if (GetParam() == Victim::Task) {
    ASSERT_TRUE(Eventually(
        [&] {
          const auto now = Running(stage_.Bnt());
          return now.size() == 1 && now.front() != victims.front();
        },
        15000))
        << "the agent's next pass starts a new task";
  }
  const BNT_MESSAGE_RESULT result = Request(kMacA, kAddressA);
  EXPECT_TRUE(result == BNT_MESSAGE_RESULT_SUCCESS_NEW || result == BNT_MESSAGE_RESULT_SUCCESS_NONE)
      << result << ErrorLines();
  // A helper that outlived its task may still be storing.
  ASSERT_TRUE(Eventually([&] { return Running(stage_.Detch()).empty(); }, 30000));
  EXPECT_EQ(Stored(kMacA).size(), 5000u);
  EXPECT_EQ(Stored(kMacA), Held(0)) << "every record of A once";
  EXPECT_EQ(StoredWithTimes(kMacA), HeldWithTimes(0)) << "with the printer's times";
  EXPECT_EQ(Stored(kMacB), Held(1));
}

INSTANTIATE_TEST_SUITE_P(Victims, KilledBetweenBatches, ::testing::Values(Victim::Helper, Victim::Task),
                         [](const auto& info) {
                           return info.param == Victim::Helper ? std::string("Helper") : std::string("Task");
                         });

TEST_F(Chain, SecondAgentOfTheUserQuitsAtOnceNamingTheFirstAndEachPrinterIsFetchedOnce) {
  StartChain(40, 25);
  ASSERT_TRUE(Eventually([&] { return ReadFile(ServiceLogPath()).find("CMService START") != std::string::npos; }));
  Program second(stage_.AgentProgram(), {}, agentEnv_);
  EXPECT_EQ(second.WaitExit(2000), 0) << "the second agent quits at once";
  EXPECT_NE(ReadFile(CMAppConfig::getLogFilePath())
                .find("another zarvetAgent of this user is running (pid " + std::to_string(agent_->Pid()) + ")"),
            std::string::npos)
      << ReadFile(CMAppConfig::getLogFilePath());
  WaitForFirstFetch();
  EXPECT_EQ(Stored(kMacA), Held(0));
  EXPECT_EQ(Stored(kMacB), Held(1));
  const std::string log = ReadFile(ServiceLogPath());
  EXPECT_EQ(Occurrences(log, "CMService START"), 1u) << "no second service ran";
  EXPECT_EQ(log.find("Illegal Message Received"), std::string::npos) << log;
  EXPECT_EQ(agent_->WaitExit(0), -1) << "the first agent goes on";
}

// SIGTERM to each program of the chain while printer A takes 60 s to answer in the middle of its
// fetch: the program and everything it started are gone within 30 s. The agent waits for its task
// to end and ends it with SIGTERM once 20 s are over; the task ends its helper at once.
struct StopTarget {
  const char* what;
  std::function<pid_t(Chain& chain)> pid;
  bool takesTheChain;  // the task and the helper end with it
};

class ChainStop : public Chain, public ::testing::WithParamInterface<StopTarget> {
 public:
  pid_t AgentPid() const { return agent_->Pid(); }
  std::vector<pid_t> Tasks() const { return Running(stage_.Bnt()); }
  std::vector<pid_t> Helpers() const { return Running(stage_.Detch()); }
};

void PrintTo(const StopTarget& t, std::ostream* os) { *os << t.what; }

// The processes of `pids` that still run at `deadline`, waiting on their ends until then.
std::vector<pid_t> RunningAt(const std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline) {
  std::vector<pollfd> ends;
  std::vector<pid_t> of;
  for (pid_t pid : pids) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) continue;  // ended and reaped already
    ends.push_back({fd, POLLIN, 0});
    of.push_back(pid);
  }
  for (;;) {
    for (size_t i = ends.size(); i-- > 0;) {
      if (!(ends[i].revents & POLLIN)) continue;
      close(ends[i].fd);
      ends.erase(ends.begin() + static_cast<long>(i));
      of.erase(of.begin() + static_cast<long>(i));
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (ends.empty() || left.count() <= 0) break;
    poll(ends.data(), ends.size(), static_cast<int>(left.count()));
  }
  for (const pollfd& end : ends) close(end.fd);
  return of;
}

TEST_P(ChainStop, SigtermDuringAFetchFromALatePrinterEndsTheProgramAndWhatItStartedWithin30s) {
  StartChain(30, 10, 1, {}, 60000);  // A's first record answer comes 60 s late
  ASSERT_TRUE(sim_->WaitUntilHeld(0, bnt::kProcessStartMs)) << ReadFile(ServiceLogPath());
  // B's helper ends by itself; A's stays in its fetch.
  ASSERT_TRUE(Eventually([&] { return Helpers().size() == 1; }, bnt::kProcessStartMs));
  const std::vector<pid_t> tasks = Tasks(), helpers = Helpers();
  ASSERT_EQ(tasks.size(), 1u);
  ASSERT_EQ(helpers.size(), 1u);
  const pid_t pid = GetParam().pid(*this);
  ASSERT_GT(pid, 0);
  std::vector<pid_t> chain{pid};
  if (GetParam().takesTheChain) chain = {AgentPid(), tasks.front(), helpers.front()};
  if (pid == tasks.front()) chain = {tasks.front(), helpers.front()};

  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const std::vector<pid_t> left = RunningAt(chain, signalled + std::chrono::seconds(30));
  EXPECT_TRUE(left.empty()) << GetParam().what << ": " << left.size() << " still running\n" << ErrorLines();
  if (pid == AgentPid()) {
    EXPECT_EQ(agent_->WaitExit(0), 0);
    // What the agent waited for, as long as it waited.
    const std::string log = ReadFile(ServiceLogPath());
    std::smatch waited;
    ASSERT_TRUE(std::regex_search(log, waited, std::regex("did not end within ([0-9]+) ms; sent SIGTERM"))) << log;
    EXPECT_GE(std::stol(waited[1]), 20000);
    EXPECT_EQ(log.find("SIGKILL"), std::string::npos) << "the task ended on SIGTERM";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ChainStop,
    ::testing::Values(StopTarget{"agent", [](Chain& c) { return static_cast<ChainStop&>(c).AgentPid(); }, true},
                      StopTarget{"background task",
                                 [](Chain& c) {
                                   auto tasks = static_cast<ChainStop&>(c).Tasks();
                                   return tasks.size() == 1 ? tasks.front() : -1;
                                 },
                                 false},
                      StopTarget{"fetch helper",
                                 [](Chain& c) {
                                   auto helpers = static_cast<ChainStop&>(c).Helpers();
                                   return helpers.size() == 1 ? helpers.front() : -1;
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<StopTarget>& info) { return std::to_string(info.index); });

// Another user came first: the per-user temporary folder and the names once made without a user
// id are taken, as folders, links or FIFOs, and so are semaphore names. The victim's chain fetches
// every printer and logs the taken path.
enum class Squat { kFolder, kLink, kFifo };

struct SquatCase {
  const char* what;
  Squat kind;
};

void PrintTo(const SquatCase& c, std::ostream* os) { *os << c.what; }

class SquattedChain : public Chain, public ::testing::WithParamInterface<SquatCase> {
 protected:
  void TearDown() override {
    Chain::TearDown();
    for (const std::string& name : semaphores_) sem_unlink(name.c_str());
  }
  std::vector<std::string> semaphores_;
};

TEST_P(SquattedChain, AnotherUsersSquatsChangeNothingOfTheRun) {
  const std::string why = WhyNoOtherUser();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string shared = MakeDir("shared-tmp");
  chmod(Root().c_str(), 0755);
  chmod(shared.c_str(), 01777);
  const std::string perUser = shared + "/zarvet-" + std::to_string(getuid());
  std::vector<std::string> paths{perUser};
  for (const char* name : {"Quorix", "zarvetDetch", "KW.zarvet", "zarvetBnt"}) paths.push_back(shared + "/" + name);
  for (const char* name : {"core", "core1", "sq"})
    semaphores_.push_back(SemaphoreNameFor(std::string("T5M3XW8QKR.KW.zarvet/") + name));
  const Squat kind = GetParam().kind;
  ASSERT_EQ(RunAsUser(UnusedUserId(),
                      [&] {
                        for (const std::string& path : paths) {
                          const int rc = kind == Squat::kFolder ? mkdir(path.c_str(), 0777)
                                         : kind == Squat::kLink ? symlink("/var/tmp", path.c_str())
                                                                : mkfifo(path.c_str(), 0666);
                          if (rc != 0) return 1;
                        }
                        for (const std::string& name : semaphores_)
                          if (sem_open(name.c_str(), O_CREAT | O_EXCL, 0666, 3) == SEM_FAILED) return 2;
                        return 0;
                      }),
            0);
  unsetenv("XDG_RUNTIME_DIR");  // the chain's locks then live in the cache folder
  StartChain(40, 25, 0, {{"TMPDIR", shared}});
  WaitForFirstFetch();
  EXPECT_EQ(Stored(kMacA), Held(0));
  EXPECT_EQ(Stored(kMacB), Held(1));
  // The squats are never used: the chain's locks are in the user's own lock folder, and nothing
  // of its own went into the shared folder.
  std::string locks;
  ASSERT_TRUE(GetLockFolder(&locks));
  EXPECT_TRUE(fs::exists(locks + "/T5M3XW8QKR.KW.zarvet_DBACCES")) << locks;
  for (const auto& entry : fs::directory_iterator(shared))
    EXPECT_NE(std::find(paths.begin(), paths.end(), entry.path().string()), paths.end()) << entry.path();
  ASSERT_TRUE(agent_->Signal(SIGTERM));
  EXPECT_EQ(agent_->WaitExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Squats, SquattedChain,
                         ::testing::Values(SquatCase{"folders", Squat::kFolder}, SquatCase{"links", Squat::kLink},
                                           SquatCase{"FIFOs", Squat::kFifo}),
                         [](const ::testing::TestParamInfo<SquatCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace zarvet::test::agent
