// The names a built module defines for the dynamic linker, for tests of a plug-in's export set.
#pragma once

#include <cstdio>
#include <set>
#include <string>

namespace zarvet::test {

inline std::set<std::string> DefinedDynamicSymbols(const std::string& module) {
  std::set<std::string> names;
  FILE* nm = popen(("nm -D --defined-only '" + module + "'").c_str(), "r");
  if (!nm) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, nm)) {
    std::string text(line);
    size_t last = text.find_last_of(' ');
    if (last != std::string::npos) names.insert(text.substr(last + 1, text.find_last_not_of("\n") - last));
  }
  pclose(nm);
  return names;
}

}  // namespace zarvet::test
