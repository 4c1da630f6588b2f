// The program's own workers, run by the staged zarvetBnt: fetch-helper runs as the application
// sees their results, and scheduled-export runs with their log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "BntTestSupport.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"

namespace zarvet::test::bnt {
namespace {

// The fake stands in for both the fetch helper and the export program. It tells them apart by how
// its argument begins, so one path serves both fixtures.
constexpr const char* kFake = TEST_HELPERS_DIR "/fakeprogram";

// What one run of the fake program recorded.
struct FakeRun {
  // `input` stays empty for an export run, since the fake records its standard input just for a
  // fetch.
  std::string argument, input;
  std::map<std::string, std::string> items;  // raw values, as written
};

// Reads back the `.run` files, one per process id; the trace file in the same folder has no such
// extension and is passed over. Directory order is unspecified, so callers must not rely on the
// order of the runs.
std::vector<FakeRun> FakeRuns(const std::string& dir) {
  std::vector<FakeRun> runs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".run") continue;
    const std::string text = ReadFile(entry.path().string());
    FakeRun run;
    // The "argc=" line before it does not match, because a 'c' follows "arg". For
    // "argc=2\narg=a=1,b=2\n" the match is at 7 and the newline at 18, so 18 - 7 - 4 = 7
    // characters are taken: "a=1,b=2".
    const size_t arg = text.find("arg=");
    run.argument = text.substr(arg + 4, text.find('\n', arg) - arg - 4);
    const size_t in = text.find("stdin=");
    // The text is cut at the "<EOF>" mark and not at a newline, so a line end the helper received
    // stays in `input` and can be checked.
    if (in != std::string::npos) run.input = text.substr(in + 6, text.find("<EOF>", in) - in - 6);
    std::stringstream items(run.argument);
    for (std::string item; std::getline(items, item, ',');) {
      // The split is at the first '=', so a value may hold more of them. "resource_path=" is kept
      // with an empty value, an item without '=' is dropped, and the first of two equal keys wins.
      const size_t eq = item.find('=');
      if (eq != std::string::npos) run.items.emplace(item.substr(0, eq), item.substr(eq + 1));
    }
    runs.push_back(run);
  }
  return runs;
}

// The printer id doubles as the order to the fake: "exit3" makes the helper end with status 3.
CBntMessage Fetch(const std::string& printerId, const std::string& address = "127.0.0.2") {
  CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
  get.SetPrinterId(printerId);
  get.SetIfTypeString("ipv4");
  get.SetPrinterPort(address);
  get.SetAuthInfo("secret");
  get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
  return get;
}

