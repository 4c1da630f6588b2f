// Progress callbacks of a window that record what they are told, in order.
#pragma once

#include <string>
#include <vector>

namespace zarvet::test {

inline std::vector<std::string> g_progress;
inline void RecordForward(int value) { g_progress.push_back("forward " + std::to_string(value)); }
inline void RecordMaximum(int value) { g_progress.push_back("maximum " + std::to_string(value)); }
inline void RecordCancelEnabled(int value) { g_progress.push_back("cancel " + std::to_string(value)); }

}  // namespace zarvet::test
