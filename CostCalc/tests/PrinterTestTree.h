// A core tree with the printer plug-ins the manager loads: empty stand-ins, each a copy of its
// own (one may be left out), the real usage plug-in or its stand-in, and an Info.plist with the
// application version and two localizations.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CoreTestTree.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {

inline constexpr const char* kPrinterPlugIns[] = {"molvinPDiscovery", "molvinDevice", "molvinJoblog",
                                                  "molvinPrint",      "molvinMedia",  "molvinCounter"};

enum class UsagePlugIn { kReal, kStandIn };

class PrinterTree : public CoreTree {
 protected:
  explicit PrinterTree(std::set<std::string> missing = {}, UsagePlugIn usage = UsagePlugIn::kReal,
                       TreeLogger logger = TreeLogger::kReal)
      : CoreTree(logger), missing_(std::move(missing)), usage_(usage) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    CoreTree::SetUp();
    for (const char* name : kPrinterPlugIns) {
      if (missing_.count(name)) continue;
      fs::create_directories(PlugInFolder(name));
      fs::copy_file(TEST_PLUGINS_DIR "/standinprinter.so", PlugInFile(name));
    }
    if (usage_ == UsagePlugIn::kReal) {
      fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/molvinadmutil.plugin",
                                   PlugInFolder("molvinadmutil"));
    } else {
      fs::create_directories(PlugInFolder("molvinadmutil"));
      fs::copy_file(TEST_PLUGINS_DIR "/standinusage.so", PlugInFile("molvinadmutil"));
    }
    for (const char* l : {"ja", "ko"}) fs::create_directories(contents_ + "/Resources/" + l + ".lproj");
    ASSERT_TRUE(WriteFile(contents_ + "/Info.plist",
                          "<plist><dict><key>CFBundleVersion</key><string>1.0.2</string></dict></plist>"));
  }

  // Puts a stand-in module of the tests in the plug-in's place, a copy of its own.
  void UseStandIn(const std::string& name, const std::string& module) const {
    std::filesystem::copy_file(TEST_PLUGINS_DIR "/" + module + ".so", PlugInFile(name),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A function of the stand-in module loaded in the plug-in's place.
  template <typename Fn>
  Fn StandIn(const char* plugIn, const char* name) const {
    void* module = dlopen(PlugInFile(plugIn).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(module, nullptr);
    Fn fn = reinterpret_cast<Fn>(dlsym(module, name));
    dlclose(module);
    return fn;
  }
  std::string PlugInFolder(const std::string& name) const { return contents_ + "/PlugIns/" + name + ".plugin"; }
  std::string PlugInFile(const std::string& name) const { return PlugInFolder(name) + "/" + name + ".so"; }
  // Whether this process has the plug-in loaded (it is not loaded by asking).
  bool Loaded(const std::string& name) const {
    void* handle = dlopen(PlugInFile(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }

  // A printer as the application hands it over.
  static tagPRINTER_ADD_INFO_t Printer(const char* id, const char* name, const char* language, bool regist) {
    tagPRINTER_ADD_INFO_t info{};
    std::strcpy(info.printerId, id);
    std::strcpy(info.name, name);
    std::strcpy(info.language, language);
    std::strcpy(info.serialNumber, "SN-1");
    std::strcpy(info.modelName, "Model");
    std::strcpy(info.connectionIF, "ipv4");
    std::strcpy(info.portName, "127.0.0.2");
    std::strcpy(info.password, "c3RvcmVk");
    std::strcpy(info.supportCommand, "joblog;media");
    info.cycleAcquisition = 1;
    info.regist = regist;
    info.locationId = 7;
    info.nicIndex = 3;
    return info;
  }
  static long Add(const char* id, const char* name = "P", const char* language = "JP", bool regist = true) {
    tagPRINTER_ADD_INFO_t info = Printer(id, name, language, regist);
    return AddPrinterIF(&info);
  }

  std::set<std::string> missing_;
  UsagePlugIn usage_;
};

// One consumption row as expected.
struct UsedRow {
  uint8_t kind;
  const char* name;
  const char* value;
  uint32_t number;
};
inline void ExpectUsedRows(const tagPRINTER_USED_t* rows, const std::vector<UsedRow>& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
    EXPECT_STREQ(rows[i].name, expected[i].name) << i;
    EXPECT_STREQ(rows[i].value, expected[i].value) << i;
    EXPECT_EQ(rows[i].number, expected[i].number) << i;
  }
}

// The list of kind 0 as an owned copy.
struct PrinterList {
  PrinterList() { count = GetPrinterListIF(0, &infos); }
  ~PrinterList() { ReleasePrinterListIF(&infos); }
  tagPRINTER_INFO_t* infos = nullptr;
  int count = 0;
};

}  // namespace zarvet::test
