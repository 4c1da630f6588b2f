// Loads the core plug-in of the tree it stands in (as the application does, from
// Contents/PlugIns) and prints what its settings exports give, one "key=value" per line.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "zarvetCoreIF.h"

namespace {

template <typename Fn>
Fn Bind(void* core, const char* name) {
  return reinterpret_cast<Fn>(dlsym(core, name));
}

}  // namespace

int main() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 2;
  exe[n] = '\0';
  std::string contents(exe);
  contents = contents.substr(0, contents.rfind('/'));  // .../Contents/MacOS
  contents = contents.substr(0, contents.rfind('/'));  // .../Contents
  void* core = dlopen((contents + "/PlugIns/zarvetCore.plugin/zarvetCore.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!core) {
    std::printf("load=%s\n", dlerror());
    return 3;
  }
  using CopyOut = void (*)(char*, int);
  auto init = Bind<bool (*)()>(core, "CC_InitInstance");
  auto volume = Bind<int (*)()>(core, "CC_GetVolumeLimitIF");
  if (!init || !volume) return 4;
  std::printf("init=%d\n", init() ? 1 : 0);
  for (const char* name : {"CC_GetUserSettingFilePathIF", "CC_GetSystemCommonFilePathIF", "CC_GetFolderPathIF",
                           "CC_GetDateIF"}) {
    auto getter = Bind<CopyOut>(core, name);
    char buffer[1000] = "";
    if (getter) getter(buffer, sizeof buffer);
    std::printf("%s=%s\n", name, buffer);
  }
  std::printf("volume=%d\n", volume());
  dlclose(core);
  return 0;
}
