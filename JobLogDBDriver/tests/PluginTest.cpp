/*
 * Calls the driver plug-in through its exported C functions, looked up by name in the loaded
 * library. The fixture loads the plug-in and makes a folder for each test, then ends the database
 * and unloads. One test checks the exports and the results of calls made before StartJobLogDB; the
 * other follows a database through start, add, commit, end and a new start. A helper process tries
 * to open the same folder in between, which shows whether the lock is held.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

extern char** environ;

namespace {

// The names are looked up exactly as spelled here, so an odd spelling must stay as long as the
// plug-in exports it.
const char* const kExports[] = {
    "StartJobLogDB", "EndJobLogDB", "Commit", "AddJobLog", "DeleteJobLog", "GetJobLogCount", "GetJobLog",
    "GetFieldSetId", "GetFieldSet", "GetMergedFieldSet", "GetSectionList", "GetOwnerList", "GetAccountId2List",
    "GetOldestTime", "GetLatestTime", "MoveJobLog", "ImportJobLog", "ExportJobLog", "ChangeManagePrinter",
    "ReleaseJobLog", "ReleaseFieldSet", "ReleaseUser", "GetCurrentJobLogFilter", "ReleaseJobLogFilter",
    "ReleaseSingleJobLog", "GetRange", "ReleaseRange", "CreateJobLogIterator", "DisposeJobLogIterator",
    "GetNextPrinterId", "GetNextJobLogOfCurrentPrinter", "GetCurrentJobLogData", "GetOwnerInternalIdWithName",
    "GetAccoutId1InternalIdWithName", "GetAccoutId2InternalIdWithName", "BuildPrinterList", "DestroyPrinterList",
};
// Makes a name added or dropped by accident fail the build.
static_assert(sizeof kExports / sizeof kExports[0] == 37);

// What a second process got from StartJobLogDB (see helpers/start_child.cpp).
int StartInOtherProcess(const std::string& folder) {
  const std::string program = std::string(TEST_HELPERS_DIR) + "/start_child";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(ZARVET_DBDRV_PLUGIN),
                  const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = 0;
  // -1 stands for a child that did not start or did not exit normally. Otherwise the result is the
  // child's exit status, which has room for 8 bits only, so a code such as 5100 would not fit.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DriverPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the plug-in is loaded; the helper process gets it too, through environ.
    setenv("ZARVET_DBACCES_WAIT_MS", "100", 1);
    plugin = LoadLibrary(ZARVET_DBDRV_PLUGIN);
    ASSERT_NE(plugin, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the load in SetUp failed. The database is ended first, because the
    // plug-in's functions cannot be called once it is unloaded.
    if (plugin) {
      Fn<int (*)()>("EndJobLogDB")();
      FreeLibrary(plugin);
    }
  }
  // The cast is unchecked, so F must match the signature of the exported function exactly.
  template <typename F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(plugin, name));
  }

  HMODULE plugin = nullptr;
  std::string folder = zarvet::test::MakeDir("db");
};

TEST_F(DriverPlugin, ExportsEveryNameAndRefusesCallsBeforeTheDatabaseIsOpen) {
  for (const char* name : kExports) EXPECT_NE(GetProcAddress(plugin, name), nullptr) << name;
  auto count = Fn<int (*)(const tagJOBLOGDB_FILTER_t*, int32_t*)>("GetJobLogCount");
  tagJOBLOGDB_FILTER_t filter{};
  int32_t n = 0;
  EXPECT_EQ(count(&filter, &n), 5001);
  // The null pointer is reported even though no database is open, so the arguments are checked
  // first.
  EXPECT_EQ(count(&filter, nullptr), 5000);
  EXPECT_EQ(Fn<int (*)()>("Commit")(), 5001);
  int64_t t = 0;
  EXPECT_EQ(Fn<int (*)(int64_t*)>("GetOldestTime")(&t), 5001);
  tagJOBLOGDB_PRINTERLIST_t list{};
  EXPECT_EQ(Fn<int (*)(tagJOBLOGDB_PRINTERLIST_t*)>("BuildPrinterList")(&list), 5001);
  void* it = nullptr;
  EXPECT_EQ(Fn<int (*)(void**)>("CreateJobLogIterator")(&it), 5001);
  EXPECT_EQ(Fn<const char* (*)(void*)>("GetNextPrinterId")(nullptr), nullptr);
}

TEST_F(DriverPlugin, SecondStartKeepsTheOpenDatabaseAndOtherProcessesWaitOut) {
  auto start = Fn<int (*)(const char*, unsigned long long)>("StartJobLogDB");
  auto end = Fn<int (*)()>("EndJobLogDB");
  auto add = Fn<int (*)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long)>("AddJobLog");
  auto fieldSetId = Fn<int (*)(tagJOBLOGDB_FIELDSET_t*, int32_t*)>("GetFieldSetId");
  auto commit = Fn<int (*)()>("Commit");
  auto count = Fn<int (*)(const tagJOBLOGDB_FILTER_t*, int32_t*)>("GetJobLogCount");
  auto build = Fn<int (*)(tagJOBLOGDB_PRINTERLIST_t*)>("BuildPrinterList");
  auto destroy = Fn<int (*)(tagJOBLOGDB_PRINTERLIST_t*)>("DestroyPrinterList");

  EXPECT_EQ(start("", 0), 5000);
  EXPECT_EQ(start(nullptr, 0), 5000);
  EXPECT_EQ(StartInOtherProcess(folder), 0) << "an empty folder name took no lock";
  ASSERT_EQ(start(folder.c_str(), 0), 0);
  // Refused with a code of its own, and the lock of the first start must outlast the refusal.
  EXPECT_EQ(start(folder.c_str(), 0), 5100);
  EXPECT_EQ(StartInOtherProcess(folder), 2) << "the second start must not have let the lock go";

  tagJOBLOGDB_FIELD_t column{};
  std::strcpy(column.name, "job_owner");
  tagJOBLOGDB_FIELDSET_t set{1, &column};
  int32_t id = 0;
  ASSERT_EQ(fieldSetId(&set, &id), 0);
  tagJoblogField_t field{};
  std::strcpy(field.name, "job_owner");
  tagJOBLOGDB_DATA_t data{};
  std::strcpy(data.printerId, "P1");
  data.execTime = 5;
  data.fieldSetId = static_cast<uint64_t>(id);
  data.data = "ann";
  // 4 counts the closing zero byte of "ann".
  data.size = 4;
  ASSERT_EQ(add(&data, "utf8", &field, 1), 0);
  // The same record a second time is refused, so the count below stays 1.
  EXPECT_EQ(add(&data, "utf8", &field, 1), 5002);
  tagJOBLOGDB_FILTER_t all{};
  all.allPrinters = all.allNames = all.allTerms = true;
  int32_t n = 0;
  ASSERT_EQ(count(&all, &n), 0);
  EXPECT_EQ(n, 1) << "the database opened first stays usable";

  // Another time makes this a different record. The commit below stores just the one at time 5,
  // since the one at time 6 is added after it.
  data.execTime = 6;
  ASSERT_EQ(commit(), 0);
  ASSERT_EQ(add(&data, "utf8", &field, 1), 0);
  end();  // drops the uncommitted record
  // Ending the database must let the lock go. The child has exited by the time this returns, so
  // the start below can take it again.
  EXPECT_EQ(StartInOtherProcess(folder), 0);
  ASSERT_EQ(start(folder.c_str(), 0), 0);
  ASSERT_EQ(count(&all, &n), 0);
  EXPECT_EQ(n, 1);
  tagJOBLOGDB_PRINTERLIST_t list{};
  ASSERT_EQ(build(&list), 0);
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.printers[0].printerId, "P1");
  EXPECT_TRUE(list.printers[0].managed);
  EXPECT_TRUE(list.printers[0].hasJobLog);
  EXPECT_EQ(destroy(&list), 0);
  // The list must not keep a pointer to the printers that were released.
  EXPECT_EQ(list.printers, nullptr);
}

}  // namespace
