// The scheduled export end to end: the staged zarvetBnt fetches a simulated printer's job log with
// the real fetch helper, then on the agent's "ScheduledExport" runs the staged export program,
// which writes the period's job costs through the staged core.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <signal.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "BntTestSupport.h"
#include "CCommonUtility.h"
#include "CPrinterSim.h"
#include "CommonXmlPxd.h"
#include "CStringUtils.h"
#include "ChildProcess.h"
#include "FormulaTexts.h"
#include "PrinterIdFileName.h"

namespace zarvet::test::bnt {
namespace {

// The same MAC identifies the printer in the simulator, the printer list, the fetch request, the
// export's printerid and the names of the capability and unit-cost files, so it must not be
// spelled out separately in any of them.
constexpr const char* kMac = "00:1B:A9:00:00:01";
// Seconds. Multiples of it are midnights in UTC only, which is why SetUp fixes the time zone.
constexpr int64_t kDay = 86400;

// The parent of a process, from /proc; 0 when it is gone.
pid_t ParentOf(pid_t pid) {
  // A process that ends while its file is read fails the read (ESRCH): plain reads, no stream.
  std::string stat;
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // Only the first few fields are needed, so a read cut off at the buffer's end does no harm.
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n > 0) stat.assign(buffer, static_cast<size_t>(n));
  // The line reads "pid (name) state parent ...". The name may itself hold spaces and parentheses,
  // so the fields are counted from the last ")": "42 (a) b) S 7" leaves "S 7", giving parent 7.
  // This local also hides the close() call from here on.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 2));
  char state = 0;
  long parent = 0;
  rest >> state >> parent;
  return static_cast<pid_t>(parent);
}

// Kills the processes a process started (fetch helpers, export programs), and theirs.
void KillDescendants(pid_t root) {
  // Finds children by comparing the parent of each numeric /proc entry with root. The root itself
  // is left alive; TearDown kills it afterwards.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (ParentOf(pid) != root) continue;
    // Children go before their parent: once the parent is dead the kernel gives them a new one,
    // and ParentOf would no longer lead to them.
    KillDescendants(pid);
    kill(pid, SIGKILL);
  }
}

