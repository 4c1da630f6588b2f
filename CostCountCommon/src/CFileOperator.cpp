/*
 * Runs open and read through a CTimedExecuter, so that the caller can put a time limit on them.
 * Each call packs its arguments and results into a struct on the caller's stack, which the body
 * fills in; the body must therefore be done with it when Execute returns.
 */
#include "CFileOperator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "CCMLibLogger.h"
#include "IHandleWait.h"

namespace {

struct OpenCall {
  const char* path;
  int flags;
  // The -1 values stand until the body has run. An error of -1 thus means that no result came
  // back, while 0 is success and a positive value is an errno.
  int descriptor = -1;
  int error = -1;
};

struct ReadCall {
  int descriptor;
  void* buffer;
  size_t size;
  long count = -1;
  int error = -1;
};

template <typename Call>
unsigned Run(CTimedExecuter* executer, unsigned (*body)(void*), Call* call, unsigned timeoutMs,
             unsigned* executeResult) {
  unsigned result = WAIT_FAILED;
  if (executer)
    result = executer->Execute(body, call, timeoutMs);
  else
    CMLOG('e', 0, "invalid parameter.");
  if (executeResult) *executeResult = result;
  return result;
}

}  // namespace

int CFileOperator::Open(const char* path, int flags, int* error, CTimedExecuter* executer, unsigned timeoutMs,
                        unsigned* executeResult) {
  OpenCall call{path, flags};
  // A null path never reaches the executer: descriptor and error stay -1 and the result is
  // WAIT_FAILED.
  if (path) {
    Run(executer, [](void* p) -> unsigned {
          auto* c = static_cast<OpenCall*>(p);
          int fd = open(c->path, c->flags | O_CLOEXEC, 0600);
          c->error = fd < 0 ? errno : 0;
          c->descriptor = fd;
          return 0;
        }, &call, timeoutMs, executeResult);
  } else if (executeResult) {
    *executeResult = WAIT_FAILED;
  }
  if (error) *error = call.error;
  return call.descriptor;
}

long CFileOperator::Read(int descriptor, void* buffer, size_t size, int* error, CTimedExecuter* executer,
                         unsigned timeoutMs, unsigned* executeResult) {
  ReadCall call{descriptor, buffer, size};
  Run(executer, [](void* p) -> unsigned {
        auto* c = static_cast<ReadCall*>(p);
        // One read only, so count may be less than size; 0 with error 0 is the end of the file.
        ssize_t n = read(c->descriptor, c->buffer, c->size);
        c->error = n < 0 ? errno : 0;
        c->count = static_cast<long>(n);
        return 0;
      }, &call, timeoutMs, executeResult);
  if (error) *error = call.error;
  return call.count;
}
