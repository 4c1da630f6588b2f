// `zarvet-demo run`: the simulator, the setup and the report as this process's descendants, and
// an ending that leaves none of them behind.
#pragma once

namespace demo {

int Run(int argc, char** argv);

}  // namespace demo
