// The search's reading of answers against the simulator's SNMP responder: one GET to a broadcast
// address or multicast group answered by many agents, and unicast searches that end once every
// address has answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SimSocket.h"
#include "SnmpResponder.h"
#include "SnmpSearch.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string WithoutZone(const std::string& address) { return address.substr(0, address.find('%')); }

// Agents on `addresses`, each with its own serial number "S<address>"; `groups` reach all of them.
class Agents {
 public:
  Agents(const std::vector<std::string>& addresses, const std::vector<std::string>& groups)
      : m_addresses(addresses), m_responder([this](size_t i) { return Data(i); }) {
    m_started = m_responder.Start(m_addresses, 0, &m_error, groups);
  }
  bool Started() const { return m_started; }
  const std::string& Error() const { return m_error; }
  uint16_t Port() const { return m_responder.Port(); }
  size_t Requests(const std::string& address) const { return m_responder.Requests(address); }
  static std::string Serial(const std::string& address) { return "S" + WithoutZone(address); }

 private:
  SnmpAgentData Data(size_t i) const {
    const std::string serial = Serial(m_addresses[i]);
    return {"public", "MFG:Quorix;CMD:ZEPH;MDL:ZX;SERIALNUMBER:" + serial + ";", "ZX", serial};
  }
  std::vector<std::string> m_addresses;
  CSnmpResponder m_responder;
  std::string m_error;
  bool m_started = false;
};

struct Outcome {
  std::multiset<std::string> reported;  // every report's address, repeats kept
  bool serialsMatch = true;             // each report carries its agent's serial number
  int count = 0;
  long ms = 0;
};

Outcome Search(const std::vector<std::string>& addresses, uint16_t port, bool broadcast, uint32_t timeoutMs) {
  SnmpSearchRequest request;
  request.addresses = addresses;
  request.port = port;
  request.timeoutMs = timeoutMs;
  request.broadcast = broadcast;
  Outcome out;
  auto start = Clock::now();
  out.count = RunSnmpSearch(request, [&](const tagSearchPrinterInfo& info) {
    out.reported.insert(info.address);
    out.serialsMatch = out.serialsMatch && Agents::Serial(info.address) == info.serialNumber;
  });
  out.ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  return out;
}

std::vector<std::string> LoopbackAgents(int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) list.push_back("127.0.0." + std::to_string(170 + i));
  return list;
}

std::multiset<std::string> EachOnce(const std::vector<std::string>& addresses) {
  std::multiset<std::string> set;
  for (const std::string& a : addresses) set.insert(WithoutZone(a));
  return set;
}

TEST(BroadcastSearch, EveryAgentAnsweringOneBroadcastGetIsReportedOnce) {
  const std::vector<std::string> agents = LoopbackAgents(20);
  Agents responder(agents, {"127.255.255.255"});
  ASSERT_TRUE(responder.Started()) << responder.Error();
  constexpr uint32_t kTimeoutMs = 600;
  struct Case {
    const char* what;
    std::vector<std::string> asked;
  } cases[] = {
      {"the broadcast alone", {"127.255.255.255"}},
      // One agent answers twice, once to each request: still one report.
      {"the broadcast and one of its agents", {"127.255.255.255", "127.0.0.175"}},
  };
  for (const Case& c : cases) {
    Outcome out = Search(c.asked, responder.Port(), true, kTimeoutMs);
    EXPECT_EQ(out.reported, EachOnce(agents)) << c.what;
    EXPECT_EQ(out.count, 20) << c.what;
    EXPECT_TRUE(out.serialsMatch) << c.what;
    EXPECT_GE(out.ms, static_cast<long>(kTimeoutMs) - 50) << c.what << ": a broadcast listens for its whole time-out";
  }
  EXPECT_EQ(responder.Requests("127.255.255.255"), 2u) << "one GET per search to the broadcast address";
}

// An interface that is up and can multicast, with its IPv6 addresses ("%name" on link-local ones).
bool MulticastInterface(std::string* name, std::vector<std::string>* addresses) {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return false;
  std::map<std::string, std::vector<std::string>> byName;
  for (ifaddrs* i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6 || !(i->ifa_flags & IFF_UP) ||
        !(i->ifa_flags & IFF_MULTICAST) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    std::string address = text;
    if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) address += std::string("%") + i->ifa_name;
    byName[i->ifa_name].push_back(address);
  }
  freeifaddrs(all);
  if (byName.empty()) return false;
  *name = byName.begin()->first;
  *addresses = byName.begin()->second;
  return true;
}

