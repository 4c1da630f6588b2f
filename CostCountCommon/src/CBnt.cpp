#include "CBnt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <string>

#include "CCMLibLogger.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CThreadHandle.h"
#include "MacUtility.h"
#include "PlatformIpc.h"

struct CBnt::State {
  explicit State(int pid, bool running) : processId(pid), running(running) {}
  const int processId;
  std::atomic<bool> running;
};

CBnt::CBnt(unsigned closeWaitMs) : m_state(std::make_shared<State>(0, false)), m_closeWaitMs(closeWaitMs) {}

// A waiting thread that is still running (a task started by Connect alone, or one that did not
// end within the bound) goes on without this object.
CBnt::~CBnt() { Close(); }

int CBnt::GetProcessId() const { return m_state->processId; }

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
  ReleaseWaitingThread();
  int pid = 0;
  bool running = FindOrRun(&pid, &found);
  m_state = std::make_shared<State>(running ? pid : 0, running);
  if (alreadyRunning) *alreadyRunning = found;
  if (running && !found) {
    auto thread = std::make_unique<CThreadHandle>();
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
  WaitForChildProcess(static_cast<pid_t>((*held)->processId));
  (*held)->running = false;
  return 0;
}

void CBnt::ReleaseWaitingThread() {
  std::unique_ptr<CThreadHandle> thread = std::move(m_waitingThread);
  if (!thread) return;
  // In slices, so that a stop request that comes during the wait also ends it.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const unsigned left = elapsed.count() >= m_closeWaitMs ? 0 : m_closeWaitMs - static_cast<unsigned>(elapsed.count());
    const unsigned slice = std::min(StopBoundedWaitMs(left), 50u);
    if (thread->TimedWait(slice) == WAIT_OBJECT_0) return;
    if (StopBoundedWaitMs(left) == 0) break;
  }
  CMLOG('w', 0, "the background task did not end within %u ms. pid=%d", m_closeWaitMs, m_state->processId);
}

void CBnt::WaitForEndingBnt() { ReleaseWaitingThread(); }

void CBnt::Close() {
  if (!m_opened) return;
  ReleaseWaitingThread();
  m_opened = false;
}