// SetUp prepares the start command but starts nothing, so a test can still change `bntinfo`.
// StartTask turns the command into text, and changes made after that do not reach the task.
class Workers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeDir("workers");
    fakeDir_ = MakeDir("fake");
    command_ = std::make_unique<StartCommand>(folder_, "tdiwe");
    command_->bntinfo["detch_path"] = kFake;
  }
  void StartTask(std::vector<std::pair<std::string, std::string>> env = {}) {
    // The variable is set on the task and reaches the fake through the environment its children
    // inherit.
    env.emplace_back("FAKE_DIR", fakeDir_);
    task_ = std::make_unique<Task>(std::vector<std::string>{command_->Text()}, env, STAGED_BNT);
  }
  // A failed open is recorded but does not stop the test, because the function has to return a
  // client. A key the start command lacks makes at() throw.
  std::unique_ptr<Client> Open(const char* in, const char* out, unsigned timeoutMs = 3000) {
    auto c = std::make_unique<Client>(command_->bntinfo.at(in), command_->bntinfo.at(out), timeoutMs);
    EXPECT_TRUE(c->Open());
    return c;
  }
  // One application session for these printers; the results by printer id.
  std::map<std::string, BNT_MESSAGE_RESULT> FetchAll(const std::vector<CBntMessage>& gets, unsigned timeoutMs = 3000) {
    auto app = Open("communame_cmaIn", "communame_cmaOut", timeoutMs);
    std::map<std::string, BNT_MESSAGE_RESULT> results;
    EXPECT_EQ(app->Ask(Start(true)), "ok");
    for (const auto& get : gets) EXPECT_EQ(app->Ask(get), "ok") << get.GetPrinterId();
    EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
    EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
    // One result is expected per get, and each is answered before the next is read. When none
    // comes in time the loop ends and that printer is absent from the map, so callers check
    // count() before at(). Two gets with the same id would share one entry.
    for (size_t i = 0; i < gets.size(); ++i) {
      CBntMessage result;
      if (!app->ReceiveResult(&result)) break;
      results[result.GetPrinterId()] = result.GetMessageResult();
      EXPECT_TRUE(app->Answer(BNT_MESSAGE_RETURN_OK));
    }
    return results;
  }
  // The log is read afresh on each call, which lets Eventually() poll this.
  std::vector<LogRecord> Records(const std::string& text) {
    std::vector<LogRecord> found;
    for (const auto& r : ReadLog(command_->LogPath()))
      if (r.message.find(text) != std::string::npos) found.push_back(r);
    return found;
  }
  // "end" goes over the agent's pipe pair, not the application's. The return value is the task's
  // exit status, 0 for an orderly end.
  int End() {
    auto agent = Open("communame_cmsIn", "communame_cmsOut");
    EXPECT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
    return task_->WaitExit(10000);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& r : ReadLog(command_->LogPath())) std::cerr << r.level << " " << r.subCategory << " " << r.code << " " << r.message << "\n";
  }

  std::string folder_, fakeDir_;
  std::unique_ptr<StartCommand> command_;
  // Declared last, so it is destroyed first, while the start command still exists.
  std::unique_ptr<Task> task_;
};

TEST_F(Workers, EveryHelperExitStatusReachesTheApplicationAsItsResult) {
  StartTask();
  struct Case {
    const char* printer;
    BNT_MESSAGE_RESULT result;
    const char* illegalCode;  // the code of the "receive illegal detchResult." line, if one
  } cases[] = {
      {"exit0", BNT_MESSAGE_RESULT_SUCCESS_NEW, nullptr},
      {"exit1", BNT_MESSAGE_RESULT_SUCCESS_NONE, nullptr},
      {"exit2", BNT_MESSAGE_RESULT_FAILURE, nullptr},
      {"exit3", BNT_MESSAGE_RESULT_FAILURE_INCOMP, nullptr},
      {"exit4", BNT_MESSAGE_RESULT_LOCK_TIMEOUT, nullptr},
      {"exit5", BNT_MESSAGE_RESULT_LOCK_TIMEOUT_INCOMP, nullptr},
      {"exit6", BNT_MESSAGE_RESULT_FAILURE, "6"},
      {"exit17", BNT_MESSAGE_RESULT_FAILURE, "17"},
      {"exit200", BNT_MESSAGE_RESULT_FAILURE, "200"},
      {"signal9", BNT_MESSAGE_RESULT_FAILURE, "137"},
  };
  // Statuses 0 to 5 have results of their own; the others become a plain failure plus a log line
  // with the status. A helper ended by signal 9 counts as 128 + 9 = 137.
  std::vector<CBntMessage> gets;
  for (const Case& c : cases) gets.push_back(Fetch(c.printer));
  const auto results = FetchAll(gets);
  for (const Case& c : cases) {
    ASSERT_TRUE(results.count(c.printer)) << c.printer;
    EXPECT_EQ(results.at(c.printer), c.result) << c.printer;
  }
  const auto illegal = Records("receive illegal detchResult.");
  // A multiset ignores the order in which the helpers ended but still shows a line written twice.
  std::multiset<std::string> codes;
  for (const auto& r : illegal) codes.insert(r.code);
  EXPECT_EQ(codes, (std::multiset<std::string>{"6", "17", "200", "137"})) << "one line per stray status";
  for (const auto& r : illegal) EXPECT_EQ(r.level, 'e');

  const auto runs = FakeRuns(fakeDir_);
  ASSERT_EQ(runs.size(), std::size(cases)) << "one helper run per printer";
  for (const auto& run : runs) {
    // The fake reads to the end of its input before it writes its file, so this also shows that
    // the task closed the pipe after the password.
    EXPECT_EQ(run.input, "secret\n") << "exactly the password line";
    EXPECT_EQ(run.argument.find("password"), std::string::npos);
    EXPECT_EQ(run.items.at("address"), "127.0.0.2");
    EXPECT_EQ(run.items.at("iftype"), "IPV4");
  }
  EXPECT_EQ(End(), 0);
}

