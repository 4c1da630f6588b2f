// A type-0 search over 64 simulated printers and 16 silent loopback addresses, against asking the
// same addresses one by one with synchronous net-snmp GETs (same time-out, same objects).
#include <benchmark/benchmark.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CPrinterSim.h"
#include "PDDiscovery.h"
#include "SnmpSearch.h"
#include "PrivateHome.h"
#include "admbase.h"

// Times one PDSearchPrinter call over the whole address list, and in a second benchmark a loop
// that waits for each address to answer or time out before it asks the next. Both share one Fleet,
// built on first use, which starts the simulator, prepares net-snmp and writes the plug-in's
// configuration into a temporary folder. Each benchmark checks the count of its last iteration and
// reports an error unless it is exactly 64, so the time of an incomplete search does not pass as a
// result.
extern "C" uint32_t PDSearchPrinter(const _tagPDSearchInfo*, PDNotifyCallback, PDQueryCancelCallback, void*);

namespace {

constexpr uint32_t kTimeoutMs = 300;
constexpr int kPrinters = 64, kSilent = 16;

struct Fleet {
  std::unique_ptr<CPrinterSim> sim;
  std::vector<std::string> addresses;
  Fleet() {
    SimConfig config;
    // With 0 here, the port in use is known only from SnmpPort() after Start, so the configuration
    // below is written after it.
    config.snmpPort = 0;
    for (int i = 1; i <= kPrinters; ++i) {
      SimPrinterConfig p;
      p.address = "127.0.1." + std::to_string(i);
      p.serial = "BENCH" + std::to_string(i);
      p.jobs = 0;
      config.printers.push_back(p);
      addresses.push_back(p.address);
    }
    // These go into the search list but not into the simulator's configuration. One by one, they
    // can cost 16 x 300 ms = 4.8 s of waiting.
    for (int i = 1; i <= kSilent; ++i) addresses.push_back("127.0.2." + std::to_string(i));
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    if (!sim->Start(&error)) throw std::runtime_error(error);
    std::string pattern = (std::filesystem::temp_directory_path() / "discovery-bench-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);  // net-snmp's persistent folder stays out of the home
    // Must come before init_snmp, which would otherwise read the machine's own net-snmp
    // configuration files.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, dir.c_str());
    init_snmp("discovery_bench");
    std::filesystem::create_directories(dir + "/qrvidsd.plugin");
    std::filesystem::copy_file(QRVIDSD_PLUGIN, dir + "/qrvidsd.plugin/qrvidsd.so");
    std::ofstream conf(dir + "/qrvidsd.conf");
    conf << "SnmpPort=" << sim->SnmpPort() << "\nAddresses=";
    for (size_t i = 0; i < addresses.size(); ++i) conf << (i ? "," : "") << addresses[i];
    conf << "\n";
    std::ofstream(dir + "/molvinPDiscovery.so").put('\n');
    // The module path names a file in the temporary folder, beside the plug-in folder and
    // qrvidsd.conf.
    admbase::setModulePathForTesting((dir + "/molvinPDiscovery.so").c_str());
  }
};

Fleet& TheFleet() {
  static Fleet fleet;
  return fleet;
}

// Adds the reported count instead of one, so a call that carries several printers is counted in
// full.
int CountNotify(const _tagPDPrinterInfo*, int32_t count, void* found) {
  *static_cast<int*>(found) += count;
  return 1;
}

void BM_TypeZeroSearch(benchmark::State& state) {
  // Built before the timed loop, so the set-up is not measured.
  TheFleet();
  _tagPDSearchInfo info{};
  info.searchType = PD_SEARCH_NETWORK | PD_SEARCH_COMMUNITY_ALLOWED;
  info.searchTimeout = kTimeoutMs;
  int found = 0;
  for (auto _ : state) {
    // Without the reset, five full iterations would add up to 320 and fail the check below.
    found = 0;
    PDSearchPrinter(&info, CountNotify, nullptr, &found);
  }
  if (found != kPrinters) state.SkipWithError("not every printer was found");
  state.counters["printers"] = found;
}

void BM_OneByOneSynchronousGets(benchmark::State& state) {
  Fleet& fleet = TheFleet();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& address : fleet.addresses) {
      std::string peer = "udp:" + address + ":" + std::to_string(fleet.sim->SnmpPort());
      netsnmp_session settings;
      snmp_sess_init(&settings);
      settings.version = SNMP_VERSION_2c;
      settings.peername = peer.data();
      settings.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
      settings.community_len = 6;
      settings.retries = 0;
      // net-snmp takes microseconds: 300 ms becomes 300000. With no retries, a silent address
      // costs one time-out.
      settings.timeout = kTimeoutMs * 1000L;
      void* session = snmp_sess_open(&settings);
      if (!session) continue;
      netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
      for (const char* text : {kDeviceIdOid, kSerialOid, kModelOid}) {
        oid name[MAX_OID_LEN];
        // Holds the buffer's capacity on the way in and the parsed length on the way out, so it is
        // set again for each object.
        size_t length = MAX_OID_LEN;
        if (read_objid(text, name, &length)) snmp_add_null_var(pdu, name, length);
      }
      netsnmp_pdu* response = nullptr;
      // The library frees the request itself; only the response is left to free here.
      if (snmp_sess_synch_response(session, pdu, &response) == STAT_SUCCESS && response) ++found;
      if (response) snmp_free_pdu(response);
      snmp_sess_close(session);
    }
  }
  if (found != kPrinters) state.SkipWithError("not every printer answered");
  state.counters["printers"] = found;
}

}  // namespace

// Real time, because a search mostly waits for answers and CPU time would hide that.
BENCHMARK(BM_TypeZeroSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OneByOneSynchronousGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
ZARVET_BENCH_MAIN_IN_PRIVATE_HOME("zarvet-bench-discovery-XXXXXX")