TEST(BroadcastSearch, EveryAgentAnsweringOneIpv6MulticastGetIsReportedOnce) {
  std::string interface;
  std::vector<std::string> agents;
  if (!MulticastInterface(&interface, &agents)) GTEST_SKIP() << "no interface with IPv6 multicast on this machine";
  // The machine's own addresses on that interface, and its loopback, each answer the group.
  agents.push_back("::1");
  const std::string group = "ff02::1%" + interface;
  Agents responder(agents, {group});
  if (!responder.Started()) GTEST_SKIP() << "IPv6 multicast not usable here: " << responder.Error();
  constexpr uint32_t kTimeoutMs = 600;
  Outcome out = Search({group}, responder.Port(), true, kTimeoutMs);
  EXPECT_EQ(out.reported, EachOnce(agents)) << group;
  EXPECT_EQ(out.count, static_cast<int>(agents.size()));
  EXPECT_TRUE(out.serialsMatch);
  EXPECT_GE(out.ms, static_cast<long>(kTimeoutMs) - 50);
}

TEST(UnicastSearch, TwentyAddressesEndAsSoonAsAllHaveAnswered) {
  const std::vector<std::string> agents = LoopbackAgents(20);
  Agents responder(agents, {});
  ASSERT_TRUE(responder.Started()) << responder.Error();
  constexpr uint32_t kTimeoutMs = 5000;
  Outcome out = Search(agents, responder.Port(), false, kTimeoutMs);
  EXPECT_EQ(out.reported, EachOnce(agents));
  EXPECT_EQ(out.count, 20);
  EXPECT_TRUE(out.serialsMatch);
  EXPECT_LT(out.ms, 1000) << "the search must end once every address has answered";
}

// The same message with its request id changed: BER message, version, community, PDU, request id.
std::string WithOtherRequestId(std::string message) {
  size_t at = 0;
  // Steps over the tag and length at `at`; returns where the content starts and sets its length.
  auto content = [&](size_t pos, size_t* length) {
    size_t n = static_cast<uint8_t>(message.at(pos + 1)), start = pos + 2;
    if (n & 0x80) {
      size_t bytes = n & 0x7F;
      n = 0;
      for (size_t i = 0; i < bytes; ++i) n = (n << 8) | static_cast<uint8_t>(message.at(start + i));
      start += bytes;
    }
    *length = n;
    return start;
  };
  size_t length = 0;
  at = content(at, &length);           // the message
  at = content(at, &length) + length;  // past the version
  at = content(at, &length) + length;  // past the community
  at = content(at, &length);           // into the PDU
  at = content(at, &length);           // the request id's bytes
  message.at(at + length - 1) ^= 0x01;
  return message;
}

TEST(UnicastSearch, OnlyTheAnswerToItsOwnRequestIsTaken) {
  // Before its answer the peer sends what a search must not take for one: an answer to another
  // request, the request itself, bytes that are no message, and its answer cut short.
  uint16_t port = 0;
  std::string error;
  int fd = OpenLoopbackSocket("127.0.0.169", SOCK_DGRAM, &port, &error);
  ASSERT_GE(fd, 0) << error;
  std::thread peer([fd] {
    char buffer[65536];
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n <= 0) return;
    const std::string request(buffer, static_cast<size_t>(n));
    auto data = [](const char* serial) {
      return SnmpAgentData{"public", std::string("MFG:Q;CMD:ZEPH;SERIALNUMBER:") + serial + ";", "ZX", serial};
    };
    const std::string answer = snmp_sim::Answer(request, data(Agents::Serial("127.0.0.169").c_str()));
    for (const std::string& datagram : {snmp_sim::Answer(WithOtherRequestId(request), data("STALE")), request,
                                        std::string("not a message"), answer.substr(0, answer.size() / 2), answer})
      sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
  });
  Outcome out = Search({"127.0.0.169"}, port, false, 2000);
  peer.join();
  close(fd);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.reported, EachOnce({"127.0.0.169"}));
  EXPECT_TRUE(out.serialsMatch) << "a datagram that is not the answer was taken for it";
}

}  // namespace