TEST_F(Workers, AHelperThatCannotStartIsAFailureWithCode255) {
  command_->bntinfo["detch_path"] = folder_ + "/no-such-helper";
  StartTask();
  // "exit0" would give SUCCESS_NEW if a helper ran, so the failure below can come only from the
  // start.
  const auto results = FetchAll({Fetch("exit0")});
  ASSERT_TRUE(results.count("exit0"));
  EXPECT_EQ(results.at("exit0"), BNT_MESSAGE_RESULT_FAILURE);
  const auto illegal = Records("receive illegal detchResult.");
  ASSERT_EQ(illegal.size(), 1u);
  EXPECT_EQ(illegal[0].code, "255");
  EXPECT_EQ(End(), 0);
}

TEST_F(Workers, SuiteOwnStartCommandMakesEveryScheduledExportEndWithResult4AndNoFailureLine) {
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
  ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
  std::string arguments, program;
  ASSERT_TRUE(CCommonBNTUtility::CreateBNTCommand(&arguments, program));
  CBntStartCommandValue start;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(start, arguments));
  EXPECT_TRUE(start.tedi_path.empty() && start.schedulesetting_path.empty() && start.scheduledexportlog_path.empty() &&
              start.resource_dirpath.empty() && start.costcalc_path.empty());
  // This task is not started from `command_`. The pipe names and log path are copied into it so
  // that Open() and Records() reach the task started below.
  command_->bntinfo["communame_cmsIn"] = start.communame_cmsIn;
  command_->bntinfo["communame_cmsOut"] = start.communame_cmsOut;
  command_->bntinfo["execlog_path"] = start.execlog_path;
  std::filesystem::create_directories(std::filesystem::path(start.execlog_path).parent_path());
  // The exact line count below would also include lines left by an earlier run.
  std::filesystem::remove(start.execlog_path);
  task_ = std::make_unique<Task>(std::vector<std::string>{arguments},
                                 std::vector<std::pair<std::string, std::string>>{{"FAKE_DIR", fakeDir_}}, program);
  auto agent = Open("communame_cmsIn", "communame_cmsOut");
  ASSERT_EQ(agent->Ask(ScheduledExport("P1,P2")), "ok");
  // No schedule is set up: nothing to export, logged as information only.
  ASSERT_TRUE(Eventually([&] { return !Records("JobLogGetControlThreadProc():PopCmd").empty(); }));
  // These checks read the log once, without polling, so they depend on the PopCmd line coming
  // after the lines they look for.
  const auto noSchedule = Records("GetPeriodsAndCostSettingPath() failed.");
  ASSERT_EQ(noSchedule.size(), 1u);
  EXPECT_EQ(noSchedule[0].code, "4");
  EXPECT_EQ(noSchedule[0].level, 'i');
  EXPECT_TRUE(Records("CThreadGenerator::Generate() failed.").empty()) << "taken for a failure";
  EXPECT_TRUE(FakeRuns(fakeDir_).empty());
  EXPECT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
  EXPECT_EQ(task_->WaitExit(10000), 0);
}

}  // namespace
}  // namespace zarvet::test::bnt

