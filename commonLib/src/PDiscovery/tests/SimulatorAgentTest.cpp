// The simulator's SNMP agent as a plain SNMP client sees it: versions 1 and 2c, unknown objects,
// the community and the device-id override.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <memory>

#include "CPrinterSim.h"
#include "DiscoveryTestSupport.h"
#include "SnmpSearch.h"

namespace {

// Sends single SNMP GET requests to a simulated printer and checks what comes back. SetUp writes a
// settings file, loads it with LoadSimConfig and starts the simulator, so the tests cover the path
// from file to answer. Get then opens a session for one request and copies the response into a
// Reply, which stays valid after the session and its PDUs are gone. A Reply with answered false
// means that no usable response came.
struct Reply {
  bool answered = false;
  long errorStatus = 0;
  std::vector<std::pair<int, std::string>> values;  // type, text
};

Reply Get(uint16_t port, long version, const char* community, std::vector<const char*> oids) {
  Reply reply;
  std::string peer = "udp:127.0.0.2:" + std::to_string(port);
  netsnmp_session settings;
  snmp_sess_init(&settings);
  settings.version = version;
  settings.peername = peer.data();
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>(community));
  settings.community_len = std::strlen(community);
  // Without retries one Get sends one request, which the request count in the last test relies on.
  // The timeout is in microseconds, so silence costs 0.3 seconds.
  settings.retries = 0;
  settings.timeout = 300000;
  void* session = snmp_sess_open(&settings);
  if (!session) return reply;
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
  for (const char* text : oids) {
    oid name[MAX_OID_LEN];
    // read_objid takes the room in name through length and returns the used length in it, so it is
    // set again for each object.
    size_t length = MAX_OID_LEN;
    if (read_objid(text, name, &length)) snmp_add_null_var(pdu, name, length);
  }
  netsnmp_pdu* response = nullptr;
  // net-snmp takes over the request PDU, so only the response is freed below.
  if (snmp_sess_synch_response(session, pdu, &response) == STAT_SUCCESS && response) {
    reply.answered = true;
    reply.errorStatus = response->errstat;
    for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable)
      reply.values.emplace_back(v->type, v->type == ASN_OCTET_STR
                                             ? std::string(reinterpret_cast<char*>(v->val.string), v->val_len)
                                             : std::string());
  }
  if (response) snmp_free_pdu(response);
  snmp_sess_close(session);
  return reply;
}

class SimulatorAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps net-snmp's configuration files on this machine from changing how the client behaves.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    std::string path = zarvet::test::Root() + "/agent.conf";
    ASSERT_TRUE(zarvet::test::WriteFile(
        path, "snmpPort=0\n[printer]\naddress=127.0.0.2\nmodel=ZX-9\nserial=S-9\nsnmpCommunity=inside\n"
              "deviceId=MFG:Y;CMD:ZEPH;MDL:OVERRIDE;\njobs=0\n"));
    SimConfig config;
    std::string error;
    ASSERT_TRUE(LoadSimConfig(path, &config, &error)) << error;
    sim = std::make_unique<CPrinterSim>(config);
    ASSERT_TRUE(sim->Start(&error)) << error;
  }
  std::unique_ptr<CPrinterSim> sim;
};

TEST_F(SimulatorAgent, AnswersBothVersionsWithTheOverriddenDeviceId) {
  for (long version : {SNMP_VERSION_1, SNMP_VERSION_2c}) {
    // The values come back in the order of the request, so the index tells which object each
    // belongs to.
    Reply r = Get(sim->SnmpPort(), version, "inside", {kDeviceIdOid, kModelOid, kSerialOid});
    ASSERT_TRUE(r.answered) << version;
    EXPECT_EQ(r.errorStatus, 0);
    ASSERT_EQ(r.values.size(), 3u);
    EXPECT_EQ(r.values[0].second, "MFG:Y;CMD:ZEPH;MDL:OVERRIDE;");
    EXPECT_EQ(r.values[1].second, "ZX-9");
    EXPECT_EQ(r.values[2].second, "S-9");
  }
}

TEST_F(SimulatorAgent, UnknownObjectIsReportedTheWayEachVersionDoes) {
  const char* unknown = "1.3.6.1.2.1.1.5.0";
  Reply v2 = Get(sim->SnmpPort(), SNMP_VERSION_2c, "inside", {kModelOid, unknown});
  ASSERT_TRUE(v2.answered);
  ASSERT_EQ(v2.values.size(), 2u);
  // Version 2c marks just the unknown variable and still answers the others. Version 1 has no such
  // mark, so the whole request fails with an error status.
  EXPECT_EQ(v2.values[1].first, SNMP_NOSUCHOBJECT);
  Reply v1 = Get(sim->SnmpPort(), SNMP_VERSION_1, "inside", {kModelOid, unknown});
  ASSERT_TRUE(v1.answered);
  EXPECT_EQ(v1.errorStatus, SNMP_ERR_NOSUCHNAME);
}

TEST_F(SimulatorAgent, WrongCommunityGetsNoAnswer) {
  EXPECT_FALSE(Get(sim->SnmpPort(), SNMP_VERSION_2c, "public", {kModelOid}).answered);
  // The agent counted the request, so it did arrive and the silence was the agent's choice.
  EXPECT_EQ(sim->SnmpRequests("127.0.0.2"), 1u);
}

}  // namespace
