/*
 * Starts the background task, runs it to its end and turns the outcome into an exit status.
 * BntMain takes the lock that keeps a second instance out, then InitializeBNT parses the command
 * and creates both pipe servers, and the job log database must pass its check before StartBNT
 * runs. StartBNT ties the session threads and the control thread together through one message
 * queue, one end flag and one result manager per server. The servers are gone before the lock is
 * released.
 */
#include "BntMain.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <list>
#include <new>

#include "CBntLog.h"
#include "CBntStopSignal.h"
#include "CCMLibLogger.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CJobLogGetController.h"
#include "CNamedLock.h"
#include "CNamedPipeServer.h"
#include "CheckJobLogDB.h"
#include "ShortenedWait.h"

#define MAINLOG(level, message) BNTLOG(BNT_LOGOWNER_MAIN, (level), (message))

namespace {

// Used for both directions; each session thread sizes its own buffers from what its server
// reports.
constexpr unsigned kPipeBufferBytes = 2048;
constexpr unsigned kConnectionTimeoutMs = 500;
// 600000 / 60000 = 10 minutes.
constexpr unsigned kCommunicationTimeoutMs = 600000;

}  // namespace

tagEXIT_EVENT_t* BntExitEventPlaceholder() {
  // Static, so each call returns the same address and the threads can keep it for the whole run.
  static tagEXIT_EVENT_t placeholder{reinterpret_cast<void*>(~static_cast<uintptr_t>(0))};
  return &placeholder;
}

unsigned BntRepairLockWaitMs() { return ShortenedWaitMs("ZARVET_DBACCES_WAIT_MS", kJobLogDBAccessLockWaitMs); }

std::unique_ptr<ICommServer<void*, PIPE_RESULT>> CreatePipeServer(const std::string& inboundName,
                                                                  const std::string& outboundName,
                                                                  tagEXIT_EVENT_t* exitEvent,
                                                                  unsigned connectionTimeoutMs,
                                                                  unsigned communicationTimeoutMs) {
  MAINLOG(BNT_LOGLEVEL_DEBUG, "CreatePipeServer(). (" + inboundName + "," + outboundName + ")");
  // A server without one of its FIFOs could never serve a client.
  if (inboundName.empty() || outboundName.empty() || !exitEvent) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "Create Pipe Parameter Error.");
    return nullptr;
  }
  // With nothrow a failed allocation gives a null pointer, which is logged and returned like a
  // parameter error instead of ending the task with an exception.
  std::unique_ptr<ICommServer<void*, PIPE_RESULT>> server(new (std::nothrow) CNamedPipeServer(
      inboundName.c_str(), outboundName.c_str(), true, kPipeBufferBytes, kPipeBufferBytes, exitEvent,
      connectionTimeoutMs, communicationTimeoutMs, 1, 0));
  if (!server) MAINLOG(BNT_LOGLEVEL_ERROR, "Memory Allocate Error.");
  return server;
}

bool InitializeBNT(const std::string& command, CBntStartCommandValue* start, BntPipeServers* servers,
                   tagEXIT_EVENT_t* exitEvent, unsigned connectionTimeoutMs, unsigned communicationTimeoutMs) {
  // The null checks come first because the parser is given *start.
  if (!start || !servers || !CCommonBNTUtility::ParseBNTStartCommand(*start, command)) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "InitializeBNT() Failed.");
    return false;
  }
  // The logs first, so that a database folder that cannot be made is reported.
  CCMLibLogger::getInstance()->InitLibLogger(start->execlog_path, start->execlog_level, "BNT",
                                             start->applogger_path.c_str());
  CBntLog::getInstance(start->applogger_path, start->execlog_path, start->execlog_level);
  MAINLOG(BNT_LOGLEVEL_INFO, "##### BNT PROCESS START!! #####");

  // The folder is created only when it is missing; start-up fails only if it neither exists nor
  // can be made.
  if (!CCommonUtility::CheckFolderExists(start->joblogdb_path.c_str()) &&
      !CCommonUtility::CreateFolder(start->joblogdb_path.c_str())) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "CheckNecessaryFolder() Create JobLog Folder Failed.");
    MAINLOG(BNT_LOGLEVEL_ERROR, "InitializeBNT() CheckNecessaryFolder Failed.");
    return false;
  }

  // Both servers stay in local pointers until both pipes exist. Any return before that destroys
  // them and leaves the caller's list unchanged.
  auto agent = CreatePipeServer(start->communame_cmsIn, start->communame_cmsOut, exitEvent, connectionTimeoutMs,
                                communicationTimeoutMs);
  if (!agent) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "initializeBNT(): CreatePipeServer() for Service");
    return false;
  }
  auto app = CreatePipeServer(start->communame_cmaIn, start->communame_cmaOut, exitEvent, connectionTimeoutMs,
                              communicationTimeoutMs);
  if (!app) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "initializeBNT(): CreatePipeServer() for App");
    return false;
  }
  if (!agent->Create()) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "initializeBNT() Create Service Pipe Failed." + std::to_string(agent->GetResult()));
    return false;
  }
  if (!app->Create()) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "initializeBNT() Create App Pipe Failed." + std::to_string(app->GetResult()));
    return false;
  }
  // The order counts: result managers are paired with servers by position, the agent first and the
  // application second.
  servers->push_back(std::move(agent));
  servers->push_back(std::move(app));
  return true;
}