namespace zarvet::test::bnt {
namespace {

constexpr int64_t kDay = 86400;

// A task whose start command carries the scheduled-export keys, with the fake as export program.
class ScheduledExports : public Workers {
 protected:
  void SetUp() override {
    Workers::SetUp();
    SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
    // A test may call SetUp again on the same fixture; the flag keeps `xml_` from being
    // initialised twice.
    if (!xmlReady_) xmlReady_ = xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false);
    ASSERT_TRUE(xmlReady_);
    destination_ = MakeDir("csv");
    settingPath_ = folder_ + "/schedule.xml";
    logPath_ = folder_ + "/exportlog.xml";
    command_->SetScheduledExport(kFake, settingPath_, logPath_, folder_ + "/resources",
                                 TEST_PLUGINS_DIR "/corestandin.so");
  }
  // A daily schedule from `days` days before now.
  void Schedule(int days, const char* language = "EN") {
    COMMONXMLPXD_SCHEDULE_SETTING s;
    s.cycle = "D";
    s.day = "0";
    s.deep_recovery = "no";
    s.destination_dirpath = destination_;
    // Each full day since the update time is one due period: with 3 days and a clock at 1000000,
    // the value is 1000000 - 259200 = 740800, and three exports are due.
    s.update_time = std::to_string(static_cast<int64_t>(time(nullptr)) - days * kDay);
    s.language = language;
    s.costsetting_dirpath = folder_ + "/costs";
    ASSERT_TRUE(xml_.CreateScheduledExportSettingFile(settingPath_.c_str(), s, "1.0"));
  }
  // "ok" means the request was taken, not that its exports have run; callers wait for the log or
  // the trace.
  void Request(const std::string& printers = "P1,P2") {
    auto agent = Open("communame_cmsIn", "communame_cmsOut");
    ASSERT_EQ(agent->Ask(ScheduledExport(printers)), "ok");
  }
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> LogEntries() { return ScheduledExportLog(xml_, logPath_); }
  bool LoggedRuns(size_t n) {
    // The wait accepts n or more entries, so the log is read again to reject a surplus one.
    return Eventually([&] { return LogEntries().size() >= n; }) && LogEntries().size() == n;
  }