// The day as YYYYMMDD in the process's time zone, so 86400 gives "19700102" under the UTC zone set
// by SetUp. It builds the dates in ExpectedPath.
std::string Date(int64_t t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

// Sets up a simulated printer, a start command for the task and the files the core reads, then
// lets each test drive the run. The usual order is StartTask, Fetch to fill the database, Schedule
// to write the setting file, RequestExport, a wait for LogEntries to fill, and End. The period
// start_ to end_ is shared by the simulator's jobs, the schedule, the program's arguments and the
// expected file name. Tests of the program's exit codes skip the schedule and start it themselves
// with ProgramArgument.
class ScheduledExportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes localtime_r in Date() cut days at the same multiples of 86400 as the period below; in
    // another zone the expected file name could carry a different date.
    setenv("TZ", "UTC0", 1);
    tzset();
    SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
    ASSERT_TRUE(xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false));
    std::string base;
    ASSERT_TRUE(CCommonUtility::GetDataFolderBase(6, &base));
    std::filesystem::create_directories(base + "/logs");

    // Yesterday's period; the printer has a job just outside each bound, one on each and one inside.
    const int64_t today = static_cast<int64_t>(time(nullptr)) / kDay * kDay;
    // Both bounds belong to the period. With the clock at 1000000, today is 950400, start_ 864000
    // and end_ 950399; the jobs then start at 863999, 864000, 867600, 950399 and 950400, and the
    // middle three count.
    start_ = today - kDay;
    end_ = today - 1;
    SimPrinterConfig printer;
    printer.address = "127.0.0.2";
    printer.mac = kMac;
    printer.jobStartTimes = {start_ - 1, start_, start_ + 3600, end_, end_ + 1};
    ShapePrinter(&printer);
    SimConfig config;
    config.printers = {printer};
    // Has to run before the transport's configuration is written below, because that file carries
    // the port the simulator reports.
    sim_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;

    folder_ = MakeDir("e2e");
    const std::string plugins = MakeDir("PlugIns");
    CopyPlugin(plugins, TEST_TRANSPORT, "molvinverudu");
    ASSERT_TRUE(WriteFile(plugins + "/molvinverudu.conf",
                          "Port=" + std::to_string(sim_->Port()) + "\nResponseTimeout=5000\n"));
    command_ = std::make_unique<StartCommand>(folder_, "tdiwe");
    command_->bntinfo["detch_path"] = TEST_DETCH_PROGRAM;
    // The device and job-log plug-ins are copied into the same folder as the transport and its
    // configuration file.
    command_->detchinfo["pipsdevice_path"] = CopyPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
    command_->detchinfo["rizaJoblog_path"] = CopyPlugin(plugins, TEST_JOBLOG_PLUGIN, "molvinJoblog");
    command_->detchinfo["joblogdbdriver_path"] = TEST_DBDRV_PLUGIN;
    command_->detchinfo["printerlist_path"] = folder_ + "/printers.xml";
    command_->detchinfo["joblogdb_volume"] = "5368709120";
    destination_ = MakeDir("csv");
    settingPath_ = folder_ + "/schedule.xml";
    logPath_ = folder_ + "/exportlog.xml";
    // Only names the setting and log files. Schedule() writes the setting file later, and the log
    // stays absent or empty until a run is recorded.
    command_->SetScheduledExport(TEST_TEDI_PROGRAM, settingPath_, logPath_, folder_ + "/resources", TEST_CORE_PLUGIN);

    // What the application leaves for the core: the database folder the task fills, the printer
    // in the shared printer list, its capabilities and its unit costs.
    ASSERT_TRUE(CCommonUtility::CreateDBSettingFile("", command_->DatabaseFolder(), "5368709120"));
    std::string listPath;
    ASSERT_TRUE(xml_.GetPrinterListFilePath(&listPath));
    std::filesystem::create_directories(std::filesystem::path(listPath).parent_path());
    ASSERT_TRUE(WriteFile(listPath, PrinterListXml()));
    std::string fileName;
    // The capability file and the unit-cost file share this name, derived from the printer's id,
    // in two different folders.
    ASSERT_TRUE(PrinterIdToFileName(kMac, &fileName));
    std::string capsFolder;
    ASSERT_TRUE(CCommonUtility::GetDataFolderBase(MANAGEMENT_DATA_TYPE_5, &capsFolder));
    std::filesystem::create_directories(capsFolder + "/PrinterCaps");
    ASSERT_TRUE(WriteFile(capsFolder + "/PrinterCaps/" + fileName, CapsXml()));
    costFolder_ = MakeDir("costs");
    ASSERT_TRUE(WriteFile(costFolder_ + "/" + fileName, CostXml()));
  }
  // Lets a derived fixture change the printer. SetUp calls it after start_ and end_ are set and
  // before the configuration is copied into the simulator; later changes would have no effect.
  virtual void ShapePrinter(SimPrinterConfig*) {}
  // Also runs when an assertion in SetUp failed, hence the null checks. Descendants are killed
  // while the task still lives, since they are found through its process id, and the simulator is
  // stopped after its clients.
  void TearDown() override {
    if (task_) {
      KillDescendants(task_->Pid());
      task_->KillHard();
    }
    if (HasFailure() && command_)
      for (const auto& r : ReadLog(command_->LogPath()))
        std::cerr << r.level << " " << r.category << " " << r.subCategory << " " << r.code << " " << r.message << "\n";
    if (sim_) sim_->Stop();
    SetMainExecutablePathForTesting("");
  }

  // The address and MAC match the simulated printer. The export looks its printer up here: an id
  // missing from this list ends the program with code 6.
  static std::string PrinterListXml() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mngprinter version=\"1.0\"><printer_list>"
                       "<printer><name lang=\"EN\">Plotter</name><model_name>ZX-2400</model_name>"
                       "<serial_number>SIM0000001</serial_number><mac_address>") +
           kMac +
           "</mac_address><port type=\"ipv4\" location_id=\"0\" nic_index=\"0\">127.0.0.2</port>"
           "<support_zeph_service>joblog,media</support_zeph_service><friendly_name>Plotter</friendly_name>"
           "<auth_info></auth_info><additional_info></additional_info><cycle_time>600</cycle_time>"
           "<cycle_acquisition>1</cycle_acquisition><regist_printer>1</regist_printer></printer>"
           "</printer_list></mngprinter>\n";
  }
  // Defines ink C, which CostXml prices under the same id.
  static std::string CapsXml() {
    return "<printercaps version=\"1.0\"><InkList><Ink><InkID>C</InkID><InkColor>Cyan</InkColor>"
           "<InkTank>700</InkTank></Ink></InkList><MediaTypeList><MediaType><MediaTypeID>PT001</MediaTypeID>"
           "<MediaTypeName lang=\"EN\">Plain Paper</MediaTypeName></MediaType></MediaTypeList>"
           "<MediaSizeList><MediaSize><MediaSizeID>iso_a0_841x1189mm</MediaSizeID><MediaSizeName>CutPaper</MediaSizeName>"
           "</MediaSize>"
           "</MediaSizeList><DispUnknownJoblog>0</DispUnknownJoblog></printercaps>";
  }
  // Prices ink C only and lists no media. The unit-cost test removes or replaces the file made
  // from this text.
  static std::string CostXml() {
    return "<mngprinter><InkList><Ink><InkID>C</InkID><InkCost>50000</InkCost><rsv>700</rsv></Ink></InkList>"
           "<MediaList></MediaList><ExtraList><ExtraHiddenNumber>0</ExtraHiddenNumber></ExtraList></mngprinter>";
  }

  // The command text is taken at this moment, so a test that changes command_ must do so before
  // calling this.
  void StartTask() { task_ = std::make_unique<Task>(std::vector<std::string>{command_->Text()}, std::vector<std::pair<std::string, std::string>>{}, STAGED_BNT); }
  // Takes the bntinfo keys of the two channel names, not the names themselves; at() throws on an
  // unknown key. A failed open is recorded but the client is still returned, because a function
  // with a return value cannot use ASSERT.
  std::unique_ptr<Client> Open(const char* in, const char* out, unsigned timeoutMs = 3000) {
    auto c = std::make_unique<Client>(command_->bntinfo.at(in), command_->bntinfo.at(out), timeoutMs);
    EXPECT_TRUE(c->Open());
    return c;
  }
  // The application's fetch of the printer's job log into the database.
  BNT_MESSAGE_RESULT Fetch() {
    // The long time-out covers the fetch itself, since the result message is received on this same
    // client. The requests go out in order: start, the printer to fetch, end of requests, then the
    // request for the result, which is acknowledged once received.
    auto app = Open("communame_cmaIn", "communame_cmaOut", 20000);
    CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
    get.SetPrinterId(kMac);
    get.SetIfTypeString("ipv4");
    get.SetPrinterPort("127.0.0.2");
    get.SetMessagePriority(BNT_MESSAGE_PRIORITY_NORMAL);
    EXPECT_EQ(app->Ask(Start(true)), "ok");
    EXPECT_EQ(app->Ask(get), "ok");
    EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
    EXPECT_EQ(app->Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
    CBntMessage result;
    EXPECT_TRUE(app->ReceiveResult(&result));
    EXPECT_TRUE(app->Answer(BNT_MESSAGE_RETURN_OK));
    return result.GetMessageResult();
  }
  // A daily schedule counted from the start of yesterday: one due period.
  void Schedule() {
    // Counting daily from yesterday's midnight, the first period is exactly start_ to end_; the
    // next one is today's and has not ended yet.
    COMMONXMLPXD_SCHEDULE_SETTING s;
    s.cycle = "D";
    s.day = "0";
    s.deep_recovery = "no";
    s.destination_dirpath = destination_;
    s.update_time = std::to_string(start_);
    s.language = "EN";
    s.costsetting_dirpath = costFolder_;
    ASSERT_TRUE(xml_.CreateScheduledExportSettingFile(settingPath_.c_str(), s, "1.0"));
  }
  // The agent's request, as its service loop sends it with the registered printers.
  void RequestExport() {
    auto agent = Open("communame_cmsIn", "communame_cmsOut");
    // "ok" only means the request was accepted; the export's end shows up in the log. A failed
    // ASSERT here leaves this helper, not the calling test.
    ASSERT_EQ(agent->Ask(ScheduledExport(kMac)), "ok");
  }
  // Reads the log anew on every call, so tests can poll it. Failed runs are entered as well as
  // successful ones, which makes a first entry the sign that the run is over.
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> LogEntries() { return ScheduledExportLog(xml_, logPath_); }
  // Asks the task to end and returns its exit status, waiting up to ten seconds.
  int End() {
    auto agent = Open("communame_cmsIn", "communame_cmsOut");
    EXPECT_EQ(agent->Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
    return task_->WaitExit(10000);
  }
  // The program's argument string as the task builds it.
  std::string ProgramArgument(const std::string& printer, const std::string& destination,
                              const std::string& resourcePath = "") const {
    // Paths and the printer id are encoded; numbers, the level and the empty language go in plain.
    // The items must keep this order, because the program refuses any other. Unlike the schedule's
    // destination, the one here is a full file path.
    auto e = [](const std::string& v) { return CStringUtils::EncodeCommandValue(v); };
    return "execlog_path=" + e(command_->LogPath()) + ",execlog_level=tdiwe,applogger_path=" + e(APPLOGGER_PLUGIN) +
           ",costcalc_path=" + e(TEST_CORE_PLUGIN) + ",destination_path=" + e(destination) +
           ",end_time=" + std::to_string(end_) + ",start_time=" + std::to_string(start_) +
           ",resource_path=" + e(resourcePath) + ",language=,costsetting_path=" + e(costFolder_) +
           ",printerid=" + e(printer);
  }
  // The two dates are equal, as end_ is the last second of start_'s day: 864000 and 950399 give
  // JobCostList_19700111-19700111.csv.
  std::string ExpectedPath() const { return destination_ + "/JobCostList_" + Date(start_) + "-" + Date(end_) + ".csv"; }

  CCommonXmlPxd xml_;
  // Members are destroyed in reverse order, so the task object goes before the command and the
  // simulator it was started with.
  std::unique_ptr<CPrinterSim> sim_;
  std::unique_ptr<StartCommand> command_;
  std::unique_ptr<Task> task_;
  std::string folder_, destination_, settingPath_, logPath_, costFolder_;
  int64_t start_ = 0, end_ = 0;
};

// Splits at line feeds and drops one carriage return before each: "a\r\nb\n" gives "a" and "b". It
// knows nothing of quotes, so a line break inside a field would split a row.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ScheduledExportEndToEnd, ThePeriodsJobsAreWrittenWithBothBoundsAndTheRunIsLoggedAsDone) {
  StartTask();
  // The export reads jobs from the database, so the fetch has to be complete before the request.
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  Schedule();
  RequestExport();
  ASSERT_TRUE(Eventually([&] { return !LogEntries().empty(); }, 20000));
  const auto entry = LogEntries().at(0);
  EXPECT_EQ(entry.err_code, "0");
  EXPECT_EQ(entry.file_path, ExpectedPath());
  EXPECT_EQ(entry.start_time, std::to_string(start_));
  EXPECT_EQ(entry.end_time, std::to_string(end_));
  EXPECT_EQ(entry.printer_id, kMac);

  const std::string csv = ReadFile(ExpectedPath());
  // Shorter text would make substr(3) below throw instead of failing the test.
  ASSERT_GE(csv.size(), 3u);
  // The UTF-8 byte order mark; it is cut off before the header is checked.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const auto lines = Lines(csv.substr(3));
  ASSERT_FALSE(lines.empty());
  for (const char* key : {"Cost", "PrinterName", "PaperCost", "InkCostTotal", "InkCostTotalEtc"})
    EXPECT_NE(lines[0].find(key), std::string::npos) << "the header's titles are the keys: " << key;
  // A set, so a job spread over several rows counts once: this checks which jobs appear, not how
  // many rows there are.
  std::set<std::string> jobs;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const size_t at = lines[i].find("drawing-");
    ASSERT_NE(at, std::string::npos) << lines[i];
    // Cuts the name before its extension, so "drawing-2.pdf" is kept as "drawing-2".
    jobs.insert(lines[i].substr(at, lines[i].find(".pdf", at) - at));
  }
  // Records 1 and 5 lie just outside the period.
  EXPECT_EQ(jobs, (std::set<std::string>{"drawing-2", "drawing-3", "drawing-4"})) << csv;
  EXPECT_EQ(End(), 0);
}

