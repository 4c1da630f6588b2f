// Two simulated printers on 127.0.0.2 and 127.0.0.3 and the real transport and device plug-ins,
// copied into a private plug-in folder whose transport settings point at the simulator.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CPrinterSim.h"
#include "MacUtility.h"
#include "PDDevice.h"
#include "TestEnvironment.h"
#include "VeruduTransport.h"

namespace transport_test {

constexpr const char* kFirst = "127.0.0.2";
constexpr const char* kSecond = "127.0.0.3";

inline std::string InstallPlugin(const std::string& folder, const char* built, const std::string& bundle) {
  std::string dir = bundle.empty() ? folder : folder + "/" + bundle + ".plugin";
  std::filesystem::create_directories(dir);
  std::string target = dir + "/" + std::filesystem::path(built).filename().string();
  std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimConfig config;
    SimPrinterConfig first, second;
    first.address = kFirst;
    second.address = kSecond;
    second.serial = "SIM0000002";
    second.mac = "00:1B:A9:00:00:02";
    second.utcOffset = -18000;
    config.printers = {first, second};
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
    plugins = zarvet::test::MakeDir("PlugIns");
    SetResponseTimeout(2000);
    std::string path = InstallPlugin(plugins, TEST_TRANSPORT, "molvinverudu");
    transport = LoadLibrary(path.c_str());
    ASSERT_NE(transport, nullptr);
    initialize = reinterpret_cast<VERUDU_INITIALIZE>(GetProcAddress(transport, "Initialize"));
    terminate = reinterpret_cast<VERUDU_TERMINATE>(GetProcAddress(transport, "Terminate"));
    send = reinterpret_cast<VERUDU_SENDCOMMAND>(GetProcAddress(transport, "SendCommand"));
    release = reinterpret_cast<VERUDU_FREECOMMANDRESPONSE>(GetProcAddress(transport, "freeCommandResponse"));
    render = reinterpret_cast<VERUDU_CREATEXMLFROMCMDSPEC>(GetProcAddress(transport, "CreateXMLfromCmdSpec"));
    ASSERT_TRUE(initialize && terminate && send && release && render);
  }
  void TearDown() override {
    if (sim) sim->Stop();
  }

  void SetResponseTimeout(unsigned ms) {
    ASSERT_TRUE(zarvet::test::WriteFile(plugins + "/molvinverudu.conf", "Port=" + std::to_string(sim->Port()) +
                                                                           "\nResponseTimeout=" + std::to_string(ms) +
                                                                           "\n"));
  }

  static _tagConnectInfo Connect(const char* address) {
    _tagConnectInfo info{};
    info.portType = 1;
    std::strcpy(info.portName, address);
    return info;
  }
  static _tagRizaConfig Config(const char* address, uint32_t retries = 0) {
    _tagRizaConfig config{};
    config.connectInfo.portType = 1;
    std::strcpy(config.connectInfo.portName, address);
    config.commRetryCount = retries;
    config.commRetryInterval = 50;
    return config;
  }

  std::unique_ptr<CPrinterSim> sim;
  std::string plugins;
  HMODULE transport = nullptr;
  VERUDU_INITIALIZE initialize = nullptr;
  VERUDU_TERMINATE terminate = nullptr;
  VERUDU_SENDCOMMAND send = nullptr;
  VERUDU_FREECOMMANDRESPONSE release = nullptr;
  VERUDU_CREATEXMLFROMCMDSPEC render = nullptr;
};

// A command tree built in the test: service, operation and top-level elements name=text.
class Command {
 public:
  Command(const char* service, const char* operation, std::initializer_list<std::pair<std::string, std::string>> params = {}) {
    std::strcpy(spec.service, service);
    std::strcpy(spec.operation, operation);
    for (const auto& [name, text] : params) {
      names.push_back(name);
      texts.push_back(text);
    }
    elements.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      elements[i] = {};
      elements[i].name = names[i].data();
      elements[i].text = texts[i].data();
    }
    spec.params = elements.empty() ? nullptr : elements.data();
    spec.paramCount = static_cast<uint32_t>(elements.size());
  }
  Command(const Command&) = delete;
  _tagCmdSpec spec{};

 private:
  std::vector<std::string> names, texts;
  std::vector<_tagXmlElemKeyValue> elements;
};

}  // namespace transport_test
