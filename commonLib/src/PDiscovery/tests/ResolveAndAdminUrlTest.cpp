// Name resolution and the web administration URL, with Bonjour TXT answers from the DNS-SD seam.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "DiscoveryTestSupport.h"
#include "ResolverSystem.h"

extern "C" {
// Calls name resolution and the URL builder through their C interface and checks return codes,
// buffers and the end of the address list. Numeric addresses become a URL directly. A Bonjour
// instance name needs a DNS-SD resolve, which FakeSystem answers from the FakeTxt that g_txt
// points to: the resolve call stores the reply callback and makes a pipe readable, and processing
// the result then calls that callback with a TXT record. The fixture has to set g_txt before a
// lookup and take the fake out again afterwards.
uint32_t PDResolveName(const char* name, unsigned options, _tagPDAddressInfo** list, unsigned* count);
void PDReleaseAddr(void* list);
uint32_t PDGetAdminUrl(const char* address, unsigned scopeId, char* buffer, unsigned size);
}

namespace {

TEST(ResolveName, LocalhostGivesOneIpv4RecordThenTheEnd) {
  _tagPDAddressInfo* list = nullptr;
  // Starts at a value the call must overwrite, so an untouched count is noticed.
  unsigned count = 99;
  ASSERT_EQ(PDResolveName("localhost", 0x31, &list, &count), 0u);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(list[0].family, 1);
  EXPECT_STREQ(list[0].address, "127.0.0.1");
  EXPECT_EQ(uint32_t{list[0].scopeId}, 0u);  // a copy: the packed field may be unaligned
  _tagPDAddressInfo zero{};
  // The list holds one record more than count says, and that last one is all zero bytes, so a
  // caller can also walk it without the count.
  EXPECT_EQ(std::memcmp(&list[1], &zero, sizeof zero), 0);
  PDReleaseAddr(list);
}

TEST(ResolveName, MissingArgumentsGiveFailure) {
  _tagPDAddressInfo* list = nullptr;
  unsigned count = 0;
  EXPECT_EQ(PDResolveName(nullptr, 1, &list, &count), 3u);
  EXPECT_EQ(PDResolveName("localhost", 1, nullptr, &count), 3u);
  EXPECT_EQ(PDResolveName("localhost", 1, &list, nullptr), 3u);
}

TEST(AdminUrl, NumericAddressesGiveHttpUrls) {
  struct Case {
    const char* address;
    unsigned scope;
    const char* url;
  } cases[] = {
      {"fe80::1", 4, "http://[fe80::1%254]/"},
      {"::1", 0, "http://[::1%250]/"},  // the zone is written for scope 0 too
      {"192.168.0.7", 9, "http://192.168.0.7/"},
  };
  for (const Case& c : cases) {
    char buffer[64] = {};
    EXPECT_EQ(PDGetAdminUrl(c.address, c.scope, buffer, sizeof buffer), 0u) << c.address;
    EXPECT_STREQ(buffer, c.url);
  }
}

TEST(AdminUrl, BufferWithoutRoomForTheZeroGivesFourAndStaysUntouched) {
  const std::string url = "http://[fe80::1%254]/";
  // The URL has 21 characters, so a buffer of 21 lacks room for the closing zero and 22 is the
  // smallest that works. The # filling shows that not even a part was written.
  std::string buffer(url.size(), '#');
  EXPECT_EQ(PDGetAdminUrl("fe80::1", 4, buffer.data(), static_cast<unsigned>(url.size())), 4u);
  EXPECT_EQ(buffer, std::string(url.size(), '#'));
  std::string roomy(url.size() + 1, '#');
  EXPECT_EQ(PDGetAdminUrl("fe80::1", 4, roomy.data(), static_cast<unsigned>(roomy.size())), 0u);
  EXPECT_STREQ(roomy.c_str(), url.c_str());
}

TEST(AdminUrl, BadArgumentsGiveFailure) {
  char buffer[16];
  EXPECT_EQ(PDGetAdminUrl(nullptr, 0, buffer, sizeof buffer), 3u);
  EXPECT_EQ(PDGetAdminUrl("", 0, buffer, sizeof buffer), 3u);
  EXPECT_EQ(PDGetAdminUrl("10.0.0.1", 0, nullptr, 16), 3u);
  EXPECT_EQ(PDGetAdminUrl("10.0.0.1", 0, buffer, 0), 3u);
  EXPECT_EQ(PDGetAdminUrl("printer.example.com", 0, buffer, sizeof buffer), 3u);  // no service type
}

// One scripted DNS-SD resolve answer.
struct FakeTxt {
  std::string txt;  // "key=value" entries separated by '\n'
  DNSServiceErrorType error = kDNSServiceErr_NoError;
  std::string instance, type, domain;
  DNSServiceResolveReply reply = nullptr;
  void* context = nullptr;
  int pipe[2] = {-1, -1};
};
// The fakes become plain function pointers and cannot capture anything, so they reach the current
// test's data through this pointer.
FakeTxt* g_txt = nullptr;

const ResolverSystem& FakeSystem() {
  static ResolverSystem fake = [] {
    // Starting from the real functions keeps every entry that is not replaced below usable.
    ResolverSystem s = systemResolverFunctions();
    s.DNSServiceResolve = [](DNSServiceRef* ref, DNSServiceFlags, uint32_t, const char* name, const char* type,
                             const char* domain, DNSServiceResolveReply reply, void* context) -> DNSServiceErrorType {
      g_txt->instance = name, g_txt->type = type, g_txt->domain = domain;
      g_txt->reply = reply, g_txt->context = context;
      // The byte makes the read end ready at once, so a caller that waits on the descriptor goes
      // straight on to DNSServiceProcessResult.
      if (pipe2(g_txt->pipe, O_CLOEXEC) != 0 || write(g_txt->pipe[1], "x", 1) != 1) return kDNSServiceErr_Unknown;
      *ref = reinterpret_cast<DNSServiceRef>(g_txt);
      return kDNSServiceErr_NoError;
    };
    s.DNSServiceRefSockFD = [](DNSServiceRef) { return g_txt->pipe[0]; };
    s.DNSServiceProcessResult = [](DNSServiceRef ref) -> DNSServiceErrorType {
      std::string record;
      size_t at = 0;
      while (at < g_txt->txt.size()) {
        size_t end = g_txt->txt.find('\n', at);
        std::string item = g_txt->txt.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A TXT record is a row of entries, each led by one length byte: "txtvers=1" becomes 9 and
        // its nine characters. An entry in a test may therefore have at most 255 bytes.
        record += static_cast<char>(item.size()) + item;
        at = end == std::string::npos ? g_txt->txt.size() : end + 1;
      }
      // A scripted error travels in the reply, while the function itself reports success, so the
      // code under test has to look at both.
      g_txt->reply(ref, 0, 1, g_txt->error, "x", "host.local.", 80, static_cast<uint16_t>(record.size()),
                   reinterpret_cast<const unsigned char*>(record.data()), g_txt->context);
      return kDNSServiceErr_NoError;
    };
    // Each resolve opens its own pipe, so both ends are closed here and the next table row starts
    // with new ones.
    s.DNSServiceRefDeallocate = [](DNSServiceRef) {
      close(g_txt->pipe[0]);
      close(g_txt->pipe[1]);
    };
    return s;
  }();
  return fake;
}

class AdminUrlFromTxt : public ::testing::Test {
 protected:
  void SetUp() override {
    g_txt = &txt;
    setResolverSystemForTesting(&FakeSystem());
  }
  void TearDown() override {
    setResolverSystemForTesting(nullptr);
    g_txt = nullptr;
  }
  FakeTxt txt;
};

// The key and the scheme match in any letter case, and the URL is handed out as written. Other
// schemes, an empty value and a missing key all give 3 and leave the buffer empty.
TEST_F(AdminUrlFromTxt, OnlyWebUrlsOfTheTxtRecordAreHandedOut) {
  struct Case {
    const char* txt;
    uint32_t result;
    const char* url;
  } cases[] = {
      {"txtvers=1\nadminurl=http://10.0.0.5/admin", 0, "http://10.0.0.5/admin"},
      {"AdminURL=HTTPS://printer.local/", 0, "HTTPS://printer.local/"},
      {"adminurl=file:///etc/passwd", 3, ""},
      {"adminurl=javascript:alert(1)", 3, ""},
      {"adminurl=", 3, ""},
      {"note=none", 3, ""},
  };
  for (const Case& c : cases) {
    txt.txt = c.txt;
    char buffer[128] = {};
    EXPECT_EQ(PDGetAdminUrl("Printer One._quorix-prxa._tcp.local.", 0, buffer, sizeof buffer), c.result) << c.txt;
    EXPECT_STREQ(buffer, c.url) << c.txt;
    // The printer's own service type is not the one asked.
    EXPECT_EQ(txt.instance, "Printer One");
    EXPECT_EQ(txt.type, "_printer._tcp");
    EXPECT_EQ(txt.domain, "local.");
  }
}

TEST_F(AdminUrlFromTxt, MissingServiceGivesNotFound) {
  txt.error = kDNSServiceErr_NoSuchName;
  char buffer[128] = {};
  // A failed lookup gives 2, unlike the 3 for a record that was found but holds no usable URL.
  EXPECT_EQ(PDGetAdminUrl("Printer One._quorix-prxa._tcp.local.", 0, buffer, sizeof buffer), 2u);
}

}  // namespace