// Every job of the period carries a name from the table; the printer sends them as they are.
class ScheduledExportOfFormulaNames : public ScheduledExportEndToEnd {
 protected:
  void ShapePrinter(SimPrinterConfig* printer) override {
    // Without this the fixture's five times would remain as the first records and the names below
    // would land on the wrong jobs.
    printer->jobStartTimes.clear();
    for (size_t i = 0; i < FormulaTexts().size(); ++i) {
      // Jobs sit a minute apart from start_ + 60, and names are keyed from 1: the first text
      // belongs to job 1 at start_ + 60. Up to 1439 texts fit before end_.
      printer->jobStartTimes.push_back(start_ + 60 * static_cast<int64_t>(i + 1));
      printer->jobNames[static_cast<uint32_t>(i + 1)] = FormulaTexts()[i].text;
    }
  }
};

TEST_F(ScheduledExportOfFormulaNames, NamesThatStartLikeFormulasAreGuardedAndNothingElseIs) {
  StartTask();
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  Schedule();
  RequestExport();
  ASSERT_TRUE(Eventually([&] { return !LogEntries().empty(); }, 20000));
  ASSERT_EQ(LogEntries().at(0).err_code, "0");
  const std::string csv = ReadFile(ExpectedPath());
  size_t guarded = 0;
  for (const auto& t : FormulaTexts()) {
    // Looks for the whole quoted field with a comma on both sides, so a name with extra or missing
    // characters is not found.
    EXPECT_NE(csv.find(",\"" + t.WrittenByTheCore() + "\","), std::string::npos) << t.text << "\n" << csv;
    guarded += t.NeutralisedByTheCore();
  }
  size_t apostrophes = 0;
  // Counts fields that open with an apostrophe. An apostrophe put in front of a number or another
  // column would push the count above the guarded names.
  for (size_t at = 0; (at = csv.find("\"'", at)) != std::string::npos; ++at) ++apostrophes;
  EXPECT_EQ(apostrophes, guarded) << "only the names, never a number:\n" << csv;
  EXPECT_EQ(End(), 0);
}

