// The network search end to end: the discovery code in this process, the staged network-search
// plug-in, and the printer simulator's SNMP agents on loopback addresses.
#include <chrono>
#include <memory>

#include "CPrinterSim.h"
#include "DiscoveryTestSupport.h"
#include "SnmpSearch.h"

using namespace discovery_test;

namespace {

// Runs searches through PDSearchPrinter and checks both the result code and what Recorder saw.
// Start launches the simulator first, because the port it got has to go into the settings file
// that PlacePluginFolder writes beside the plug-in; the search then asks the agents and hands
// printers to Recorder::Notify. The two outcomes are separate: a search can return PD_RESULT_FOUND
// and still report no printer. Tests that need no agent leave out Start.
SimPrinterConfig Printer(const std::string& address, const std::string& model, const std::string& serial) {
  SimPrinterConfig p;
  p.address = address;
  p.model = model;
  p.serial = serial;
  p.jobs = 0;
  return p;
}

// googletest builds a new fixture for each test, so recorder starts empty. A test that searches
// several times and checks what was found has to clear recorder.found in between.
class NetworkSearch : public ::testing::Test {
 protected:
  void TearDown() override {
    // sim is null in a test that did not call Start. The module path outlives the fixture, so
    // without the reset below a later test could look in this test's folder.
    if (sim) sim->Stop();
    admbase::setModulePathForTesting(nullptr);
  }
  // Starts the simulator and places the staged plug-in with the agents' port (and `extra` lines).
  void Start(std::vector<SimPrinterConfig> printers, const std::string& extra = "",
             std::vector<std::string> groups = {}) {
    SimConfig config;
    // With port 0 the system picks a free one. The number is known only after Start, which is why
    // the settings are written last.
    config.snmpPort = 0;
    config.printers = std::move(printers);
    config.snmpGroups = std::move(groups);
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
    PlacePluginFolder("net", TEST_QRVIDSD_PLUGIN, "SnmpPort=" + std::to_string(sim->SnmpPort()) + "\n" + extra);
  }
  uint32_t Search(_tagPDSearchInfo info) { return PDSearchPrinterForTest(info); }
  // Only declared here: the body calls PDSearchPrinter, whose declaration follows outside this
  // namespace.
  uint32_t PDSearchPrinterForTest(_tagPDSearchInfo info);

  std::unique_ptr<CPrinterSim> sim;
  Recorder recorder;
};

}  // namespace

extern "C" uint32_t PDSearchPrinter(const _tagPDSearchInfo*, PDNotifyCallback, PDQueryCancelCallback, void*);

uint32_t NetworkSearch::PDSearchPrinterForTest(_tagPDSearchInfo info) {
  return PDSearchPrinter(&info, Recorder::Notify, nullptr, &recorder);
}

TEST_F(NetworkSearch, AddressSearchReportsThePrinterWithItsParsedDeviceId) {
  Start({Printer("127.0.0.2", "ZX-2400", "SN-1")});
  EXPECT_EQ(Search(Request(PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED, "127.0.0.2")), PD_RESULT_FOUND);
  ASSERT_EQ(recorder.found.size(), 1u);
  const Found& f = recorder.found[0];
  EXPECT_EQ(f.deviceName, "ZX-2400");
  EXPECT_EQ(f.serialNo, "SN-1");
  EXPECT_EQ(f.port, "127.0.0.2");
  EXPECT_EQ(f.portType, 1u);
  EXPECT_EQ(f.ipv4Flag, 1u);
  EXPECT_EQ(f.reserved2, 0xFFFFFFFFu);
  EXPECT_EQ(f.serviceInstanceName, "");
  // Pairs in byte order of their keys, the simulator's id parsed.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"CLS", "PRINTER"}, {"CMD", "ZEPH,ESCPL2"}, {"DES", "Quorix ZX-2400"}, {"MDL", "ZX-2400"},
      {"MFG", "Quorix"},  {"SERIALNUMBER", "SN-1"}, {"SOJ", "PRXA"}};
  EXPECT_EQ(f.pairs, expected);
}

TEST_F(NetworkSearch, Ipv6AddressSearchReportsPortTypeTwo) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  Start({Printer("::1", "ZX-3600", "SN-6")});
  EXPECT_EQ(Search(Request(PD_SEARCH_IPV6, "::1")), PD_RESULT_FOUND);
  ASSERT_EQ(recorder.found.size(), 1u);
  EXPECT_EQ(recorder.found[0].port, "::1");
  // The address family shows in two fields: portType 1 with ipv4Flag 1 for IPv4, portType 2 with
  // ipv4Flag 0 for IPv6.
  EXPECT_EQ(recorder.found[0].portType, 2u);
  EXPECT_EQ(recorder.found[0].ipv4Flag, 0u);
}

