// On a machine shared with other users: names and folders another user made first change nothing
// of ours, a killed process leaves nothing in /dev/shm, and a stop request ends every wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCommonUtility.h"
#include "CDistributedLock.h"
#include "CEventHandle.h"
#include "CNamedLock.h"
#include "LogRecorder.h"
#include "MacUtility.h"
#include "OtherUser.h"
#include "PlatformIpc.h"
#include "SharedMemory.h"
#include "TestEnvironment.h"
#include "Win32Handles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zarvet::test::OwnEventEntriesInSharedMemory;
using zarvet::test::RunAsUser;

// Base for tests that need a second user id. Where none can be had, GTEST_SKIP in SetUp also keeps
// the test body from running. Code given to RunAsUser reports through its return value: 0 is
// success, and where there are several checks each has its own number, so a failure tells which
// one it was.
class SecondUser : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = zarvet::test::WhyNoOtherUser();
    if (!why.empty()) GTEST_SKIP() << why;
    other_ = zarvet::test::UnusedUserId();
  }
  uid_t other_ = 0;
};

// ---- events -------------------------------------------------------------------------------------

TEST_F(SecondUser, SquattedEventNamesNeitherBlockNorReachOurEvents) {
  // Every name the suite once used for its unnamed events, and the same with our user id in it.
  std::vector<std::string> squatted;
  for (const std::string& tail : {std::string(), std::string("1"), std::string("2"), std::string("9999")})
    squatted.push_back("/T5M3XW8QKR.KW.zarvet_core" + tail);
  // The name our own scheme would give today, so knowing the user id does not help the squatter
  // either.
  squatted.push_back(SemaphoreNameFor(std::string(kSyncNamePrefix) + "core"));
  // A name that is there already (left by a killed process) is taken just as well.
  std::vector<std::string> made;
  // glibc keeps the semaphore "/x" as /dev/shm/sem.x, hence the dropped slash. Names already there
  // are left alone: O_EXCL would fail on them, and the clean-up at the end must not remove what
  // this test did not make.
  for (const std::string& name : squatted)
    if (!fs::exists("/dev/shm/sem." + name.substr(1))) made.push_back(name);
  ASSERT_EQ(RunAsUser(other_, [&] {
              // Each semaphore starts at 5. An event that opened one by mistake would find a
              // signal waiting, and its first wait would succeed at once.
              for (const std::string& name : made)
                if (sem_open(name.c_str(), O_CREAT | O_EXCL, 0666, 5) == SEM_FAILED) return 1;
              return 0;
            }),
            0);
  // Taken after the squatting, so a difference later can only come from the events.
  const std::set<std::string> before = OwnEventEntriesInSharedMemory();
  {
    HANDLE first = CreateEvent(nullptr, false, false, nullptr);
    HANDLE second = CreateEvent(nullptr, false, false, "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT) << "the squatter's pending signals are not ours";
    // Only the first event is signalled. The second is polled before the first one's signal is
    // consumed, so a semaphore shared by both would show.
    EXPECT_TRUE(SetEvent(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "two events are two";
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(OwnEventEntriesInSharedMemory(), before) << "an unnamed event makes no name";
    CloseHandle(first);
    CloseHandle(second);
  }
  // Done from the test's own process, which has not changed its user.
  for (const std::string& name : made) sem_unlink(name.c_str());
}

TEST_F(SecondUser, NamedEventOfAnotherUserUnderOurNameIsNotOpened) {
  // Part of the process id keeps runs side by side from using the same name.
  const std::string full = std::string(kSyncNamePrefix) + "sq" + std::to_string(getpid() % 1000);
  const std::string system = SemaphoreNameFor(full);
  // The user id follows the slash, so users who keep to the scheme never meet. The other user
  // forges our name on the next line.
  EXPECT_NE(system.find("/" + std::to_string(getuid()) + "."), std::string::npos) << system;
  // The comparison gives false, which is 0, when the semaphore was made.
  ASSERT_EQ(RunAsUser(other_, [&] { return sem_open(system.c_str(), O_CREAT, 0666, 3) == SEM_FAILED; }), 0);
  zarvet::test::LogRecorder log;
  // Opening has to look at the owner: mode 0666 may well let us in, so access alone would not give
  // the squatter away.
  EXPECT_EQ(OpenEvent(0, false, full.c_str()), nullptr);
  EXPECT_TRUE(log.Contains("the semaphore belongs to another user. name=" + system));
  sem_unlink(system.c_str());
}

TEST(Events, KilledProcessLeavesNoSharedMemoryEntry) {
  const std::set<std::string> before = OwnEventEntriesInSharedMemory();
  int ready[2];
  // The child writes to this pipe once its events exist, so the kill cannot come before there is
  // something to leave behind.
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    void* utility = nullptr;
    bool made = CreateEvent(nullptr, false, false, nullptr) && CreateEvent(nullptr, true, false, nullptr) &&
                CCommonUtility::CreateEvent(&utility);
    (void)!write(ready[1], made ? "y" : "n", 1);
    // Holds the child until SIGKILL, which gives it no chance to run destructors or exit handlers.
    // Whatever it made must therefore vanish with the process.
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 and not
  // wait for ever.
  close(ready[1]);
  char made = 0;
  ASSERT_EQ(read(ready[0], &made, 1), 1);
  close(ready[0]);
  EXPECT_EQ(made, 'y');
  kill(pid, SIGKILL);
  // Waiting makes sure the child is really gone before the entries are compared.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(OwnEventEntriesInSharedMemory(), before);
}

// ---- temporary folders --------------------------------------------------------------------------

enum class Squat { kForeignFolder, kLink, kFifo, kFile };

// What the other user leaves at `path`.
void MakeSquat(Squat kind, const std::string& path) {
  // Each kind is a different trap for code that only asks whether the name exists or can be
  // written to.
  switch (kind) {
    case Squat::kForeignFolder:
      mkdir(path.c_str(), 0777);
      // The umask cuts the mode given to mkdir. With the full 0777 the victim could write here, so
      // the owner must decide and not the access.
      chmod(path.c_str(), 0777);
      break;
    case Squat::kLink:
      // The target is an existing folder that all users may normally write to, so a check that
      // follows the link would find nothing wrong.
      symlink("/var/tmp", path.c_str());
      break;
    case Squat::kFifo:
      // A plain open of a FIFO waits for the other end, so code that just opens the name would
      // hang.
      mkfifo(path.c_str(), 0666);
      break;
    case Squat::kFile: {
      // Not blocking: a case running beside this one may have made the same old name a FIFO.
      const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_NONBLOCK, 0666);
      if (fd >= 0) close(fd);
      break;
    }
  }
}

// One run of the test below: what occupies the names, and whether TMPDIR points at the shared
// folder.
struct SquatCase {
  const char* what;
  Squat kind;
  bool tmpdirSet;  // TMPDIR=/tmp, else no TMPDIR
};

// GoogleTest calls this to show the parameter in its messages; without it, it would print the raw
// bytes.
void PrintTo(const SquatCase& c, std::ostream* os) { *os << c.what; }

// SecondUser already derives from Test, so only the parameter part is added; TestWithParam would
// bring in Test a second time.
class SquattedTempFolder : public SecondUser, public ::testing::WithParamInterface<SquatCase> {};

// The victim (the second user here, the squatter is root): every folder in /tmp carries its id,
// and a taken one is logged by path and owner; the victim's own folder in its cache folder serves
// instead, the same for every process of the victim, so that their locks stay one set.
TEST_P(SquattedTempFolder, IsLoggedAndEveryProcessFindsTheSameFolderInItsCache) {
  const SquatCase& c = GetParam();
  const std::string perUser = "/tmp/zarvet-" + std::to_string(other_);
  // The per-user name is always squatted, as it is the one the victim would ask for first.
  std::vector<std::string> squats{perUser};
  // Names once made in TMPDIR without a user id: squatted too, they must not matter.
  for (const char* name : {"/tmp/Quorix", "/tmp/zarvetDetch", "/tmp/KW.zarvet", "/tmp/zarvet-locks"})
    if (!fs::exists(fs::symlink_status(name))) squats.push_back(name);
  // Made by the test process itself, so the entries belong to user 0, the owner the victim later
  // looks for in the log.
  for (const std::string& path : squats) MakeSquat(c.kind, path);
  const std::string cache = "/tmp/zarvet-cache-of-" + std::to_string(other_);
  ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
  // Handed over to the victim, because its fallback folders are to be made in here and must belong
  // to it.
  ASSERT_EQ(chown(cache.c_str(), other_, other_), 0);
  const std::string standIn = cache + "/zarvet-tmp-" + std::to_string(other_);
  const std::string lockFolder = cache + "/zarvet-locks-" + std::to_string(other_);

  // Loaded before the switch: the other user may not read the build tree (a clone in /root).
  zarvet::test::LogRecorder log;
  const auto victim = [&] {
    // Without a runtime folder the locks, too, have to go into the cache folder.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    if (c.tmpdirSet)
      setenv("TMPDIR", "/tmp", 1);
    else
      unsetenv("TMPDIR");
    std::string temp, suite;
    if (!GetTempPath(&temp)) return 10;
    struct stat st {};
    // lstat looks at the entry itself, so a link in place of the folder would fail the next check.
    if (temp != standIn || lstat(temp.c_str(), &st) != 0) return 11;
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return 12;
    // The log has to name the taken path, its owner and the folder used in its place.
    if (!log.Contains(perUser) || !log.Contains("owner 0") || !log.Contains("using " + standIn)) return 13;
    std::string again;
    // Asking again must give the same folder, or two parts of the program could work in different
    // places.
    if (!GetTempPath(&again) || again != temp) return 14;
    if (!CCommonUtility::GetTempFolderPath(&suite) || suite != temp + "/Quorix") return 15;
    CNamedLock lock;
    if (lock.Lock("T5M3XW8QKR.KW.zarvet/SQUAT", 0) != CNamedLock::kLocked) return 16;
    std::string lockFile;
    int error = 0;
    // rfind from position 0 tests for a prefix: the lock file must lie directly in the victim's
    // own cache, not under one of the squatted names.
    if (!LockFilePath("T5M3XW8QKR.KW.zarvet/SQUAT", &lockFile, &error) || lockFile.rfind(lockFolder + "/", 0) != 0)
      return 17;
    return 0;
  };
  EXPECT_EQ(RunAsUser(other_, victim), 0) << c.what;
  // The second process finds the folders the first one left and must accept them, not treat them
  // as taken.
  EXPECT_EQ(RunAsUser(other_, victim), 0) << c.what << ": a second process of the same user";

  // The cache goes with everything in it. A squatted name is removed only as an entry, so the
  // target of a link stays untouched.
  std::error_code ec;
  fs::remove_all(cache, ec);
  for (const std::string& path : squats) fs::remove(path, ec);
}

// The index serves as the test name because GoogleTest allows only letters, digits and underscores
// there, and the descriptions hold blanks and commas.
INSTANTIATE_TEST_SUITE_P(Cases, SquattedTempFolder,
                         ::testing::Values(SquatCase{"folder, no TMPDIR", Squat::kForeignFolder, false},
                                           SquatCase{"link, no TMPDIR", Squat::kLink, false},
                                           SquatCase{"FIFO, no TMPDIR", Squat::kFifo, false},
                                           SquatCase{"folder, TMPDIR=/tmp", Squat::kForeignFolder, true},
                                           SquatCase{"link, TMPDIR=/tmp", Squat::kLink, true},
                                           SquatCase{"FIFO, TMPDIR=/tmp", Squat::kFifo, true},
                                           SquatCase{"file, TMPDIR=/tmp", Squat::kFile, true}),
                         [](const ::testing::TestParamInfo<SquatCase>& info) { return std::to_string(info.index); });

TEST_F(SecondUser, SharedTmpdirGetsAPerUserFolderAndAPrivateOneIsUsedAsItIs) {
  const std::string perUser = "/tmp/zarvet-" + std::to_string(other_);
  const int result = RunAsUser(other_, [&] {
    // The trailing slash must not end up doubled in the result.
    setenv("TMPDIR", "/tmp/", 1);
    std::string temp;
    if (!GetTempPath(&temp) || temp != perUser) return 1;
    // Lies inside the folder the first call has just made, so the two steps cannot change places.
    std::string privateFolder = perUser + "/own";
    mkdir(privateFolder.c_str(), 0700);
    setenv("TMPDIR", privateFolder.c_str(), 1);
    // A folder that is already private to the user is returned as it stands, with no per-user
    // level added.
    if (!GetTempPath(&temp) || temp != privateFolder) return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  std::error_code ec;
  fs::remove_all(perUser, ec);
}

// ---- lock folders -------------------------------------------------------------------------------

// Where a user's lock files go: one folder whichever process of the user asks, and none at all
// (a failed lock, logged) rather than a second one when the fixed folder is taken.
TEST_F(SecondUser, LockFolderIsTheOwnRuntimeFolderOrTheOwnCacheFolderAndATakenOneIsRefused) {
  const std::string uid = std::to_string(other_);
  const std::string base = "/tmp/zarvet-lockfolders-of-" + uid;
  // Others may enter but not write, so the other user can reach its folders below and can change
  // only what it is given.
  ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
  // Makes a folder for the other user. chmod sets the exact mode whatever the umask is, and chown
  // comes last.
  const auto own = [&](const std::string& name, mode_t mode) {
    const std::string path = base + "/" + name;
    mkdir(path.c_str(), mode);
    chmod(path.c_str(), mode);
    if (chown(path.c_str(), other_, other_) != 0) ADD_FAILURE() << path;
    return path;
  };
  const std::string cache = own("cache", 0700);
  const std::string runtime = own("runtime", 0700);
  // Belongs to the right user, but group and others may enter. That alone must rule it out for
  // locks.
  const std::string openRuntime = own("open-runtime", 0755);
  const std::string foreign = base + "/foreign-runtime";
  // Stays with the test's own user, so to the victim it is somebody else's folder.
  ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
  const std::string shared = base + "/shared-cache";
  // Open to all with the sticky bit, like /tmp: the victim may add entries but cannot remove or
  // rename those of others.
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  chmod(shared.c_str(), 01777);
  // The very name the victim would choose, taken beforehand by a different owner.
  ASSERT_EQ(mkdir((shared + "/zarvet-locks-" + uid).c_str(), 0777), 0);
  const struct {
    const char* what;
    const char* runtime;  // null: unset
    std::string cache;
    std::string folder;  // empty: refused
  } cases[] = {
      {"own runtime folder", runtime.c_str(), cache, runtime + "/zarvet-locks"},
      {"no runtime folder", nullptr, cache, cache + "/zarvet-locks-" + uid},
      {"another user's runtime folder", foreign.c_str(), cache, cache + "/zarvet-locks-" + uid},
      {"runtime folder others may enter", openRuntime.c_str(), cache, cache + "/zarvet-locks-" + uid},
      {"taken in a shared cache folder", nullptr, shared, ""},
  };
  zarvet::test::LogRecorder log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with an empty log, so a message from an earlier case cannot satisfy the
    // check.
    log.Clear();
    const auto victim = [&] {
      if (c.runtime)
        setenv("XDG_RUNTIME_DIR", c.runtime, 1);
      else
        unsetenv("XDG_RUNTIME_DIR");
      setenv("XDG_CACHE_HOME", c.cache.c_str(), 1);
      std::string folder;
      // Result and path must agree: a refusal returns false and leaves the path empty, so no
      // caller can go on with a folder that was rejected.
      if (GetLockFolder(&folder) != !c.folder.empty() || folder != c.folder) return 1;
      CNamedLock lock;
      const int locked = lock.Lock("T5M3XW8QKR.KW.zarvet/FOLDER", 0);
      // A refused folder gives kError, not kTimeout, so a caller can tell a broken set-up from a
      // lock that is merely busy.
      if (locked != (c.folder.empty() ? CNamedLock::kError : CNamedLock::kLocked)) return 2;
      if (c.folder.empty() && !log.Contains("the lock folder cannot be made or is not this user's own")) return 3;
      struct stat st {};
      // Whichever folder was chosen, group and others may have no rights in it.
      if (!c.folder.empty() && (lstat(folder.c_str(), &st) != 0 || (st.st_mode & 077) != 0)) return 4;
      return 0;
    };
    EXPECT_EQ(RunAsUser(other_, victim), 0);
    EXPECT_EQ(RunAsUser(other_, victim), 0) << "a second process of the same user";
  }
  std::error_code ec;
  fs::remove_all(base, ec);
}

// ---- stop requests ------------------------------------------------------------------------------

// Far beyond the grace, yet finite, so that a wait the stop misses fails the test instead of
// hanging it.
constexpr unsigned kLongWaitMs = 8000;

// One kind of wait. The function is called twice with the same folder, once before the stop and
// once after the grace, so it has to cope with what its first call left there.
struct StopCase {
  const char* what;
  // Waits kLongWaitMs; true when it ended as a stop ends it.
  std::function<bool(const std::string& folder)> wait;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class StopRequest : public ::testing::TestWithParam<StopCase> {
 protected:
  // A stop request holds for the whole process; left standing, it would end the waits of later
  // tests.
  void TearDown() override { ResetProcessStopForTesting(); }
};

// A thread starts the wait, the stop is requested while it hangs, and the time from request to end
// is measured. It must lie between the grace less 100 ms and the grace plus 300 ms: not cut off at
// once, and not left to run its full 8000 ms.
TEST_P(StopRequest, EndsALongWaitWithinTheGrace) {
  const std::string folder = zarvet::test::MakeDir("stop");
  bool ended = false;
  Clock::time_point endedAt;
  std::thread waiter([&] {
    ended = GetParam().wait(folder);
    // Taken in the thread, so the time needed for joining is not counted. The main thread reads
    // both values only after the join, which orders the accesses.
    endedAt = Clock::now();
  });
  // Gives the thread time to get into its wait before the stop comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const Clock::time_point requested = Clock::now();
  RequestProcessStop();
  waiter.join();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - requested).count();
  EXPECT_TRUE(ended) << GetParam().what;
  EXPECT_LE(took, kStopGraceMs + 300) << GetParam().what;
  EXPECT_GE(took, kStopGraceMs - 100) << GetParam().what << ": a last exchange keeps its grace";
  const Clock::time_point late = Clock::now();
  // With the grace used up, a new wait must end as a stopped one almost at once, within 150 ms.
  EXPECT_TRUE(GetParam().wait(folder)) << GetParam().what << ": after the grace";
  EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - late).count(), 150);
}

// No reader ever opens this FIFO, so the open can end only by timeout or by the stop. ECANCELED
// tells the two apart.
bool FifoOpenWithoutReader(const std::string& folder) {
  const std::string path = folder + "/noreader";
  int error = 0;
  // The result is not looked at: on the second call the FIFO is already there.
  MakeFifo(path.c_str(), &error);
  return OpenFifo(path.c_str(), FifoDirection::kWrite, -1, kLongWaitMs, &error) < 0 && error == ECANCELED;
}

// A writer holds the FIFO open but sends nothing, so the read sees neither data nor the end of the
// file and has to wait.
bool FifoReadOfASilentWriter(const std::string& folder) {
  const std::string path = folder + "/silent";
  int error = 0;
  MakeFifo(path.c_str(), &error);
  int reader = OpenFifo(path.c_str(), FifoDirection::kRead, -1, kIpcInfinite, &error);
  if (reader < 0) return error == ECANCELED;  // after the grace not even the open is made
  // Comes after the reader on purpose: a non-blocking open for writing fails when nobody has the
  // FIFO open for reading.
  int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  char byte = 0;
  bool writerSeen = false;
  const bool cancelled = ReadFifo(reader, &byte, 1, -1, kLongWaitMs, &writerSeen, &error) < 0 && error == ECANCELED;
  close(writer);
  close(reader);
  return cancelled;
}

// Two lock objects in one process must exclude each other here. The stop shows as an ordinary
// kTimeout, so only the time measured by the test tells it from a wait that ran its full length.
bool NamedLockHeldElsewhere(const std::string&) {
  CNamedLock holder, waiter;
  // With no waiting time, a free lock must still be granted after the grace, or the second call
  // would fail here.
  if (holder.Lock("T5M3XW8QKR.KW.zarvet/STOPWAIT", 0) != CNamedLock::kLocked) return false;
  return waiter.Lock("T5M3XW8QKR.KW.zarvet/STOPWAIT", kLongWaitMs) == CNamedLock::kTimeout;
}

// The same with a lock file. Both objects go out of scope on return, which must free the file for
// the second call.
bool LockFileHeldElsewhere(const std::string& folder) {
  CDistributedLock holder(folder + "/held.lock"), waiter(folder + "/held.lock");
  if (!holder.TryLock()) return false;
  return waiter.LockWithin(kLongWaitMs, true) == 1;
}

// Each entry pairs a description for the messages with its wait; a new kind of wait that a stop
// must end belongs in this list.
INSTANTIATE_TEST_SUITE_P(Waits, StopRequest,
                         ::testing::Values(StopCase{"FIFO open without a reader", FifoOpenWithoutReader},
                                           StopCase{"FIFO read of a silent writer", FifoReadOfASilentWriter},
                                           StopCase{"named lock held elsewhere", NamedLockHeldElsewhere},
                                           StopCase{"lock file held elsewhere", LockFileHeldElsewhere}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::to_string(info.index); });

}  // namespace