TEST_F(ScheduledExportEndToEnd, WithoutALoadableCoreTheProgramFailsAndWritesNoFile) {
  // Must come before StartTask, which fixes the command text. No fetch is needed, as the run is
  // meant to stop at loading the core.
  command_->tediinfo["costcalc_path"] = folder_ + "/no-core.plugin";
  StartTask();
  Schedule();
  RequestExport();
  ASSERT_TRUE(Eventually([&] { return !LogEntries().empty(); }, 20000));
  const auto entry = LogEntries().at(0);
  // The failure is recorded as an entry with an error code and no file path, while the task itself
  // carries on and still ends with 0.
  EXPECT_NE(entry.err_code, "0");
  EXPECT_EQ(entry.file_path, "");
  EXPECT_FALSE(Exists(ExpectedPath()));
  // Wider than the check above: a partial file under any other name would fail it too.
  EXPECT_TRUE(std::filesystem::is_empty(destination_));
  EXPECT_TRUE(LogHas(command_->LogPath(), "LoadLibrary() failed. pCostCalcPath=")) << "the program logs why";
  EXPECT_EQ(End(), 0);
}

// The program run directly in the staged tree, as the task runs it: each failure leaves no file.
TEST_F(ScheduledExportEndToEnd, TheProgramExitsNonZeroWithoutAFileWhenAStepFails) {
  // The expected codes are those of TediExitCode: 2 for bad arguments, 6 for no paper names and 8
  // for a failed export.
  struct Case {
    const char* name;
    std::string printer, destination;
    bool wellFormed;
    int exitCode;
  } cases[] = {
      {"argument string not as the task builds it", kMac, destination_ + "/a.csv", false, 2},
      {"printer not in the printer list", "FF:FF:FF:FF:FF:FF", destination_ + "/b.csv", true, 6},
      {"destination folder missing", kMac, destination_ + "/missing/c.csv", true, 8},
  };
  StartTask();
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  for (const Case& c : cases) {
    std::string argument = ProgramArgument(c.printer, c.destination);
    // A second printerid in front makes twelve items instead of eleven and puts them out of order,
    // while each single item stays well encoded.
    if (!c.wellFormed) argument = "printerid=" + CStringUtils::EncodeCommandValue(c.printer) + "," + argument;
    Child program(TEST_TEDI_PROGRAM, {argument});
    const int status = program.Wait();
    // WEXITSTATUS has a meaning only for a program that exited by itself, so death by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;
    EXPECT_FALSE(Exists(c.destination)) << c.name;
  }
  // Also shows that the program did not create the missing folder of the last case.
  EXPECT_TRUE(std::filesystem::is_empty(destination_));
  EXPECT_EQ(End(), 0);
}