TEST_F(NetworkSearch, PrinterWithoutTheCommandProtocolIsNotReported) {
  SimPrinterConfig other = Printer("127.0.0.2", "OTHER", "SN-2");
  // Both near misses must fail. ZEPHX in the CMD list contains the name but is another command
  // set, and the bare ZEPH comes after the semicolon that ends the CMD list.
  other.deviceId = "MFG:X;CMD:PCL,ZEPHX; ZEPH;MDL:OTHER;";
  Start({other});
  EXPECT_EQ(Search(Request(PD_SEARCH_IPV4, "127.0.0.2")), PD_RESULT_FOUND);  // it answered
  EXPECT_TRUE(recorder.found.empty());
}

TEST_F(NetworkSearch, EmptyAddressGivesNotFoundWithoutAsking) {
  Start({Printer("127.0.0.2", "ZX", "SN")});
  EXPECT_EQ(Search(Request(PD_SEARCH_IPV4, "")), PD_RESULT_NOT_FOUND);
  // The agent's own request count proves that nothing was sent; an empty recorder alone could also
  // mean an unanswered request.
  EXPECT_EQ(sim->SnmpRequests("127.0.0.2"), 0u);
  EXPECT_TRUE(recorder.found.empty());
}

TEST_F(NetworkSearch, CommunityNameIsAppliedOnlyWhenAllowed) {
  SimPrinterConfig p = Printer("127.0.0.2", "ZX", "SN");
  p.snmpCommunity = "private7";
  Start({p});
  struct Case {
    uint32_t type;
    const char* community;
    size_t found;
  } cases[] = {
      {PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED, "private7", 1},
      {PD_SEARCH_IPV4, "private7", 0},  // not allowed: "public" is asked, the agent stays silent
      {PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED | PD_SEARCH_NO_COMMUNITY, "private7", 0},
      {PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED, "", 0},
      {PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED, "wrong", 0},
  };
  // The agent answers to "private7" alone, so a find shows that the name reached it. The third row
  // shows that PD_SEARCH_NO_COMMUNITY wins when PD_SEARCH_COMMUNITY_ALLOWED is set too.
  for (const Case& c : cases) {
    recorder.found.clear();
    // The silent rows wait for an answer that does not come, so 300 ms replaces the default of
    // 2000 to keep the loop short.
    _tagPDSearchInfo info = Request(c.type, "127.0.0.2", 300);
    info.communityName = c.community;
    EXPECT_EQ(Search(info), c.found ? PD_RESULT_FOUND : PD_RESULT_NOT_FOUND) << c.type << " " << c.community;
    EXPECT_EQ(recorder.found.size(), c.found) << c.type << " " << c.community;
  }
}

TEST_F(NetworkSearch, SearchWithoutAddressAsksTheSettingsListAndCombinesBothFamilies) {
  bool v6 = HasIpv6Loopback();
  if (!v6) std::cout << "no IPv6 loopback: the IPv6 half finds nothing\n";
  std::vector<SimPrinterConfig> printers = {Printer("127.0.0.2", "A", "SA"), Printer("127.0.0.3", "B", "SB")};
  if (v6) printers.push_back(Printer("::1", "C", "SC"));
  // 127.0.0.9 stays silent; all addresses are asked at once.
  Start(printers, "Addresses=127.0.0.2, 127.0.0.3,127.0.0.9" + std::string(v6 ? ",::1" : "") + "\n");
  EXPECT_EQ(Search(Request(PD_SEARCH_NETWORK | PD_SEARCH_COMMUNITY_ALLOWED, "", 500)), PD_RESULT_FOUND);
  std::multiset<std::string> ports;
  for (const Found& f : recorder.found) ports.insert(f.port + "/" + std::to_string(f.portType));
  std::multiset<std::string> expected = {"127.0.0.2/1", "127.0.0.3/1"};
  if (v6) expected.insert("::1/2");
  EXPECT_EQ(ports, expected);
  // Recorder::Notify sleeps for a millisecond while it counts itself as inside, so calls made from
  // two threads without a common lock would very likely meet there.
  EXPECT_FALSE(recorder.overlapped) << "notify calls of one search overlapped";
}