  CCommonXmlPxd xml_;
  bool xmlReady_ = false;
  std::string destination_, settingPath_, logPath_;
};

TEST_F(ScheduledExports, DuePeriodsRunAtOnceAndAreRecordedSoTheyAreNotExportedAgain) {
  Schedule(3);
  // The sleep keeps all three runs open long enough to overlap and to meet the second request.
  StartTask({{"FAKE_SLEEP_MS", "600"}});
  Request();
  ASSERT_TRUE(Eventually([&] { return ReadTrace(fakeDir_ + "/trace").started.size() == 3; }));
  Request();  // while the three runs are still going
  ASSERT_TRUE(LoggedRuns(3));
  EXPECT_EQ(ReadTrace(fakeDir_ + "/trace").most, 3) << "three export programs at once";
  EXPECT_NE(ReadFile(logPath_).find("version=\"1.0\""), std::string::npos) << "the missing log was created";

  const auto runs = FakeRuns(fakeDir_);
  ASSERT_EQ(runs.size(), 3u) << "a period still running is not started again";
  std::set<std::string> destinations;
  for (const auto& run : runs) {
    std::vector<std::string> keys;
    std::stringstream items(run.argument);
    for (std::string item; std::getline(items, item, ',');) keys.push_back(item.substr(0, item.find('=')));
    EXPECT_EQ(keys, (std::vector<std::string>{"execlog_path", "execlog_level", "applogger_path", "costcalc_path",
                                              "destination_path", "end_time", "start_time", "resource_path",
                                              "language", "costsetting_path", "printerid"}));
    // Commas separate the items of the argument, so the printer list is joined with '_' there.
    EXPECT_EQ(run.items.at("printerid"), "P1_P2");
    EXPECT_EQ(run.items.at("language"), "") << "the core offers no language resource";
    EXPECT_EQ(run.items.at("resource_path"), "");
    EXPECT_EQ(run.items.at("costsetting_path"), folder_ + "/costs");
    // Both ends belong to the period: one starting at 0 ends at 86399, and the next starts at
    // 86400.
    EXPECT_EQ(std::stoll(run.items.at("end_time")) - std::stoll(run.items.at("start_time")), kDay - 1);
    destinations.insert(run.items.at("destination_path"));
  }
  EXPECT_EQ(destinations.size(), 3u);
  for (const auto& entry : LogEntries()) {
    EXPECT_EQ(entry.err_code, "0");
    EXPECT_TRUE(destinations.count(entry.file_path)) << entry.file_path;
    EXPECT_TRUE(Exists(entry.file_path));
    EXPECT_EQ(entry.printer_id, "P1,P2") << "the log keeps the commas";
    EXPECT_EQ(entry.cycle, "D");
  }
  EXPECT_EQ(Records("GetLanguageResourcePath() failed.").size(), 2u) << "one per request for \"EN\"";

  Request();
  // This request adds no log entry to wait for, so its language line is the sign that it was taken
  // up.
  ASSERT_TRUE(Eventually([&] { return Records("GetLanguageResourcePath() failed.").size() == 3; }));
  EXPECT_EQ(End(), 0);  // after every run the request may have started
  EXPECT_EQ(FakeRuns(fakeDir_).size(), 3u) << "exported periods are not exported again";
}

TEST_F(ScheduledExports, AFailedRunIsRecordedWithItsCodeAndNoFile) {
  struct Case {
    const char* name;
    std::string program;
    const char* exitCode;
    const char* errCode;
  } cases[] = {{"exit 3", kFake, "3", "3"}, {"no program", "/nonexistent/exporter", "0", "1"}};
  for (const Case& c : cases) {
    // Each round needs a new start command, and the override of the export program must follow,
    // since SetUp puts the fake back.
    SetUp();
    command_->bntinfo["tedi_path"] = c.program;
    Schedule(1, "FR");
    StartTask({{"FAKE_EXPORT_EXIT", c.exitCode}});
    Request();
    ASSERT_TRUE(LoggedRuns(1)) << c.name;
    const auto entry = LogEntries().at(0);
    EXPECT_EQ(entry.err_code, c.errCode) << c.name;
    EXPECT_EQ(entry.file_path, "") << c.name;
    EXPECT_EQ(Records("GetLanguageResourcePath() failed.").size(), 2u) << "\"FR\", then \"EN\"";
    EXPECT_TRUE(std::filesystem::is_empty(destination_)) << c.name;
    EXPECT_EQ(End(), 0);
  }
}

TEST_F(ScheduledExports, ALogThatCannotBeLockedExportsNothingUntilItCanBeRead) {
  Schedule(2);
  ASSERT_TRUE(xml_.CreateScheduledExportLogFile(logPath_.c_str(), "1.0"));
  CNamedLock held;
  // The task must ask for this same name; with another one it would get its lock and export at
  // once.
  ASSERT_EQ(held.Lock("T5M3XW8QKR.KW.zarvet/EXPTLOG", 0), CNamedLock::kLocked);
  StartTask({{"ZARVET_EXPTLOG_LOCK_WAIT_MS", "50"}});
  Request();
  ASSERT_TRUE(Eventually([&] { return !Records("Lock() failed.").empty(); }));
  // A run that must not happen gives no signal, so a wrongly started fake gets time to write its
  // file.
  Sleep(300);
  EXPECT_TRUE(FakeRuns(fakeDir_).empty()) << "the log may hold successes it could not show";
  held.Unlock();
  Request();
  ASSERT_TRUE(LoggedRuns(2));
  // Two runs over both requests: the refused one started nothing, and its periods stayed due.
  EXPECT_EQ(FakeRuns(fakeDir_).size(), 2u);
  EXPECT_EQ(End(), 0);
}

}  // namespace
}  // namespace zarvet::test::bnt
