/*
 * Finds the user's running background task or starts one, and on closing gives a task it started a
 * bounded time to end. Connect records the pid in a State; for a task it started, a waiting thread
 * shares that State, reaps the child and clears the running flag. Closing waits on that thread,
 * not on the process, so a task that was merely found is neither waited for nor signalled. Close
 * and CloseEndingNow do nothing unless Open succeeded before.
 */
#include "CBnt.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <string>

#include "CCMLibLogger.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CThreadHandle.h"
#include "MacUtility.h"

// Held through shared_ptr by the object and the waiting thread, so it stays valid for the thread
// when the object is gone or has moved on to another task.
struct CBnt::State {
  explicit State(int pid, bool running) : processId(pid), running(running) {}
  // Sends `signal` to the task unless it has ended: until it is reaped its pid is still its own.
  void Signal(int signal) {
    // The waiting thread sets ended under this lock before it reaps, so a signal goes out while
    // the pid still belongs to the task or not at all.
    std::lock_guard<std::mutex> guard(reap);
    if (!ended) kill(static_cast<pid_t>(processId), signal);
  }
  const int processId;
  std::atomic<bool> running;
  std::mutex reap;
  bool ended = false;  // under `reap`: the task has ended and is about to be reaped
};

CBnt::CBnt(unsigned closeWaitMs, bool endsStartedTask)
    : m_state(std::make_shared<State>(0, false)), m_closeWaitMs(closeWaitMs), m_endsStartedTask(endsStartedTask) {}

// A waiting thread that is still running (a task started by Connect alone, or one that did not
// end within the bound) goes on without this object.
CBnt::~CBnt() { Close(); }

int CBnt::GetProcessId() const { return m_state->processId; }

// A found task has no waiting thread to clear the running flag, so only the process check notices
// its end.
bool CBnt::IsRunningTask() const {
  if (!m_state->running) return false;
  std::string program;
  // The same user's process running the suite's program; a reused pid is not the task.
  return CCommonUtility::GetRegistryValue(kRegistryKey, "bnt_path", &program) &&
         IsUserProcessOfProgram(static_cast<pid_t>(m_state->processId), program);
}

int CBnt::Open(bool* alreadyRunning) {
  if (alreadyRunning) *alreadyRunning = false;
  int rc = Connect(alreadyRunning);
  if (rc == 0) m_opened = true;
  return rc;
}

int CBnt::Connect(bool* alreadyRunning) {
  bool found = false;
  if (alreadyRunning) *alreadyRunning = false;
  if (IsRunningTask()) {
    if (alreadyRunning) *alreadyRunning = true;
    return 0;
  }
  // Must come before the new State is made: the release takes the pid to log and signal from the
  // old one.
  ReleaseWaitingThread();
  int pid = 0;
  bool running = FindOrRun(&pid, &found);
  m_state = std::make_shared<State>(running ? pid : 0, running);
  if (alreadyRunning) *alreadyRunning = found;
  if (running && !found) {
    auto thread = std::make_unique<CThreadHandle>();
    // The thread receives its own heap-held reference and frees it; it is deleted here only when
    // the thread does not start. Connect still returns 0 then, but no thread reaps the task.
    auto* handed = new (std::nothrow) std::shared_ptr<State>(m_state);
    if (handed && thread->Create(&CBnt::WaitingThread, handed) == 0) {
      m_waitingThread = std::move(thread);
    } else {
      delete handed;
      CMLOG('e', 0, "failed to start the waiting thread. pid=%d", pid);
    }
  }
  return running ? 0 : -1;
}

bool CBnt::FindOrRun(int* processId, bool* alreadyRunning) {
  if (alreadyRunning) *alreadyRunning = false;
  PROCESS_INFORMATION info{};
  if (CheckStartedBNT(&info)) {
    if (alreadyRunning) *alreadyRunning = true;
    if (processId) *processId = static_cast<int>(info.dwProcessId);
    return true;
  }
  std::string arguments, program;
  if (!CCommonBNTUtility::CreateBNTCommand(&arguments, program)) {
    CMLOG('e', 0, "CreateBNTCommand() failed.");
    return false;
  }
  if (!CCommonUtility::StartProcessAsMidiumRid(program, arguments, &info)) {
    CMLOG('e', 0, "StartProcessAsMidiumRid() failed.");
    return false;
  }
  if (processId) *processId = static_cast<int>(info.dwProcessId);
  return true;
}

