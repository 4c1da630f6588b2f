// The staged print, counter and maintenance plug-ins in a private plug-in folder: against the
// simulator over the real transport, or against the scripted transport for answers the simulator
// does not give.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProtocolTestSupport.h"
#include "TransportFixture.h"
#include "rizaCounter.h"
#include "rizaMaintenance.h"
#include "rizaPrint.h"

namespace plugin_test {

using transport_test::kFirst;

// The exports the tests call, bound from one loaded plug-in.
struct Exports {
  // dlsym gives null for a name it does not find, so a failed lookup shows up as a null member and
  // not as a link error. Each name has to be listed with the module that exports it.
  void Bind(void* print, void* counter, void* maintenance) {
// #name turns the member's name into the symbol string, so member and export must be spelled
// alike. The leading :: picks the declared function, since inside the struct the bare name means
// the member being assigned.
#define ZARVET_BIND(module, name) name = reinterpret_cast<decltype(&::name)>(dlsym(module, #name))
    ZARVET_BIND(print, PPGetStatusInfo);
    ZARVET_BIND(print, PPReleaseStatusInfo);
    ZARVET_BIND(print, PPGetCapabilityInfo);
    ZARVET_BIND(print, PPReleaseCapabilityInfo);
    ZARVET_BIND(print, PPGetJobInfo);
    ZARVET_BIND(print, PPReleaseJobInfo);
    ZARVET_BIND(print, PPGetStatuses);
    ZARVET_BIND(print, PPGetCapabilities);
    ZARVET_BIND(print, PPGetPapersizeCap);
    ZARVET_BIND(print, PPGetCustomPapersizeRange);
    ZARVET_BIND(print, PPGetCurrentPapersizeInfo);
    ZARVET_BIND(print, PPGetStatusRaw);
    ZARVET_BIND(print, PPUpdateFirmware);
    ZARVET_BIND(counter, PCGetStatusInfo);
    ZARVET_BIND(counter, PCReleaseStatusInfo);
    ZARVET_BIND(maintenance, pmTestPrint);
    ZARVET_BIND(maintenance, pmExecJobTestPrint);
    ZARVET_BIND(maintenance, pmCancelJob);
    ZARVET_BIND(maintenance, pmGetJobExecStatus);
    ZARVET_BIND(maintenance, pmReleaseJobID);
    ZARVET_BIND(maintenance, pmGetCapabilityInfo);
    ZARVET_BIND(maintenance, pmReleaseCapabilityInfo);
    ZARVET_BIND(maintenance, pmGetTestPrintSyncType);
#undef ZARVET_BIND
    // Five names, at least one from each module, are checked. ASSERT_TRUE returns from Bind alone,
    // but GoogleTest skips the test body after a fatal failure during SetUp.
    ASSERT_TRUE(PPGetStatusInfo && PPUpdateFirmware && PCGetStatusInfo && pmTestPrint && pmGetTestPrintSyncType);
  }
  // The pointer types follow the declarations in the plug-in headers, so a changed signature
  // reaches the tests at compile time. decltype does not evaluate its operand, so naming a
  // function here needs no linking against the plug-in.
  decltype(&::PPGetStatusInfo) PPGetStatusInfo = nullptr;
  decltype(&::PPReleaseStatusInfo) PPReleaseStatusInfo = nullptr;
  decltype(&::PPGetCapabilityInfo) PPGetCapabilityInfo = nullptr;
  decltype(&::PPReleaseCapabilityInfo) PPReleaseCapabilityInfo = nullptr;
  decltype(&::PPGetJobInfo) PPGetJobInfo = nullptr;
  decltype(&::PPReleaseJobInfo) PPReleaseJobInfo = nullptr;
  decltype(&::PPGetStatuses) PPGetStatuses = nullptr;
  decltype(&::PPGetCapabilities) PPGetCapabilities = nullptr;
  decltype(&::PPGetPapersizeCap) PPGetPapersizeCap = nullptr;
  decltype(&::PPGetCustomPapersizeRange) PPGetCustomPapersizeRange = nullptr;
  decltype(&::PPGetCurrentPapersizeInfo) PPGetCurrentPapersizeInfo = nullptr;
  decltype(&::PPGetStatusRaw) PPGetStatusRaw = nullptr;
  decltype(&::PPUpdateFirmware) PPUpdateFirmware = nullptr;
  decltype(&::PCGetStatusInfo) PCGetStatusInfo = nullptr;
  decltype(&::PCReleaseStatusInfo) PCReleaseStatusInfo = nullptr;
  decltype(&::pmTestPrint) pmTestPrint = nullptr;
  decltype(&::pmExecJobTestPrint) pmExecJobTestPrint = nullptr;
  decltype(&::pmCancelJob) pmCancelJob = nullptr;
  decltype(&::pmGetJobExecStatus) pmGetJobExecStatus = nullptr;
  decltype(&::pmReleaseJobID) pmReleaseJobID = nullptr;
  decltype(&::pmGetCapabilityInfo) pmGetCapabilityInfo = nullptr;
  decltype(&::pmReleaseCapabilityInfo) pmReleaseCapabilityInfo = nullptr;
  decltype(&::pmGetTestPrintSyncType) pmGetTestPrintSyncType = nullptr;
};

// For built "out/libP.so" and name "molvinPrint" the path opened is
// plugins/molvinPrint.plugin/libP.so, inside the private folder and not in the build output.
inline void* LoadInto(const std::string& plugins, const char* built, const char* name) {
  transport_test::InstallPlugin(plugins, built, name);
  std::string path = plugins + "/" + name + ".plugin/" + std::filesystem::path(built).filename().string();
  // RTLD_NOW makes an unresolved function fail here, as a null handle, and not later at its first
  // call. RTLD_LOCAL keeps the symbols from serving libraries loaded afterwards, so the exports
  // are reached through the handle.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The plug-ins against the simulator's first printer over the real transport.
class OverSimulator : public transport_test::TransportTest, public Exports {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // The order print, counter, maintenance is what the Bind call below relies on.
    modules = {LoadInto(plugins, TEST_PRINT_PLUGIN, "molvinPrint"), LoadInto(plugins, TEST_COUNTER_PLUGIN, "molvinCounter"),
               LoadInto(plugins, TEST_MAINTENANCE_PLUGIN, "molvinMaintenance")};
    for (void* m : modules) ASSERT_NE(m, nullptr) << dlerror();
    Bind(modules[0], modules[1], modules[2]);
    config = Config(kFirst);
  }
  // GoogleTest runs this even after a fatal failure in SetUp, so a handle may be null. The
  // plug-ins are closed before the base class is torn down, and the bound pointers must not be
  // called afterwards.
  void TearDown() override {
    for (void* m : modules)
      if (m) dlclose(m);
    TransportTest::TearDown();
  }
  template <typename F>
  void Printer(F change) {
    sim->Update(0, change);
  }
  // Operations the first printer received on a service, in order.
  std::vector<std::string> Operations(const std::string& service) const {
    std::vector<std::string> out;
    for (const SimCommand& c : sim->Commands(kFirst))
      if (c.service == service) out.push_back(c.operation);
    return out;
  }
  std::vector<void*> modules;
  _tagRizaConfig config{};
};

// The plug-ins against the scripted transport.
class OverScript : public ::testing::Test, public Exports {
 protected:
  void SetUp() override {
    protocol_test::UseMainBundle();
    plugins = zarvet::test::MakeDir("PlugIns");
    protocol_test::PlacePlugin(plugins, "molvinverudu", TEST_SCRIPTED_TRANSPORT);
    script = std::make_unique<protocol_test::Script>();
    modules = {LoadInto(plugins, TEST_PRINT_PLUGIN, "molvinPrint"), LoadInto(plugins, TEST_COUNTER_PLUGIN, "molvinCounter"),
               LoadInto(plugins, TEST_MAINTENANCE_PLUGIN, "molvinMaintenance")};
    for (void* m : modules) ASSERT_NE(m, nullptr) << dlerror();
    Bind(modules[0], modules[1], modules[2]);
  }
  void TearDown() override {
    // This is the script's own reset, not that of the unique_ptr, and it runs while the plug-ins
    // are still loaded. The pointer is null if SetUp stopped before creating it.
    if (script) script->reset();  // answers left in the queue
    for (void* m : modules)
      if (m) dlclose(m);
  }
  // Queues one answer of the service, `times` times.
  void Answer(const std::string& service, const std::string& operation, const std::string& body, int times = 1) {
    // The arguments go in unescaped, so the body has to be ready-made XML. It follows a response
    // element that is fixed to OK.
    const std::string xml = "<response service=\"" + service + "\" operation=\"" + operation +
                            "\"><zeph:response>OK</zeph:response>" + body + "</response>";
    for (int i = 0; i < times; ++i) ASSERT_TRUE(script->queue(0, true, xml.c_str(), nullptr, 0));
  }
  std::string plugins;
  std::unique_ptr<protocol_test::Script> script;
  std::vector<void*> modules;
};

}  // namespace plugin_test
