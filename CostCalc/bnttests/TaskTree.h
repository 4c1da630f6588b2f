// A core tree with a background-task program of the test's choice as its zarvetBnt (a copy, so
// that the runtime recognises only the task this test runs), the job-cost maker over the fake
// database driver, the fake task's script and record, and the database setting file. Every task
// process still running is killed when the test ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BntTestSupport.h"
#include "CCommonBNTUtility.h"
#include "ChildProcess.h"
#include "CommonXmlPxd.h"
#include "FakeJobLogDB.h"
#include "MacUtility.h"

namespace zarvet::test {

using bnt::Clock;
using bnt::Eventually;
using bnt::MsSince;
using bnt::kProcessStartMs;

// One line of the fake task's record, split at blanks.
using RecordLine = std::vector<std::string>;

class TaskTree : public RecordingCoreTree {
 protected:
  void SetUp() override {
    RecordingCoreTree::SetUp();
    std::filesystem::create_directories(contents_ + "/Helpers");
    folder_ = MakeDir("task");
    setenv("FAKEBNT_RECORD", (folder_ + "/record").c_str(), 1);
    setenv("FAKEBNT_SCRIPT", (folder_ + "/script").c_str(), 1);
    setenv("ZARVET_BNT_TRACE", (folder_ + "/trace").c_str(), 1);
    Fake() = FakeDB();
    maker_ = std::make_unique<CJobCostMaker>(Driver(), nullptr, FixedSettings(folder_ + "/db", "5368709120"));
    CJobCostMaker::SetJobCostMakerForTesting(maker_.get());
  }
  void TearDown() override {
    KillTasks();
    task_.reset();
    CJobCostMaker::SetJobCostMakerForTesting(nullptr);
    maker_.reset();
    for (const char* name : {"FAKEBNT_RECORD", "FAKEBNT_SCRIPT", "ZARVET_BNT_TRACE"}) unsetenv(name);
    RecordingCoreTree::TearDown();
  }
  virtual JobLogDBFunctions Driver() const { return FakeDriver(); }

  std::string TaskProgram() const { return contents_ + "/Helpers/zarvetBnt"; }
  // Makes `program` this tree's background task.
  void InstallTask(const std::string& program) const {
    std::filesystem::copy_file(program, TaskProgram(), std::filesystem::copy_options::overwrite_existing);
  }
  void InstallFakeTask() const { InstallTask(TEST_HELPERS_DIR "/fakebnt"); }
  void InstallStandInTask() const { InstallTask(TEST_STANDIN_BNT); }
  void Script(const std::string& text) const { ASSERT_TRUE(WriteFile(folder_ + "/script", text)); }

  // Starts the installed task as the application would find it already running.
  void StartTask() {
    std::string arguments, program;
    ASSERT_TRUE(CCommonBNTUtility::CreateBNTCommand(&arguments, program));
    ASSERT_EQ(program, TaskProgram());
    task_ = std::make_unique<Child>(program, std::vector<std::string>{arguments});
    // Running once it holds the task's lock; a loaded machine may take long to get there.
    ASSERT_TRUE(Eventually([&] { return CCommonBNTUtility::IsRunningBNT() || task_->Ended(); }, kProcessStartMs));
    ASSERT_TRUE(CCommonBNTUtility::IsRunningBNT()) << "the task ended before it ran";
  }
  // Whether a process of this tree's task program runs.
  static bool TaskRuns() { return CheckStartedBNT(nullptr); }
  // Kills every process of this tree's task program, also one the core started.
  static void KillTasks() {
    PROCESS_INFORMATION info{};
    for (int i = 0; i < 200 && CheckStartedBNT(&info); ++i) {
      kill(static_cast<pid_t>(info.dwProcessId), SIGKILL);
      Sleep(10);
    }
  }

  std::vector<RecordLine> Record() const {
    std::vector<RecordLine> lines;
    std::istringstream in(ReadFile(folder_ + "/record"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      RecordLine fields;
      for (std::string w; words >> w;) fields.push_back(w);
      lines.push_back(fields);
    }
    return lines;
  }
  // The record's lines of one kind ("msg", "answer", "end").
  std::vector<RecordLine> Recorded(const std::string& kind) const {
    std::vector<RecordLine> lines;
    for (const RecordLine& l : Record())
      if (!l.empty() && l[0] == kind) lines.push_back(l);
    return lines;
  }
  // The message types the fake task received, in order.
  std::vector<int> MessageTypes() const {
    std::vector<int> types;
    for (const RecordLine& l : Recorded("msg")) types.push_back(std::stoi(l[1]));
    return types;
  }

  static tagPRINTER_INFO_t Printer(const std::string& id) {
    tagPRINTER_INFO_t p{};
    std::snprintf(p.printerId, sizeof p.printerId, "%s", id.c_str());
    std::strcpy(p.connectionIF, "ipv4");
    std::strcpy(p.portName, "127.0.0.2");
    std::strcpy(p.password, "s3cret");
    p.locationId = 7;
    p.nicIndex = 2;
    return p;
  }
  static std::vector<tagPRINTER_INFO_t> Printers(const std::vector<std::string>& ids) {
    std::vector<tagPRINTER_INFO_t> list;
    for (const auto& id : ids) list.push_back(Printer(id));
    return list;
  }
  // The failed printers of the last request, released again.
  static std::vector<std::string> FailedPrinters() {
    char** list = nullptr;
    const int count = GetFailedPrintersToGetJobLogIF(&list);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) ids.emplace_back(list[i]);
    ReleaseFailedPrintersToGetJobLogIF(&list, count);
    EXPECT_EQ(list, nullptr);
    return ids;
  }

  static std::string SettingFilePath() {
    CCommonXmlPxd* xml = nullptr;
    std::string path;
    EXPECT_TRUE(CCommonBNTUtility::CreateXmlPxd(&xml));
    if (xml) {
      EXPECT_TRUE(xml->GetDBSettingFilePath(&path));
    }
    CCommonBNTUtility::DeleteXmlPxd(xml);
    return path;
  }
  // The database folder and volume limit of the setting file.
  static std::pair<std::string, std::string> SettingFile() {
    CCommonXmlPxd* xml = nullptr;
    std::string path, folder, volume;
    EXPECT_TRUE(CCommonBNTUtility::CreateXmlPxd(&xml));
    if (xml) {
      EXPECT_TRUE(xml->GetDBSettingFilePath(&path) && xml->GetDBSetting(path, &folder, &volume));
    }
    CCommonBNTUtility::DeleteXmlPxd(xml);
    return {folder, volume};
  }

  std::string folder_;
  std::unique_ptr<CJobCostMaker> maker_;
  std::unique_ptr<Child> task_;
};

}  // namespace zarvet::test
