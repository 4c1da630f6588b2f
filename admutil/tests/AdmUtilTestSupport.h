// Fixtures of the usage plug-in tests: the recording logger placed where the library log looks,
// the usage bundle stand-ins placed where the plug-in looks, the count file, and a fake opener.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "AdmUtilInternal.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"
#include "VexarlibBundle.h"
#include "admbase.h"
#include "molvinadmutil.h"

// The exports, called in-process.
ZARVET_EXPORT int ALM_Initialize(ALM_HANDLE*, const char*, const char*, const char* const*, int, const char* const*,
                                 int);
ZARVET_EXPORT int ALM_Terminate(ALM_HANDLE*);
ZARVET_EXPORT int ALM_CountUp(ALM_HANDLE, const char*);
ZARVET_EXPORT int ALM_SetString(ALM_HANDLE, const char*, const char*);
ZARVET_EXPORT int ALM_SetCount(ALM_HANDLE, const char*, uint32_t);
ZARVET_EXPORT int ALM_SetCountEx(ALM_HANDLE, const char*, uint32_t, uint32_t, uint32_t);

ZARVET_EXPORT int StartWebManual(void*, const char*, const char*, const char*, const char*, const char*, uint16_t,
                                 const char*, const char*);
ZARVET_EXPORT int GetSupportedLanguages(tagSUPPORTED_LANGUAGE_t*, int*);
ZARVET_EXPORT int auStringToInt(int, int, const char*, void*);
ZARVET_EXPORT const char* convertLocalizationIdToKwsManualLanguageString(const char*);

namespace admutil_test {

namespace fs = std::filesystem;

inline std::string CountFilePath(const std::string& app = "App") {
  return zarvet::test::Root() + "/xdg-cache/Quorix/PCINFO/" + app + ".ctr";
}

inline std::string BundlePath() {
  return zarvet::test::Root() + "/xdg-data/T5M3XW8QKR.KW.common/" + kVexarlibBundlePath;
}

// Places a link to the stand-in `name` (a test plug-in) where the usage bundle belongs.
inline void PlaceBundle(const std::string& name) {
  fs::create_directories(fs::path(BundlePath()).parent_path());
  fs::create_symlink(std::string(TEST_PLUGINS_DIR) + "/" + name + ".so", BundlePath());
}

// The accepting stand-in's record of what it was handed (the same loaded copy the plug-in uses).
struct AcceptingBundle {
  AcceptingBundle() : module(dlopen(TEST_PLUGINS_DIR "/acceptingbundle.so", RTLD_NOW | RTLD_LOCAL)) {}
  ~AcceptingBundle() { dlclose(module); }
  int Writes() {
    using Fn = int (*)(char*, size_t, char*, size_t, uint32_t*, uint32_t*);
    auto received = reinterpret_cast<Fn>(dlsym(module, "StandInReceived"));
    char text[4096], nameText[256];
    int writes = received(text, sizeof text, nameText, sizeof nameText, &supportedOptions, &writeOptions);
    contents = text;
    name = nameText;
    return writes;
  }
  void* module;
  std::string contents, name;
  uint32_t supportedOptions = 0, writeOptions = 0;
};

class UsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (zarvet::test::Root() + "/xdg-data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (zarvet::test::Root() + "/xdg-cache").c_str(), 1);
    // The library log finds its logger beside "this plug-in": the recording stand-in.
    std::string plugins = zarvet::test::Root() + "/PlugIns";
    fs::create_directories(plugins + "/self.plugin");
    fs::create_directories(plugins + "/molvinLogger.plugin");
    fs::create_symlink(TEST_RECORDING_LOGGER, plugins + "/molvinLogger.plugin/molvinLogger.so");
    admbase::setModulePathForTesting((plugins + "/self.plugin/self.so").c_str());
  }
  zarvet::test::LogRecorder log_;
};

}  // namespace admutil_test
