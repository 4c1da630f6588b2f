/*
 * These tests run the resolvers against a table of fake system functions, so address lookups,
 * interface lists and service replies come from a FakeSystem that each test fills before the call.
 * The functions in the table carry no context of their own, so they reach that object through
 * g_fake, which the fixture sets and clears. Service replies are announced by bytes in a real
 * pipe, which lets the resolver's waiting and its timeout run on a real descriptor. The tests go
 * from classifying a name through family choice and error codes to service resolution, and end
 * with a Bonjour name becoming the address that a command is sent to.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CBonjourResolver.h"
#include "CSimpleSeq.h"
#include "CSimpleRequest.h"
#include "CV4Resolver.h"
#include "CV6Resolver.h"
#include "ProtocolTestSupport.h"
#include "ResolverSystem.h"
#include "zephseq.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- the injected system: answers a test sets, on loopback addresses only ----

struct Answer {
  int family;
  // Must be numeric text of the given family, since FakeGetaddrinfo does not check whether
  // inet_pton could read it.
  std::string address;
  // Reaches the result for IPv6 only; the IPv4 branch of FakeGetaddrinfo has no field for it.
  uint32_t scope = 0;
};
// Family and flags are all that the enabled-family check gets to see; the address bytes stay zero.
struct Interface {
  int family;
  unsigned flags;
};
struct ServiceAnswer {
  DNSServiceFlags flags;
  DNSServiceErrorType error;
  std::string host;
  // Kept in host byte order; FakeProcess converts it for the callback.
  uint16_t port;
  std::vector<uint8_t> txt;
};

// Holds both sides of a test: the answers and errors to hand out, and a record of what the
// resolver asked for. Each test has a fresh one as a fixture member, so counters start at zero.
struct FakeSystem {
  std::vector<Answer> answers;
  int lookupError = 0;
  std::vector<std::string> lookedUp;
  // Stays -1 until a lookup passes hints, so it cannot be mistaken for hints with no flag set.
  int lastHintFlags = -1;
  std::vector<Interface> interfaces;
  bool interfacesFail = false;
  std::string reverseName = "printer-a";
  int lastNameInfoFlags = -1;
  // Consumed from the front, one entry per successful FakeProcess call, so a test that resolves
  // repeatedly has to fill it again.
  std::deque<ServiceAnswer> service;
  DNSServiceErrorType resolveError = kDNSServiceErr_NoError;
  DNSServiceErrorType processError = kDNSServiceErr_NoError;
  // Equal counts show that each opened resolution was also closed.
  int resolves = 0, deallocations = 0;
  std::vector<std::string> resolvedNames;
  // The one open resolution.
  int pipe[2] = {-1, -1};
  DNSServiceResolveReply callback = nullptr;
  void* context = nullptr;
};
// Must point to a live FakeSystem whenever the fake table is installed, as the functions below use
// it unchecked.
FakeSystem* g_fake = nullptr;

// Records the request first, so that failed lookups are seen too, then builds a list that
// FakeFreeaddrinfo takes apart. With no answers it reports success and a null list.
int FakeGetaddrinfo(const char* node, const char*, const addrinfo* hints, addrinfo** result) {
  g_fake->lookedUp.push_back(node);
  g_fake->lastHintFlags = hints ? hints->ai_flags : -1;
  if (g_fake->lookupError) return g_fake->lookupError;
  addrinfo* head = nullptr;
  // Points to the link to be filled next, so entries are appended and keep the test's order. Tests
  // that expect the first address to be kept depend on that.
  addrinfo** tail = &head;
  for (const Answer& a : g_fake->answers) {
    auto* info = new addrinfo{};
    // One zeroed sockaddr_storage has room for either family, and it lets the release function
    // delete the address without looking at the family.
    auto* storage = new sockaddr_storage{};
    info->ai_family = a.family;
    info->ai_socktype = SOCK_STREAM;
    if (a.family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(storage);
      in->sin_family = AF_INET;
      inet_pton(AF_INET, a.address.c_str(), &in->sin_addr);
      info->ai_addrlen = sizeof(sockaddr_in);
    } else {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(storage);
      in6->sin6_family = AF_INET6;
      inet_pton(AF_INET6, a.address.c_str(), &in6->sin6_addr);
      in6->sin6_scope_id = a.scope;
      info->ai_addrlen = sizeof(sockaddr_in6);
    }
    info->ai_addr = reinterpret_cast<sockaddr*>(storage);
    *tail = info;
    tail = &info->ai_next;
  }
  *result = head;
  return 0;
}

void FakeFreeaddrinfo(addrinfo* list) {
  while (list) {
    // The link has to be read before the node holding it is deleted.
    addrinfo* next = list->ai_next;
    delete reinterpret_cast<sockaddr_storage*>(list->ai_addr);
    delete list;
    list = next;
  }
}

int FakeGetnameinfo(const sockaddr*, socklen_t, char* host, socklen_t size, char*, socklen_t, int flags) {
  g_fake->lastNameInfoFlags = flags;
  // An empty name stands for a failed reverse lookup.
  if (g_fake->reverseName.empty()) return EAI_NONAME;
  std::snprintf(host, size, "%s", g_fake->reverseName.c_str());
  return 0;
}

// Puts an entry together with the address and name it points to into one allocation, so one delete
// releases them all. The entry must remain the first member, because FakeFreeifaddrs casts its
// pointer back to the whole struct.
struct FakeIfaddrs {
  ifaddrs entry{};
  sockaddr_storage address{};
  char name[8] = "eth0";
};

int FakeGetifaddrs(ifaddrs** result) {
  if (g_fake->interfacesFail) return -1;
  ifaddrs* head = nullptr;
  // Each entry is put at the head of the list, so walking backwards leaves the list in the test's
  // order.
  for (auto it = g_fake->interfaces.rbegin(); it != g_fake->interfaces.rend(); ++it) {
    auto* i = new FakeIfaddrs;
    i->entry.ifa_name = i->name;
    i->entry.ifa_flags = it->flags;
    i->address.ss_family = static_cast<sa_family_t>(it->family);
    i->entry.ifa_addr = reinterpret_cast<sockaddr*>(&i->address);
    i->entry.ifa_next = head;
    head = &i->entry;
  }
  *result = head;
  return 0;
}

void FakeFreeifaddrs(ifaddrs* list) {
  while (list) {
    ifaddrs* next = list->ifa_next;
    delete reinterpret_cast<FakeIfaddrs*>(list);  // entry is the first member
    list = next;
  }
}

// Opens the fake resolution: it keeps the callback for FakeProcess and writes one byte per queued
// answer. With an empty queue nothing is written, the descriptor never becomes readable, and the
// resolver has to time out.
DNSServiceErrorType FakeResolve(DNSServiceRef* ref, DNSServiceFlags, uint32_t, const char* name, const char* type,
                                const char* domain, DNSServiceResolveReply callback, void* context) {
  ++g_fake->resolves;
  g_fake->resolvedNames.push_back(std::string(name) + "|" + type + "|" + domain);
  // Returns before the pipe is made and the reference is set, so a failed start leaves nothing to
  // deallocate, although it has been counted in resolves.
  if (g_fake->resolveError != kDNSServiceErr_NoError) return g_fake->resolveError;
  if (::pipe(g_fake->pipe) != 0) return kDNSServiceErr_Unknown;
  g_fake->callback = callback;
  g_fake->context = context;
  // One readable byte per answer that will arrive.
  for (size_t i = 0; i < g_fake->service.size(); ++i) (void)!::write(g_fake->pipe[1], "x", 1);
  *ref = reinterpret_cast<DNSServiceRef>(g_fake);
  return kDNSServiceErr_NoError;
}

int FakeSockFD(DNSServiceRef) { return g_fake->pipe[0]; }

// Takes one byte off the pipe and delivers one answer, so the descriptor stays readable exactly
// while answers are left. It must be called only when the descriptor is readable, since front() on
// an empty queue is undefined.
DNSServiceErrorType FakeProcess(DNSServiceRef ref) {
  char byte;
  (void)!::read(g_fake->pipe[0], &byte, 1);
  // The answer stays in the queue and the callback is not run.
  if (g_fake->processError != kDNSServiceErr_NoError) return g_fake->processError;
  ServiceAnswer a = g_fake->service.front();
  g_fake->service.pop_front();
  // The DNS-SD callback receives its port in network byte order, hence htons. The interface index
  // is fixed at 2, which the service test checks.
  g_fake->callback(ref, a.flags, 2, a.error, "full", a.host.c_str(), htons(a.port),
                   static_cast<uint16_t>(a.txt.size()), a.txt.data(), g_fake->context);
  return kDNSServiceErr_NoError;
}

void FakeDeallocate(DNSServiceRef) {
  ++g_fake->deallocations;
  ::close(g_fake->pipe[0]);
  ::close(g_fake->pipe[1]);
  // Resetting to -1 keeps a later use from touching a descriptor number that the system may have
  // given out again.
  g_fake->pipe[0] = g_fake->pipe[1] = -1;
}

// The entries are matched by position, so their order must follow the fields of ResolverSystem.
const ResolverSystem kFake = {FakeGetaddrinfo, FakeFreeaddrinfo, FakeGetnameinfo, FakeGetifaddrs, FakeFreeifaddrs,
                              FakeResolve,     FakeSockFD,       FakeProcess,     FakeDeallocate, nullptr};

// Up and not loopback, which is what makes an interface count towards its family.
const Interface kV4Up{AF_INET, IFF_UP};
const Interface kV6Up{AF_INET6, IFF_UP};

class Resolver : public protocol_test::ScriptedTransportTest {
 protected:
  void SetUp() override {
    // The fake must be in place before the table that leads to it is installed. TearDown goes the
    // other way round for the same reason.
    g_fake = &fake;
    setResolverSystemForTesting(&kFake);
    ScriptedTransportTest::SetUp();
  }
  void TearDown() override {
    setResolverSystemForTesting(nullptr);
    g_fake = nullptr;
  }
  // Writes each address as address/family/scope, for example "::1/23/5". The family is the
  // resolver's own code, 2 for IPv4 and 23 for IPv6, and not the platform's AF_INET6, which is 10
  // on Linux.
  static std::string Texts(const ipaddr_list& list) {
    std::string out;
    for (const ipaddr_t& a : list)
      out += (out.empty() ? "" : ",") + a.address + "/" + std::to_string(a.family) + "/" + std::to_string(a.scope);
    return out;
  }
  FakeSystem fake;
};

// Kind 0 is dotted IPv4, kind 1 is IPv6 or "localhost", and kind 2 takes whatever is left. So a
// trailing space, a four-digit part or an IPv4-mapped address ends up with the Bonjour resolver
// instead of being refused.
TEST_F(Resolver, FormOfTheNamePicksTheResolver) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {
      {"192.168.0.10", 0}, {"127.0.0.1", 0},   {"fe80::1", 1},          {"::1", 1},
      {"localhost", 1},    {"1.2.3", 2},       {"1234.0.0.1", 2},       {"Printer._printer._tcp.local.", 2},
      {"192.168.0.10 ", 2}, {"::ffff:127.0.0.1", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifyAddress(c.text), c.kind) << c.text;
    std::unique_ptr<CNameResolver> resolver(generateResolver(c.text));
    ASSERT_NE(resolver, nullptr);
    bool right = c.kind == 0   ? dynamic_cast<CV4Resolver*>(resolver.get()) != nullptr
                 : c.kind == 1 ? dynamic_cast<CV6Resolver*>(resolver.get()) != nullptr
                               : dynamic_cast<CBonjourResolver*>(resolver.get()) != nullptr;
    EXPECT_TRUE(right) << c.text;
  }
  EXPECT_EQ(generateResolver(nullptr), nullptr);
  EXPECT_TRUE(log_->Logged("classifyAddress() returned."));
}

TEST_F(Resolver, FlagsChooseFamiliesAndTheKeptAddress) {
  const std::vector<Answer> mixed = {{AF_INET6, "::1", 5}, {AF_INET, "127.0.0.2"}, {AF_INET, "127.0.0.3"}};
  const std::vector<Answer> v6only = {{AF_INET6, "::2", 1}, {AF_INET6, "::3", 2}};
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<Interface> interfaces;
    uint32_t flags;
    int result;
    std::string kept;
  } cases[] = {
      {"flags 7, IPv4 interface", mixed, {kV4Up}, 7, 0, "127.0.0.2/2/0"},
      {"flags 7, both families: IPv4 preferred", mixed, {kV4Up, kV6Up}, 7, 0, "127.0.0.2/2/0"},
      {"flags 7 without IPv4 answers keeps the first", v6only, {kV4Up, kV6Up}, 7, 0, "::2/23/1"},
      {"flags 3 keeps all of enabled families", mixed, {kV4Up, kV6Up}, 3, 0,
       "::1/23/5,127.0.0.2/2/0,127.0.0.3/2/0"},
      {"flags 6 keeps the first IPv6", mixed, {kV6Up}, 6, 0, "::1/23/5"},
      {"flags 2 without IPv6 interfaces", mixed, {kV4Up}, 2, 32, ""},
      {"loopback and down interfaces do not count", mixed, {{AF_INET6, IFF_UP | IFF_LOOPBACK}, {AF_INET6, 0}}, 2, 32,
       ""},
      {"flag 0x20 skips the interface check", mixed, {kV4Up}, 0x22, 0, "::1/23/5"},
      {"no family wanted", mixed, {kV4Up}, 0, 32, ""},
  };
  for (const Case& c : cases) {
    fake.answers = c.answers;
    fake.interfaces = c.interfaces;
    CV4Resolver resolver;
    // The stale entry shows that the list is replaced and not appended to, and that it is emptied
    // on failure as well.
    ipaddr_list out{{2, "stale", 0, 0}};
    EXPECT_EQ(resolver.resolve("printer", c.flags, &out), c.result) << c.name;
    EXPECT_EQ(Texts(out), c.kept) << c.name;
  }
  fake.interfacesFail = true;
  fake.answers = mixed;
  CV6Resolver resolver;
  // If the interfaces cannot be read, all bits are set and no family is ruled out, so flags 3
  // below keeps all three answers.
  EXPECT_EQ(resolver.getEnabledFamily(), 0xFFFFFFFFu);
  ipaddr_list out;
  EXPECT_EQ(resolver.resolve("printer", 3, &out), 0);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_TRUE(log_->Logged("getifaddrs failed."));
}

TEST_F(Resolver, LookupAsksOnlyConfiguredFamiliesUnlessTold) {
  fake.answers = {{AF_INET, "127.0.0.2"}};
  fake.interfaces = {kV4Up};
  CV4Resolver resolver;
  ipaddr_list out;
  ASSERT_EQ(resolver.resolve("printer", 1, &out), 0);
  EXPECT_EQ(fake.lastHintFlags & AI_ADDRCONFIG, AI_ADDRCONFIG);
  // Bit 0x10 added to the IPv4 bit takes AI_ADDRCONFIG out of the hints.
  ASSERT_EQ(resolver.resolve("printer", 0x11, &out), 0);
  EXPECT_EQ(fake.lastHintFlags & AI_ADDRCONFIG, 0);
  EXPECT_EQ(resolver.resolve(nullptr, 1, &out), 1);
  EXPECT_EQ(resolver.resolve("printer", 1, nullptr), 1);
}

TEST_F(Resolver, LookupErrorsBecomeResultCodes) {
  struct Case {
    // The codes fall into groups: 32 when the name has no usable address, 31 for a temporary
    // failure, 2 for lack of memory, and 30 for the rest.
    int error, result;
  } cases[] = {{EAI_ADDRFAMILY, 32}, {EAI_AGAIN, 31}, {EAI_BADFLAGS, 30}, {EAI_FAIL, 30},   {EAI_FAMILY, 30},
               {EAI_MEMORY, 2},      {EAI_NODATA, 32}, {EAI_NONAME, 32},  {EAI_SERVICE, 30}, {EAI_SYSTEM, 30}};
  for (const Case& c : cases) {
    fake.lookupError = c.error;
    CV4Resolver resolver;
    ipaddr_list out;
    EXPECT_EQ(resolver.resolve("printer", 7, &out), c.result) << c.error;
  }
  EXPECT_TRUE(log_->Logged("ugetaddrinfo failed."));
}

TEST_F(Resolver, ReverseLookup) {
  CV4Resolver v4;
  CV6Resolver v6;
  CBonjourResolver bonjour;
  EXPECT_EQ(v4.reverse("127.0.0.1", 0, false), "printer-a");
  EXPECT_EQ(fake.lastNameInfoFlags, NI_NOFQDN);
  EXPECT_EQ(v6.reverse("::1", 3, false), "printer-a");
  // IPv4 text is no IPv6 address, so this fails while parsing and the name lookup is not reached.
  EXPECT_EQ(v6.reverse("127.0.0.1", 0, false), "");
  EXPECT_TRUE(log_->Logged("inet_pton failed."));
  EXPECT_EQ(v4.reverse(nullptr, 0, false), "");
  EXPECT_EQ(bonjour.reverse("127.0.0.1", 0, false), "");
  fake.reverseName.clear();
  EXPECT_EQ(v4.reverse("127.0.0.1", 0, false), "");
  EXPECT_TRUE(log_->Logged("getnameinfo failed."));

  sockaddr_storage address{};
  socklen_t length = 0;
  ASSERT_TRUE(v6.setupSockaddr(&address, &length, "fe80::1", 7));
  // 28 is the size of sockaddr_in6, and the 16 below that of sockaddr_in. The length must fit the
  // family, not the larger storage.
  EXPECT_EQ(length, 28u);
  EXPECT_EQ(reinterpret_cast<sockaddr_in6*>(&address)->sin6_scope_id, 7u);
  ASSERT_TRUE(v4.setupSockaddr(&address, &length, "127.0.0.1", 0));
  EXPECT_EQ(length, 16u);
  EXPECT_FALSE(bonjour.setupSockaddr(&address, &length, "127.0.0.1", 0));
  EXPECT_FALSE(v4.setupSockaddr(nullptr, &length, "127.0.0.1", 0));
}

// The type and domain are taken from the end of the name, so the instance may contain dots and
// spaces: "a.b._ipp._tcp.local." gives "a.b". The final dot is required and the instance must not
// be empty.
TEST_F(Resolver, BonjourNameSplitsIntoInstanceTypeAndDomain) {
  struct Case {
    const char* name;
    bool ok;
    const char *instance, *type, *domain;
  } cases[] = {
      {"Printer A._printer._tcp.local.", true, "Printer A", "_printer._tcp.", "local."},
      {"a.b._ipp._tcp.local.", true, "a.b", "_ipp._tcp.", "local."},
      {"Printer._printer._tcp.local", false, "", "", ""},
      {"printer.example.com", false, "", "", ""},
      {"._printer._tcp.local.", false, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string instance, type, domain;
    EXPECT_EQ(splitBonjourName(c.name, &instance, &type, &domain), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(instance, c.instance);
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(domain, c.domain);
    }
  }
  CBonjourResolver resolver;
  ipaddr_list out;
  EXPECT_EQ(resolver.resolve("printer.example.com", 7, &out), 30);
  // The name is refused with 30 before any service resolution is started.
  EXPECT_EQ(fake.resolves, 0);
}

TEST_F(Resolver, BonjourResolvesTheServiceHostThenItsAddress) {
  fake.service = {{0, 0, "prn-a.local.", 631, {}}};
  fake.answers = {{AF_INET6, "::1", 4}, {AF_INET, "127.0.0.5"}};
  fake.interfaces = {kV4Up, kV6Up};
  CBonjourResolver resolver;
  ipaddr_list out;
  ASSERT_EQ(resolver.resolve("Printer A._printer._tcp.local.", 7, &out), 0);
  EXPECT_EQ(Texts(out), "127.0.0.5/2/0");
  EXPECT_EQ(fake.resolvedNames, (std::vector<std::string>{"Printer A|_printer._tcp.|local."}));
  EXPECT_EQ(fake.lookedUp, (std::vector<std::string>{"prn-a.local."}));
  EXPECT_EQ(fake.deallocations, 1);
}

TEST_F(Resolver, ServiceAnswersAreReadUntilTheLastOneOrTheTime) {
  ServiceAnswer more{kDNSServiceFlagsMoreComing, 0, "early.local.", 1, {}};
  ServiceAnswer last{0, 0, "last.local.", 9100, {3, 'a', '=', 'b'}};
  ServiceAnswer failed{0, kDNSServiceErr_NoSuchRecord, "", 0, {}};
  struct Case {
    const char* name;
    std::deque<ServiceAnswer> answers;
    DNSServiceErrorType processError;
    int result;
    std::string host;
  } cases[] = {
      {"the answer after more-coming ones wins", {more, last}, 0, 0, "last.local."},
      {"only more-coming answers: the latest one after the wait", {more}, 0, 0, "early.local."},
      {"a failed last answer is not success", {failed}, 0, 32, ""},
      {"processing failure", {last}, kDNSServiceErr_Unknown, 30, ""},
  };
  for (const Case& c : cases) {
    fake.service = c.answers;
    fake.processError = c.processError;
    // The short wait matters for the case with only more-coming answers, which has to run until
    // the time is up before it accepts early.local.
    CBonjourResolver resolver(200);
    SERVICE_RESOLVE_RESULT result;
    EXPECT_EQ(resolver.resolveService("P", "_printer._tcp.", "local.", &result), c.result) << c.name;
    EXPECT_EQ(result.hostTarget, c.host) << c.name;
    if (c.host == "last.local.") {
      EXPECT_EQ(result.port, 9100);
      EXPECT_EQ(result.interfaceIndex, 2u);
      EXPECT_EQ(result.txtRecord.size(), 4u);
    }
  }
  // Also covers the processing failure, which must still close its resolution. The check has to
  // come before resolveError is set, because a refused start adds to resolves alone.
  EXPECT_EQ(fake.deallocations, fake.resolves);
  EXPECT_TRUE(log_->Logged("kDNSServiceFlagsMoreComing flag is on. ignoring."));

  fake.resolveError = kDNSServiceErr_Unknown;
  CBonjourResolver resolver(200);
  SERVICE_RESOLVE_RESULT result;
  EXPECT_EQ(resolver.resolveService("P", "_printer._tcp.", "local.", &result), 30);
  EXPECT_EQ(resolver.resolveService(nullptr, "_printer._tcp.", "local.", &result), 1);
  // A resolver that is not the Bonjour one answers 30 to a service request.
  CV4Resolver plain;
  EXPECT_EQ(plain.resolveService("P", "_printer._tcp.", "local.", &result), 30);
}

TEST_F(Resolver, ServiceThatNeverAnswersTimesOutAfterTheDefaultWait) {
  CBonjourResolver resolver;
  ipaddr_list out;
  // The steady clock is not moved by changes of the system time, so the measured wait is reliable.
  auto begin = Clock::now();
  EXPECT_EQ(resolver.resolve("Silent._printer._tcp.local.", 7, &out), 32);
  long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
  // The lower bound shows that the whole default wait was used; the upper one leaves room for a
  // busy machine.
  EXPECT_GE(ms, 2740);
  EXPECT_LT(ms, 3500);
  EXPECT_TRUE(log_->Logged("select() timed out."));
  EXPECT_EQ(fake.deallocations, 1);
}

TEST_F(Resolver, TxtRecords) {
  // Encodes strings the way a TXT record holds them, each after one length byte: "rp=queue"
  // becomes 8 and then its eight characters. A string must therefore not exceed 255 bytes.
  auto record = [](std::initializer_list<std::string> strings) {
    std::vector<uint8_t> bytes;
    for (const std::string& s : strings) {
      bytes.push_back(static_cast<uint8_t>(s.size()));
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
  };
  // A string without "=" is skipped and logged, yet the record still counts as good. A repeated
  // key keeps its last value, only the first "=" separates, and an empty value is kept. In the
  // failing case the length byte promises 9 bytes where 3 follow.
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
    txt_map map;
  } cases[] = {
      {record({"txtvers=1", "noseparator"}), true, {{"txtvers", "1"}}},
      {record({"ty=A", "ty=B", "note=a=b", "empty="}), true, {{"ty", "B"}, {"note", "a=b"}, {"empty", ""}}},
      {{}, true, {}},
      {{9, 'a', '=', 'b'}, false, {{}}},
  };
  for (const Case& c : cases) {
    txt_map map;
    EXPECT_EQ(parseTxtRecord(c.bytes, &map), c.ok);
    if (c.ok) {
      EXPECT_EQ(map, c.map);
    }
  }
  EXPECT_FALSE(parseTxtRecord({}, nullptr));
  EXPECT_TRUE(log_->Logged("not found SEPARATE_KEY_VALUE. kv[noseparator]"));

  fake.service = {{0, 0, "prn.local.", 515, record({"pdl=zeph", "rp=queue"})}};
  CBonjourResolver resolver(200);
  txt_map map;
  ASSERT_EQ(resolver.resolveServiceTxtRecord("P", "local.", &map), 0);
  EXPECT_EQ(map, (txt_map{{"pdl", "zeph"}, {"rp", "queue"}}));
  EXPECT_EQ(fake.resolvedNames.back(), "P|_printer._tcp|local.");
  EXPECT_EQ(resolver.resolveServiceTxtRecord("P", "local.", nullptr), 1);
  fake.service = {{0, 0, "prn.local.", 515, {5, 'a'}}};
  // The service itself resolves, but its record claims 5 bytes and has 1, so the parse failure
  // comes back as 30.
  EXPECT_EQ(resolver.resolveServiceTxtRecord("P", "local.", &map), 30);
}

TEST_F(Resolver, BonjourConnectionSettingsBecomeAnAddress) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool ok;
    uint32_t portType;
    const char* address;
    uint32_t nic;
  } cases[] = {
      {"IPv4 preferred", {{AF_INET6, "::1", 4}, {AF_INET, "127.0.0.5"}}, true, 1, "127.0.0.5", 0},
      {"first IPv6 when there is no IPv4", {{AF_INET6, "::1", 4}, {AF_INET6, "::2", 6}}, true, 2, "::1", 4},
      {"nothing resolved", {}, false, 0, "", 0},
  };
  for (const Case& c : cases) {
    fake.service = {{0, 0, "prn.local.", 80, {}}};
    fake.answers = c.answers;
    fake.interfaces = {kV4Up, kV6Up};
    _tagRizaConfig config{};
    // Neither the 6 nor the high bit survives the conversion: the result is 1 for an IPv4 address
    // and 2 for an IPv6 one.
    config.connectInfo.portType = 6 | 0x10000;
    std::strcpy(config.connectInfo.portName, "Printer A._printer._tcp.local.");
    config.nicIndex = 99;
    config.locationId = 5;
    config.commRetryCount = 2;
    config.usbRetryInterval = 30;
    _tagConnectInfo info{};
    _tagCommRetry comm{}, usb{};
    EXPECT_EQ(convertCommConfig(&config, &info, &comm, &usb), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(info.portType, c.portType) << c.name;
    EXPECT_STREQ(info.portName, c.address) << c.name;
    EXPECT_EQ(info.nicIndex, c.nic) << c.name;
    EXPECT_EQ(info.locationId, 5u);
    EXPECT_EQ(comm.count, 2u);
    EXPECT_EQ(usb.interval, 30u);
  }
  EXPECT_TRUE(log_->Logged("could not resolve IP address from bonjour name(Printer A._printer._tcp.local.)."));

  _tagRizaConfig config{};
  config.connectInfo.portType = 1;
  // Fills the array to its last byte, so reading it as a string would run past the end. The
  // conversion must refuse it.
  std::memset(config.connectInfo.portName, 'a', sizeof config.connectInfo.portName);  // no terminator
  _tagConnectInfo info{};
  _tagCommRetry comm{}, usb{};
  EXPECT_FALSE(convertCommConfig(&config, &info, &comm, &usb));
  EXPECT_FALSE(convertCommConfig(nullptr, &info, &comm, &usb));
}

TEST_F(Resolver, BonjourPrinterIsSentToItsAddressWithoutStatusCheck) {
  protocol_test::Script script;
  // The answer must be queued before startAll, which sends the command and reads the response.
  ASSERT_TRUE(script.queue(0, true, "<response><zeph:response>OK</zeph:response></response>", nullptr, 0));
  fake.service = {{0, 0, "prn.local.", 80, {}}};
  fake.answers = {{AF_INET, "127.0.0.9"}};
  fake.interfaces = {kV4Up};
  CSimpleSeq seq(false);
  seq.setMode(3);
  CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
  CResponseFilter filter;
  _tagRizaConfig config{};
  config.connectInfo.portType = 6;
  std::strcpy(config.connectInfo.portName, "Printer A._printer._tcp.local.");
  ASSERT_EQ(seq.startAll(&request, &config, &filter), 0u);
  // Exactly one command means that no status query went out ahead of GetCapability.
  ASSERT_EQ(script.commandCount(), 1u);
  EXPECT_STREQ(script.Command(0).operation, "GetCapability");
  // The sent command carries the converted type and address, not the Bonjour name from the config.
  EXPECT_EQ(script.Command(0).connectInfo.portType, 1u);
  EXPECT_STREQ(script.Command(0).connectInfo.portName, "127.0.0.9");
}

}  // namespace
