// The media plug-in against a simulated printer over TCP through the real transport: the
// transport copied into the plug-in folder with its settings pointing at the simulator, a media
// folder for the printer, and the send operations' job waits without sleeps.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "CPrinterSim.h"
#include "MediaExchange.h"
#include "MediaTestSupport.h"

namespace media_test {

constexpr const char* kPrinter = "127.0.0.2";

class MediaSimTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    folder_ = zarvet::test::MakeDir("media");
    SimConfig config;
    SimPrinterConfig printer;
    printer.address = kPrinter;
    printer.chunkSize = 100;
    printer.media.folder = folder_;
    config.printers = {printer};
    sim_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    std::filesystem::create_directories(plugins_ + "/molvinverudu.plugin");
    std::filesystem::copy_file(TEST_TRANSPORT, plugins_ + "/molvinverudu.plugin/molvinverudu.so",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(zarvet::test::WriteFile(plugins_ + "/molvinverudu.conf",
                                        "Port=" + std::to_string(sim_->Port()) + "\nResponseTimeout=3000\n"));
    g_mediaJobSleeper = [this](unsigned) { ++sleeps_; };
  }
  void TearDown() override {
    g_mediaJobSleeper = nullptr;
    if (sim_) sim_->Stop();
    MediaTest::TearDown();
  }

  static _tagRizaConfig Config() {
    _tagRizaConfig config{};
    config.connectInfo.portType = 1;
    std::strcpy(config.connectInfo.portName, kPrinter);
    return config;
  }
  // A file of the printer's media folder ("PT001/media_name", "mit_map", ...).
  void Hold(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(zarvet::test::WriteFile(folder_ + "/" + name, bytes));
  }
  template <typename F>
  void Switch(F change) {
    sim_->Update(0, [&](SimPrinterConfig& p) { change(p.media); });
  }
  std::vector<SimCommand> Sent() { return sim_->Media().Recorder(0).Commands(); }
  std::vector<SimJob> Jobs() { return sim_->Media().Recorder(0).Jobs(); }
  std::vector<SimCommand> Sent(const std::string& operation) {
    std::vector<SimCommand> out;
    for (const SimCommand& c : Sent())
      if (c.operation == operation) out.push_back(c);
    return out;
  }
  std::string Out(const std::string& name) { return folder_ + "-out-" + name; }

  std::string folder_;
  std::unique_ptr<CPrinterSim> sim_;
  int sleeps_ = 0;
};

}  // namespace media_test
