// A database driver for the fetch helper's tests: forwards to the real zarvetDbdrv named by
// ZARVET_TESTDB_REAL and injects one fault, chosen through the environment:
//   ZARVET_TESTDB_FAIL_ADD=N           the N-th AddJobLog fails with 5004
//   ZARVET_TESTDB_TIMEOUT_FROM_START=N  the N-th and every later StartJobLogDB answers 5101
//   ZARVET_TESTDB_KILL_BEFORE=N         SIGKILL before the N-th forwarded call of any export
//   ZARVET_TESTDB_KILL_AFTER=N          SIGKILL after the N-th forwarded call returned
// With ZARVET_TESTDB_TRACE set, every call appends its name to that file, and StartJobLogDB also
// the record number the resume file ZARVET_TESTDB_RESUME names at that moment (0 without one).
// Every load of this driver also appends "load"; the counts live in the environment, so that they
// would hold across loads.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"

namespace {

struct Real {
  Real() {
    const char* path = std::getenv("ZARVET_TESTDB_REAL");
    module = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
  }
  ~Real() {
    if (module) dlclose(module);
  }
  template <typename Fn>
  Fn Get(const char* name) const {
    return module ? reinterpret_cast<Fn>(dlsym(module, name)) : nullptr;
  }
  void* module;
};

Real& Driver() {
  static Real real;
  return real;
}

long Setting(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 10) : 0;
}

// Counts one more call of `counter` and returns the new count.
long Count(const char* counter) {
  const long n = Setting(counter) + 1;
  setenv(counter, std::to_string(n).c_str(), 1);
  return n;
}

void Trace(const std::string& line) {
  if (const char* path = std::getenv("ZARVET_TESTDB_TRACE")) std::ofstream(path, std::ios::app) << line << '\n';
}

__attribute__((constructor)) void TraceLoad() { Trace("load"); }

void TraceResumePoint() {
  const char* path = std::getenv("ZARVET_TESTDB_RESUME");
  if (!path) return;
  uint32_t number = 0;
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(&number), sizeof number);
  Trace("resume=" + std::to_string(number));
}

// Brackets every forwarded call with the kill points.
struct Call {
  explicit Call(const char* name) : n(Count("ZARVET_TESTDB_CALLS")) {
    Trace(name);
    if (n == Setting("ZARVET_TESTDB_KILL_BEFORE")) kill(getpid(), SIGKILL);
  }
  ~Call() {
    if (n == Setting("ZARVET_TESTDB_KILL_AFTER")) kill(getpid(), SIGKILL);
  }
  long n;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int StartJobLogDB(const char* folder, unsigned long long volume) {
  Call call("StartJobLogDB");
  TraceResumePoint();
  const long from = Setting("ZARVET_TESTDB_TIMEOUT_FROM_START");
  if (Count("ZARVET_TESTDB_STARTS") >= from && from > 0) return static_cast<int>(JOBLOGDB_ERR_LOCK_TIMEOUT);
  auto fn = Driver().Get<int (*)(const char*, unsigned long long)>("StartJobLogDB");
  return fn ? fn(folder, volume) : static_cast<int>(JOBLOGDB_ERR_PARAM);
}

extern "C" __attribute__((visibility("default"))) int EndJobLogDB() {
  Call call("EndJobLogDB");
  auto fn = Driver().Get<int (*)()>("EndJobLogDB");
  return fn ? fn() : 0;
}

extern "C" __attribute__((visibility("default"))) int GetFieldSetId(tagJOBLOGDB_FIELDSET_t* set, int32_t* id) {
  Call call("GetFieldSetId");
  auto fn = Driver().Get<int (*)(tagJOBLOGDB_FIELDSET_t*, int32_t*)>("GetFieldSetId");
  return fn ? fn(set, id) : static_cast<int>(JOBLOGDB_ERR_PARAM);
}

extern "C" __attribute__((visibility("default"))) int AddJobLog(const tagJOBLOGDB_DATA_t* record, const char* encoding,
                                                                const tagJoblogField_t* fields,
                                                                unsigned long fieldCount) {
  Call call("AddJobLog");
  if (Count("ZARVET_TESTDB_ADDS") == Setting("ZARVET_TESTDB_FAIL_ADD")) return static_cast<int>(JOBLOGDB_ERR_FOLDER);
  auto fn = Driver().Get<int (*)(const tagJOBLOGDB_DATA_t*, const char*, const tagJoblogField_t*, unsigned long)>(
      "AddJobLog");
  return fn ? fn(record, encoding, fields, fieldCount) : static_cast<int>(JOBLOGDB_ERR_PARAM);
}

extern "C" __attribute__((visibility("default"))) int Commit() {
  Call call("Commit");
  auto fn = Driver().Get<int (*)()>("Commit");
  return fn ? fn() : static_cast<int>(JOBLOGDB_ERR_NOT_OPEN);
}