unsigned CBnt::WaitingThread(void* state) {
  std::unique_ptr<std::shared_ptr<State>> held(static_cast<std::shared_ptr<State>*>(state));
  if (!held || !*held) return 0;
  State& task = **held;
  siginfo_t info{};
  // WNOWAIT leaves the ended child unreaped, so its pid cannot be reused before ended is set
  // below.
  while (waitid(P_PID, static_cast<id_t>(task.processId), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> guard(task.reap);
    task.ended = true;
  }
  WaitForChildProcess(static_cast<pid_t>(task.processId));
  task.running = false;
  return 0;
}

void CBnt::ReleaseWaitingThread(Ending ending) {
  // Moving the handle out makes a second call return at once.
  std::unique_ptr<CThreadHandle> thread = std::move(m_waitingThread);
  if (!thread) return;
  if (!m_endsStartedTask) ending = Ending::kNone;
  const auto start = std::chrono::steady_clock::now();
  // Deadlines count from one common start. With m_closeWaitMs 3000 and kInTime, SIGTERM goes out
  // at 2000 ms, SIGKILL at 2700, and the wait is given up at 3000; kNow sends SIGTERM at once and
  // keeps the later two marks.
  const auto at = [&](unsigned ms) { return start + std::chrono::milliseconds(ms); };
  // Waits for the task's end until `until`; true when it ended.
  const auto endsBy = [&](std::chrono::steady_clock::time_point until) {
    for (;;) {
      // Rounded up, so a remaining 0.4 ms becomes a wait of 1 ms, not a spin of zero waits; a
      // passed deadline still gets one try.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (thread->TimedWait(static_cast<unsigned>(std::max<int64_t>(left.count(), 0))) == WAIT_OBJECT_0) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
    }
  };
  const auto waited = [&] {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  const int pid = m_state->processId;
  if (ending == Ending::kNone) {
    if (endsBy(at(m_closeWaitMs))) return;
    CMLOG('w', 0, "the background task did not end within %ld ms; it runs on. pid=%d", waited(), pid);
    return;
  }
  if (ending == Ending::kInTime) {
    if (endsBy(at(m_closeWaitMs / 3 * 2))) {
      CMLOG('i', 0, "the background task ended %ld ms after the wait began. pid=%d", waited(), pid);
      return;
    }
    CMLOG('w', 0, "the background task did not end within %ld ms; sent SIGTERM. pid=%d", waited(), pid);
  } else {
    CMLOG('w', 0, "the background task could not be told to end; sent SIGTERM. pid=%d", pid);
  }
  const long terminatedAt = waited();
  m_state->Signal(SIGTERM);
  if (endsBy(at(m_closeWaitMs / 10 * 9))) {
    CMLOG('w', 0, "the background task ended %ld ms after the wait began. pid=%d", waited(), pid);
    return;
  }
  CMLOG('e', 0, "the background task did not end within %ld ms, %ld ms after SIGTERM; sent SIGKILL. pid=%d",
        waited(), waited() - terminatedAt, pid);
  m_state->Signal(SIGKILL);
  if (!endsBy(at(m_closeWaitMs)))
    CMLOG('e', 0, "the background task did not end within %ld ms, even after SIGKILL. pid=%d", waited(), pid);
}

// Leaves m_opened set; a later Close finds no thread and just clears it.
void CBnt::WaitForEndingBnt() { ReleaseWaitingThread(); }

void CBnt::Close() {
  if (!m_opened) return;
  ReleaseWaitingThread(Ending::kInTime);
  m_opened = false;
}

void CBnt::CloseEndingNow() {
  if (!m_opened) return;
  ReleaseWaitingThread(Ending::kNow);
  m_opened = false;
}