// The task's language step gives an empty resource path with the suite's core; a path it might
// give is checked and changes nothing in the file.
TEST_F(ScheduledExportEndToEnd, AResourcePathIsCheckedAndLeavesTheFileAsWithout) {
  StartTask();
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  const std::string resources = folder_ + "/resources";
  std::filesystem::create_directories(resources);
  struct Case {
    const char* name;
    std::string resourcePath;
    int exitCode;
  } cases[] = {
      {"empty", "", 0},
      {"a real folder", resources, 0},
      {"a relative path", "resources", 2},
  };
  // Filled by the case with the empty path, which therefore has to stay first in the table.
  std::string withoutPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files are named by the case's index, 0.csv to 2.csv. The subtraction works because c is a
    // reference into the array; a copy would break it.
    const std::string destination = destination_ + "/" + std::to_string(&c - cases) + ".csv";
    Child program(TEST_TEDI_PROGRAM, {ProgramArgument(kMac, destination, c.resourcePath)});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    if (c.exitCode != 0) {
      EXPECT_FALSE(Exists(destination));
      continue;
    }
    const std::string csv = ReadFile(destination);
    // Makes sure the file holds a job of the period, so the comparison below is not between two
    // files without jobs.
    EXPECT_NE(csv.find("drawing-3"), std::string::npos) << csv;
    if (c.resourcePath.empty())
      withoutPath = csv;
    else
      EXPECT_EQ(csv, withoutPath);
  }
  EXPECT_TRUE(LogHas(command_->LogPath(), "resource_path is not used")) << "the program says it ignores the path";
  EXPECT_EQ(End(), 0);
}

