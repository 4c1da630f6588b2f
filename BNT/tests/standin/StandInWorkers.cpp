/*
 * Stands in for the real fetch in tests. A get becomes a thread that notes its start, sleeps for
 * the delay written in its printer id, notes its end and reports success. The generator reads the
 * delay first, and a negative one makes it return an error without a worker. The notes go to the
 * file named by ZARVET_BNT_TRACE; without that variable none are written.
 */
#include "StandInWorkers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "CJobLogGetResultManager.h"
#include "CThreadGenerator.h"
#include "MacUtility.h"

namespace {

void Trace(char mark, const std::string& printerId) {
  const char* path = std::getenv("ZARVET_BNT_TRACE");
  if (!path || !*path) return;
  // Appending with one write per line keeps parallel workers from overwriting each other's lines.
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = mark + printerId + "\n";
  [[maybe_unused]] ssize_t n = write(fd, line.data(), line.size());
  close(fd);
}

class StandInWorker : public CThreadBase {
 public:
  StandInWorker(const std::string& printerId, CJobLogGetResultManager* manager, int delayMs)
      : m_printerId(printerId), m_manager(manager), m_delayMs(delayMs) {}

 protected:
  unsigned ThreadProc() override {
    Trace('+', m_printerId);
    Sleep(static_cast<unsigned>(m_delayMs));
    Trace('-', m_printerId);
    if (m_manager) m_manager->SetResult(m_printerId, BNT_MESSAGE_RESULT_SUCCESS_NEW, false);
    return 0;
  }

 private:
  std::string m_printerId;
  CJobLogGetResultManager* m_manager;
  int m_delayMs;
};

}  // namespace

// "A#300" gives 300, "A" gives 0 and "A#x" gives -1, which the generator turns into a failure.
int StandInDelayMs(const std::string& printerId) {
  const size_t mark = printerId.rfind('#');
  if (mark == std::string::npos) return 0;
  const std::string text = printerId.substr(mark + 1);
  if (text == "x") return -1;
  return std::atoi(text.c_str());
}

int CThreadGenerator::GenerateJobLogGetThread(const CBntMessage& message, const CBntStartCommandValue&,
                                              tagEXIT_EVENT_t*, std::vector<CThreadBase*>* workers) {
  const int delay = StandInDelayMs(message.GetPrinterId());
  if (delay < 0) return kInvalidParameter;
  auto* worker = new (std::nothrow) StandInWorker(message.GetPrinterId(), message.GetJobLogGetResultManager(), delay);
  if (!worker) return kNoMemory;
  // Nothing in this code deletes the worker; the list holds the only pointer to it.
  workers->push_back(worker);
  return kDone;
}

int CThreadGenerator::GenerateJobLogExportThread(const CBntMessage&, const CBntStartCommandValue&, tagEXIT_EVENT_t*,
                                                 std::vector<CThreadBase*>*) {
  return kDone;
}