TEST_F(NetworkSearch, SearchWithoutAnyAddressReportsEveryPrinterAnsweringTheSubnetBroadcast) {
  // No address list: the plug-in asks each subnet's broadcast address once. Here the agents of 20
  // printers on loopback hear those broadcasts, as the printers of a subnet would.
  const std::vector<std::string> broadcasts = BroadcastAddresses(false);
  if (broadcasts.empty()) GTEST_SKIP() << "no interface with an IPv4 broadcast address on this machine";
  std::vector<SimPrinterConfig> printers;
  std::multiset<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    const std::string address = "127.0.0." + std::to_string(170 + i);
    printers.push_back(Printer(address, "ZX", "S" + std::to_string(i)));
    expected.insert(address + "/S" + std::to_string(i));
  }
  // The broadcast addresses go to the simulator as groups its agents listen on. No Addresses line
  // is written, which is what makes the plug-in fall back to broadcasting.
  Start(printers, "", broadcasts);
  EXPECT_EQ(Search(Request(PD_SEARCH_NETWORK, "", 500)), PD_RESULT_FOUND);
  std::multiset<std::string> found;
  for (const Found& f : recorder.found) found.insert(f.port + "/" + f.serialNo);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(sim->SnmpRequests(broadcasts.front()), 1u);
}

TEST_F(NetworkSearch, TypeZeroResultsCombineAsIpv4FirstThenIpv6) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  struct Case {
    const char* addresses;
    uint32_t result;
  } cases[] = {
      {"127.0.0.2,::2", PD_RESULT_FOUND},      // IPv4 found, IPv6 nothing
      {"127.0.0.9,::1", PD_RESULT_FOUND},      // IPv4 nothing: the IPv6 result
      {"127.0.0.9,::2", PD_RESULT_NOT_FOUND},  // neither
  };
  Start({Printer("127.0.0.2", "A", "SA"), Printer("::1", "C", "SC")});
  // The simulator keeps running while each row gets a folder with its own address list. The rows
  // pass only if a search reads the settings anew: the third would otherwise still find the
  // printer of the first.
  for (const Case& c : cases) {
    PlacePluginFolder("net-combine", TEST_QRVIDSD_PLUGIN,
                      "SnmpPort=" + std::to_string(sim->SnmpPort()) + "\nAddresses=" + c.addresses + "\n");
    EXPECT_EQ(Search(Request(PD_SEARCH_NETWORK, "", 300)), c.result) << c.addresses;
  }
}

TEST_F(NetworkSearch, MissingNetworkSearchPluginFailsEverySearchType) {
  PlacePluginFolder("missing", "", "");
  for (uint32_t type : {PD_SEARCH_NETWORK, PD_SEARCH_IPV4, PD_SEARCH_USB, PD_SEARCH_BONJOUR})
    EXPECT_EQ(Search(Request(type, "127.0.0.2", 200)), PD_RESULT_FAILED) << type;
  // The plug-in is needed before the search type matters, so even the USB and Bonjour searches
  // fail.
  EXPECT_TRUE(recorder.found.empty());
}

TEST_F(NetworkSearch, StandInPluginsAnswersMapToResultCodes) {
  struct Case {
    const char* plugin;
    uint32_t result;
  } cases[] = {
      {TEST_PLUGINS_DIR "/refusing_qrvidsd.so", 260},
      {TEST_PLUGINS_DIR "/nocommunity_qrvidsd.so", 262},
      {TEST_PLUGINS_DIR "/wronginterface_qrvidsd.so", PD_RESULT_FAILED},
  };
  for (const Case& c : cases) {
    recorder.found.clear();
    // Whatever the source is called, PlacePluginFolder copies it as qrvidsd.so, so the discovery
    // code loads it in place of the real plug-in.
    PlacePluginFolder("standin", c.plugin, "");
    _tagPDSearchInfo info = Request(PD_SEARCH_IPV4 | PD_SEARCH_COMMUNITY_ALLOWED, "127.0.0.2");
    info.communityName = "secret";
    EXPECT_EQ(Search(info), c.result) << c.plugin;
    EXPECT_TRUE(recorder.found.empty()) << c.plugin << ": a refused search must not search";
  }
}

TEST_F(NetworkSearch, NullRequestOrCallbackIsRefused) {
  _tagPDSearchInfo info = Request(PD_SEARCH_IPV4, "127.0.0.2");
  // Request and notify callback are required. The cancel callback is optional: the other searches
  // here pass null for it and succeed.
  EXPECT_EQ(PDSearchPrinter(nullptr, Recorder::Notify, nullptr, &recorder), PD_RESULT_FAILED);
  EXPECT_EQ(PDSearchPrinter(&info, nullptr, nullptr, &recorder), PD_RESULT_FAILED);
}