void StartBNT(const CBntStartCommandValue& start, BntPipeServers& servers, tagEXIT_EVENT_t* exitEvent) {
  if (servers.empty()) MAINLOG(BNT_LOGLEVEL_ERROR, "invalid parameter.");
  // Queue, stop signal, end flag and managers are declared outside the inner block because the
  // controllers and their threads keep pointers to them. They are destroyed only after both
  // controllers.
  CMessageQueue queue;
  CBntStopSignal stopSignal(&queue);
  std::atomic<bool> endFlag{false};
  // atoi gives 0 for text that is no number, and a negative value is raised to 0 below before the
  // cast: "4" gives 4 workers, "-3" gives 0 rather than a huge unsigned value.
  const int maxWorkers = std::atoi(start.detch_max.c_str());
  std::list<CJobLogGetResultManager> managers;
  // One manager per server, counted now because the session controller empties `servers` when it
  // takes them over. List elements never move, so the sessions can hold their addresses.
  for (size_t i = 0; i < servers.size(); ++i) managers.emplace_back();
  {
    CBntCommController sessions(servers, &managers, &queue, &endFlag, exitEvent);
    // Declared after `sessions`, and so destroyed before it, because it holds a pointer to it.
    CJobLogGetController control(&managers, &queue, start, maxWorkers < 0 ? 0u : static_cast<uint32_t>(maxWorkers),
                                 &endFlag, exitEvent, &sessions);
    sessions.Run();
    control.Run();
    // Blocks until the session threads have left, which needs the end flag set and the queue
    // drained.
    sessions.Join();
    control.Join();
  }
}

int BntMain(int argc, char** argv) {
  // First, so that no moment of the run ends the task without ending its helpers.
  CBntStopSignal::Catch();
  const std::string lockName = CCommonBNTUtility::RunningLockName();
  if (lockName.empty()) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "U_SPRINTF_S() failed. UserId=" + std::to_string(getuid()));
    return kBntExitRefused;
  }
  CNamedLock running;
  // Any result but kLocked stops the start here, before the database folder or the pipes are
  // touched.
  if (running.Lock(lockName.c_str(), 0) != CNamedLock::kLocked) {
    MAINLOG(BNT_LOGLEVEL_WARNING, "##### BNT PROCESS Canceled Because Of Multiple Start-Up #####");
    return kBntExitRefused;
  }
  if (CCommonUtility::IsJobLogDBMoving()) {
    MAINLOG(BNT_LOGLEVEL_WARNING, "##### BNT PROCESS Canceled Because Of Moving JobLog DB #####");
    return kBntExitRefused;
  }
  if (argc <= 1) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "_tmain():argc");
    return kBntExitRefused;
  }
  std::string command;
  // argc is at least 2 here, so the string holds at least one blank and the pop_back below never
  // meets an empty string. Arguments `a` and `b` give "a b " and then "a b".
  for (int i = 1; i < argc; ++i) command += std::string(argv[i]) + " ";
  // The blank after the last argument belongs to no value: left in, it would end the last path or
  // number of the start command (and reach the helpers with it).
  command.pop_back();

  // Stays at the failure value when either InitializeBNT or the database check fails; only a
  // return from StartBNT changes it.
  int status = kBntExitStartUpFailed;
  CBntStartCommandValue start;
  BntPipeServers servers;
  tagEXIT_EVENT_t* exitEvent = BntExitEventPlaceholder();
  if (!InitializeBNT(command, &start, &servers, exitEvent, kConnectionTimeoutMs, kCommunicationTimeoutMs)) {
    MAINLOG(BNT_LOGLEVEL_ERROR, "_tmain():InitializeBNT()");
  } else if (CheckJobLogDB(start.joblogdb_path, BntRepairLockWaitMs()) == 0) {
    // StartBNT moves the servers out of the list, so the clear below has something to close only
    // when the database check failed.
    StartBNT(start, servers, exitEvent);
    status = kBntExitDone;
  }
  // Closing the servers removes their FIFO files: a task that serves nobody leaves none behind.
  servers.clear();
  MAINLOG(BNT_LOGLEVEL_INFO, "##### BNT PROCESS FINISH!! #####");
  // Released after the servers are closed, so that a new instance cannot create its FIFOs while
  // this one is still removing them.
  running.Unlock();
  return status;
}
