// Fixtures of the protocol-library tests: a fake plug-in folder that getLibPath looks into, the
// scripted transport and the category-recording logger placed in it, and their control functions.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppLoggerInfo.h"
#include "CVeruduMng.h"
#include "MacUtility.h"
#include "ScriptedTransport.h"
#include "TestEnvironment.h"
#include "admbase.h"

namespace protocol_test {

namespace fs = std::filesystem;

// A plug-in folder in the private tree, with this process posing as PlugIns/self.plugin/self.so.
inline std::string UsePluginFolder() {
  std::string dir = zarvet::test::Root() + "/PlugIns";
  fs::create_directories(dir + "/self.plugin");
  admbase::setModulePathForTesting((dir + "/self.plugin/self.so").c_str());
  return dir;
}

// dir/name.plugin/name.so, a link to `module` (a link keeps one loaded copy of the module).
inline void PlacePlugin(const std::string& dir, const std::string& name, const std::string& module) {
  fs::create_directories(dir + "/" + name + ".plugin");
  fs::create_symlink(module, dir + "/" + name + ".plugin/" + name + ".so");
}

// The main bundle of this process: Root()/<name>.app, with a resources folder.
inline std::string UseMainBundle(const std::string& name = "zarvet") {
  std::string contents = zarvet::test::Root() + "/" + name + ".app/Contents";
  fs::create_directories(contents + "/MacOS");
  fs::create_directories(contents + "/Resources");
  SetMainExecutablePathForTesting(contents + "/MacOS/" + name);
  return contents + "/Resources";
}

template <typename F>
F Bind(void* module, const char* name) {
  void* symbol = module ? dlsym(module, name) : nullptr;
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<F>(symbol);
}

// The scripted transport's control interface (the same loaded copy the library uses).
struct Script {
  Script() : module(dlopen(TEST_SCRIPTED_TRANSPORT, RTLD_NOW | RTLD_LOCAL)) {
    reset = Bind<SCRIPT_RESET>(module, "ScriptReset");
    queue = Bind<SCRIPT_QUEUE_ANSWER>(module, "ScriptQueueAnswer");
    setInitializeResult = Bind<SCRIPT_SET_INITIALIZE_RESULT>(module, "ScriptSetInitializeResult");
    commandCount = Bind<SCRIPT_COMMAND_COUNT>(module, "ScriptCommandCount");
    getCommand = Bind<SCRIPT_GET_COMMAND>(module, "ScriptGetCommand");
    commandXml = Bind<SCRIPT_COMMAND_XML>(module, "ScriptCommandXml");
    counter = Bind<SCRIPT_COUNTER>(module, "ScriptCounter");
    if (reset) reset();
  }
  ~Script() {
    if (module) dlclose(module);
  }
  ScriptedCommand Command(uint32_t i) const {
    ScriptedCommand c{};
    EXPECT_TRUE(getCommand(i, &c));
    return c;
  }
  std::string Xml(uint32_t i) const {
    std::vector<char> text(commandXml(i, nullptr, 0) + 1);
    commandXml(i, text.data(), static_cast<uint32_t>(text.size()));
    return text.data();
  }
  void* module;
  SCRIPT_RESET reset;
  SCRIPT_QUEUE_ANSWER queue;
  SCRIPT_SET_INITIALIZE_RESULT setInitializeResult;
  SCRIPT_COMMAND_COUNT commandCount;
  SCRIPT_GET_COMMAND getCommand;
  SCRIPT_COMMAND_XML commandXml;
  SCRIPT_COUNTER counter;
};

struct LoggedCall {
  std::string category, subCategory, message, file, runtimeLevel;
  int runtimeLevelResult;
  char level;
  tagAPPLOGGER_INFO_t info;
};

// The category-recording logger of tests/plugins, placed as molvinLogger.plugin.
struct CatLogger {
  explicit CatLogger(const std::string& pluginDir, const std::string& logger = TEST_PLUGINS_DIR "/catlogger.so") {
    PlacePlugin(pluginDir, "molvinLogger", logger);
    module = dlopen(logger.c_str(), RTLD_NOW | RTLD_LOCAL);
    count = Bind<int (*)()>(module, "CatCount");
    get = Bind<GetFn>(module, "CatGet");
  }
  ~CatLogger() {
    if (module) dlclose(module);
  }
  std::vector<LoggedCall> Calls() const {
    std::vector<LoggedCall> out;
    for (int i = 0, n = count(); i < n; ++i) {
      char category[256], sub[256], message[256], file[256], runtime[256];
      LoggedCall c{};
      if (get(i, category, sub, message, file, runtime, &c.runtimeLevelResult, &c.level, &c.info)) {
        c.category = category;
        c.subCategory = sub;
        c.message = message;
        c.file = file;
        c.runtimeLevel = runtime;
        out.push_back(c);
      }
    }
    return out;
  }
  bool Logged(const std::string& text) const {
    for (const auto& c : Calls())
      if (c.message.find(text) != std::string::npos) return true;
    return false;
  }
  using GetFn = bool (*)(int, char*, char*, char*, char*, char*, int*, char*, tagAPPLOGGER_INFO_t*);
  void* module;
  int (*count)();
  GetFn get;
};

// The scripted transport placed as the library's transport, with a main bundle and plug-in folder.
inline std::string UseScriptedTransport() {
  UseMainBundle();
  std::string plugins = UsePluginFolder();
  PlacePlugin(plugins, "molvinverudu", TEST_SCRIPTED_TRANSPORT);
  return plugins;
}

// Responses as the transport hands them out, from the scripted answer's XML; the caller frees
// them (usually by linking them to a filter).
inline _tagCmdSpec* ScriptedResponses(const Script& script, const std::string& xml, uint32_t* count,
                                      const void* appData = nullptr, uint32_t appDataSize = 0) {
  EXPECT_TRUE(script.queue(0, true, xml.c_str(), appData, appDataSize)) << xml;
  _tagCmdSpec command{};
  _tagConnectInfo info{};
  CVeruduMng mng;
  _tagCmdSpec* responses = nullptr;
  *count = 0;
  EXPECT_EQ(mng.SendCommand(&info, nullptr, nullptr, 0, 0, &command, nullptr, 0, &responses, count, nullptr, 0), 0u);
  return responses;
}

// Tests that run the library against the scripted transport and read back what it logged.
class ScriptedTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugins_ = UseScriptedTransport();
    log_ = std::make_unique<CatLogger>(plugins_);
  }
  std::string plugins_;
  std::unique_ptr<CatLogger> log_;
};

}  // namespace protocol_test
