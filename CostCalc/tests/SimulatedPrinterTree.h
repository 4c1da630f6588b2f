// A core tree whose device, job-log, print, media and counter plug-ins are the staged ones,
// talking over the staged transport to printers of the simulator; the system settings ask for no
// retries, so that a printer that does not answer fails at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CPrinterSim.h"
#include "CostCalcPrinter.h"
#include "PrinterTestTree.h"

namespace zarvet::test {

class SimulatedPrinterTree : public PrinterTree {
 protected:
  void StartPrinters(std::vector<SimPrinterConfig> printers) {
    namespace fs = std::filesystem;
    SimConfig config;
    config.printers = std::move(printers);
    sim_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    for (const char* name : {"molvinDevice", "molvinJoblog", "molvinPrint", "molvinMedia", "molvinCounter"}) {
      fs::remove_all(PlugInFolder(name));
      fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/" + std::string(name) + ".plugin",
                                   PlugInFolder(name));
    }
    fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/molvinverudu.plugin", PlugInFolder("molvinverudu"));
    ASSERT_TRUE(WriteFile(contents_ + "/PlugIns/molvinverudu.conf",
                          "Port=" + std::to_string(sim_->Port()) + "\nResponseTimeout=5000\n"));
    const std::string settingsFile = contents_ + "/Resources/CMSystemSetting.cfg";
    std::string settings = ReadFile(settingsFile);
    for (const char* element : {"CommuRetryCount", "UsbRetryCount"}) {
      const std::string open = std::string("<") + element + ">";
      const size_t at = settings.find(open);
      ASSERT_NE(at, std::string::npos) << element;
      settings.replace(at + open.size(), settings.find('<', at + open.size()) - at - open.size(), "0");
    }
    ASSERT_TRUE(WriteFile(settingsFile, settings));
  }
  void TearDown() override {
    if (sim_) sim_->Stop();
    PrinterTree::TearDown();
  }

  // A simulated printer on `address` with no job records.
  static SimPrinterConfig SimPrinter(const std::string& address) {
    SimPrinterConfig p;
    p.address = address;
    p.jobs = 0;
    return p;
  }
  // A printer of the simulator as the application registers it under `id`.
  static tagPRINTER_ADD_INFO_t SimPrinterInfo(const char* id, const char* address) {
    tagPRINTER_ADD_INFO_t info = Printer(id, id, "JP", true);
    std::strcpy(info.portName, address);
    info.locationId = 0;
    info.nicIndex = 0;
    return info;
  }

  std::unique_ptr<CPrinterSim> sim_;
};

}  // namespace zarvet::test
