// Loads the core plug-in of the tree it stands in (as the application does, from
// Contents/PlugIns) and prints what its settings exports give, one "key=value" per line; with the
// argument "printers", what its printer manager and unit-cost file exports give instead.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "zarvetCoreIF.h"

namespace {

template <typename Fn>
Fn Bind(void* core, const char* name) {
  return reinterpret_cast<Fn>(dlsym(core, name));
}

// The printer manager of the loaded core: its plug-in loading, one registered printer and its
// unit-cost file.
int Printers(void* core) {
  auto loadError = Bind<int (*)()>(core, "GetLoadErrorIndexIF");
  auto add = Bind<long (*)(tagPRINTER_ADD_INFO_t*)>(core, "AddPrinterIF");
  auto list = Bind<int (*)(int, tagPRINTER_INFO_t**)>(core, "GetPrinterListIF");
  auto release = Bind<void (*)(tagPRINTER_INFO_t**)>(core, "ReleasePrinterListIF");
  auto exportCost = Bind<int (*)(const char*, const char*, tagCostCalcUnitCost_t*)>(core, "UnitCostExportIF");
  if (!loadError || !add || !list || !release || !exportCost) return 4;
  std::printf("load=%d\n", loadError());
  tagPRINTER_ADD_INFO_t info{};
  std::strcpy(info.printerId, "00:11:22:33:44:55");
  std::strcpy(info.name, "P");
  info.regist = 1;
  add(&info);
  tagPRINTER_INFO_t* printers = nullptr;
  int count = list(0, &printers);
  std::printf("printers=%d interval=%d\n", count, count > 0 ? printers[0].interval : -1);
  release(&printers);
  tagCostCalcInk_t ink{"K", "50000", "700"};
  tagCostCalcUnitCost_t cost{&ink, 1, nullptr, 0, nullptr, 0, 0};
  std::printf("export=%d\n", exportCost(info.printerId, "", &cost));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
  if (argc > 1 && std::strcmp(argv[1], "printers") == 0) {
    int rc = Printers(core);
    dlclose(core);
    return rc;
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