// Without its unit-cost file a printer has no prices; a file that is there but cannot be read
// must not give a complete-looking file of masked costs.
TEST_F(ScheduledExportEndToEnd, AUnitCostFileThatCannotBeReadFailsTheProgramWithItsReasonLogged) {
  StartTask();
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  std::string fileName;
  ASSERT_TRUE(PrinterIdToFileName(kMac, &fileName));
  const std::string costFile = costFolder_ + "/" + fileName;
  // The first case expects the log not to hold the message yet, so it cannot move behind a failing
  // one. Code 10 is kTediUnitCostUnreadable.
  struct Case {
    const char* name;
    std::function<void()> shape;
    int exitCode;
  } cases[] = {
      {"no file: no prices", [] {}, 0},  // first: the log only grows
      {"damaged file", [&] { WriteFile(costFile, "<mngprinter><InkList><Ink"); }, 10},
      {"folder in its place", [&] { std::filesystem::create_directory(costFile); }, 10},
  };
  for (const Case& c : cases) {
    // remove_all takes away a file as well as a folder, so each case starts with nothing at the
    // path, whatever the previous one left.
    std::filesystem::remove_all(costFile);
    c.shape();
    // The case's name becomes the file name, so it must not contain a slash.
    const std::string destination = destination_ + "/" + c.name + ".csv";
    Child program(TEST_TEDI_PROGRAM, {ProgramArgument(kMac, destination)});
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;
    // One comparison for both outcomes: a file must exist after code 0 and must not exist after a
    // failure.
    EXPECT_EQ(Exists(destination), c.exitCode == 0) << c.name;
    EXPECT_EQ(LogHas(command_->LogPath(), "the unit-cost file cannot be read. path=" + costFile), c.exitCode != 0)
        << c.name;
  }
  EXPECT_EQ(End(), 0);
}

