// Processes of the demo: starting programs by argv, and finding this launcher's descendants and
// this user's suite processes (the runtime's process-table scan) from /proc.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace demo {

// Starts `argv` (argv[0] is the path) with every descriptor but 0-2 closed; `stdoutFd` and
// `stderrFd` >= 0 become its standard output and error. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd = -1, int stderrFd = -1);

struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string exe;   // the program file, "" when unreadable
  std::string name;  // /proc/<pid>/comm
};

// The processes below `root` in the parent tree, deepest last.
std::vector<ProcessInfo> Descendants(pid_t root);
// The folder of the suite's named locks for a process of this user with these XDG_RUNTIME_DIR,
// XDG_CACHE_HOME and HOME values: its own private runtime folder, else its cache folder.
std::string LockFolderFor(const std::string& runtime, const std::string& cache, const std::string& home);
// This user's processes named `name` whose program file does not lie under `folder` and whose
// named locks are those of `lockFolder`.
std::vector<ProcessInfo> ForeignProcesses(const std::string& name, const std::string& folder,
                                          const std::string& lockFolder);

}  // namespace demo
