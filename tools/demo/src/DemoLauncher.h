// `zarvet-demo run`: the simulator, the setup and the report as this process's descendants, and
// an ending that leaves none of them behind.
#pragma once

#include <string>

namespace demo {

int Run(int argc, char** argv);

// True when `folder` is this user's own 0700 folder; otherwise says why on standard error.
bool IsOwnFolder(const std::string& folder);

}  // namespace demo