// The destination folder may be shared: a link planted at the file's name is refused and its
// target untouched; a file there is replaced whole, also when the program is killed meanwhile.
TEST_F(ScheduledExportEndToEnd, TheProgramRefusesALinkAtTheDestinationAndReplacesAFileOnlyWhole) {
  StartTask();
  ASSERT_EQ(Fetch(), BNT_MESSAGE_RESULT_SUCCESS_NEW);
  // Returns the exit code, or -1 if a signal ended the program, which no expected code equals.
  const auto run = [&](const std::string& destination) {
    Child program(TEST_TEDI_PROGRAM, {ProgramArgument(kMac, destination)});
    const int status = program.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string victim = folder_ + "/victim.txt";
  ASSERT_TRUE(WriteFile(victim, "precious"));
  const std::string link = destination_ + "/link.csv";
  std::filesystem::create_symlink(victim, link);
  // Code 9 is kTediDestinationRefused. The checks below show that neither the link's target was
  // written through nor the link itself replaced by a new file.
  EXPECT_EQ(run(link), 9);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(LogHas(command_->LogPath(), "refused. path=" + link));

  ASSERT_EQ(run(destination_ + "/whole.csv"), 0);
  // The reference for the kill rounds. Only the destination differs between the runs, so a
  // finished run must give these same bytes.
  const std::string whole = ReadFile(destination_ + "/whole.csv");
  ASSERT_GT(whole.size(), 3u);
  const std::string target = destination_ + "/target.csv";
  ASSERT_TRUE(WriteFile(target, "old"));
  // The delays spread the kill over different moments of the run. The target is not reset between
  // rounds: once one run has finished it, later rounds replace the whole file with an equal one.
  // An empty, shortened or mixed file fails.
  for (int delayMs : {0, 1, 2, 4, 8, 12, 16, 24, 32, 48, 64}) {
    Child program(TEST_TEDI_PROGRAM, {ProgramArgument(kMac, target)});
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    program.Kill();
    // Waiting for the killed program ensures it can no longer write when the target is read.
    program.Wait();
    const std::string now = ReadFile(target);
    EXPECT_TRUE(now == "old" || now == whole) << "killed after " << delayMs << " ms: " << now.size() << " bytes";
  }
  // Whatever the killed runs left behind must not keep a later run from finishing.
  EXPECT_EQ(run(target), 0);
  EXPECT_EQ(ReadFile(target), whole);
  EXPECT_EQ(End(), 0);
}

}  // namespace
}  // namespace zarvet::test::bnt
