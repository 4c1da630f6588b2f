/*
 * Opens one net-snmp session per address, sends the same GET on each, then polls all their sockets
 * together with the caller's wake descriptor. Readable sockets are drained by ReadAnswers, which
 * has ParseSnmpAnswer match each datagram to its request and passes on each sender once. Opening,
 * sending, parsing and closing run under one process-wide lock that isn't recursive, so no
 * function here that takes it may be called with it held. The wait and the caller's callback run
 * without it. All sessions are closed when the search ends.
 */
#include "SnmpSearch.h"

// net-snmp's headers need this order.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "admbase.h"

const char* const kDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";
const char* const kModelOid = "1.3.6.1.2.1.25.3.2.1.3.1";
const char* const kSerialOid = "1.3.6.1.2.1.43.5.1.1.17.1";

namespace {

// net-snmp's session calls are not documented as safe across threads for every build; searches on
// two handles (IPv4 and IPv6 at once) take turns inside the library, never while they wait.
std::mutex g_snmpLock;

// Takes g_snmpLock itself, so it must be called before the caller locks. The options have to be
// set before init_snmp, which acts on them.
void InitSnmpOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::lock_guard<std::mutex> guard(g_snmpLock);
    // Nothing of the machine's SNMP setup (config files, MIBs, persistent state) is wanted.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_QUICK_PRINT, 1);
    // Its persistent folder (certificate indexes) goes to the user's cache, not the system's.
    static std::string persistent;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // With HOME=/home/u and no XDG_CACHE_HOME this gives /home/u/.cache/qrvidsd; with neither, the
    // user id keeps the folders of different users in /tmp apart.
    persistent = cache && *cache ? std::string(cache) + "/qrvidsd"
                 : home && *home ? std::string(home) + "/.cache/qrvidsd"
                                 : std::string("/tmp/qrvidsd-") + std::to_string(getuid());
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, persistent.c_str());
    // The last argument, 0, leaves a MIBS value already in the environment as it is.
    setenv("MIBS", "", 0);
    init_snmp("qrvidsd");
  });
}

// `*length` is the capacity of `out` going in and the number of parts coming out: "1.3.6" gives 1,
// 3, 6 and length 3. On failure it keeps the capacity.
bool ParseOid(const char* text, oid* out, size_t* length) {
  size_t n = 0;
  for (const char* at = text; *at;) {
    char* end = nullptr;
    unsigned long part = std::strtoul(at, &end, 10);
    if (end == at || n == *length) return false;
    out[n++] = static_cast<oid>(part);
    at = *end == '.' ? end + 1 : end;
    if (*end && *end != '.') return false;
  }
  *length = n;
  return true;
}

// One address asked, with the session RunSnmpSearch opens and closes for it. `sent` stays false
// when opening or sending failed, which keeps the target out of the poll; `answered` takes a
// unicast target out of it.
struct Target {
  void* session = nullptr;
  std::string address;
  long requestId = 0;
  bool answered = false;
  bool sent = false;
};

// Other types, such as the "no such object" mark of SNMP v2c, leave the field untouched, so a
// printer lacking one object is still reported with the rest. Longer text is cut to size - 1 to
// leave room for the zero.
void CopyValue(const netsnmp_variable_list* v, char* out, size_t size) {
  if (v->type != ASN_OCTET_STR || !v->val.string) return;
  size_t n = std::min(v->val_len, size - 1);
  std::memcpy(out, v->val.string, n);
  out[n] = '\0';
  // A zero inside ends the text; nothing past the field is read.
}

// Gives the bare numeric address, without a zone; for another family it is empty, and ReadAnswers
// drops that answer.
std::string AddressText(const sockaddr_storage& from) {
  char text[INET6_ADDRSTRLEN] = {};
  if (from.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
  else if (from.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text);
  return text;
}

// Reads every datagram waiting on a target's socket. net-snmp hands on only the first answer to
// a request, so a broadcast or multicast GET would report one printer: the answers are read and
// parsed here, each checked against the request it answers.
void ReadAnswers(Target& target, int fd, std::set<std::string>* reported, int* count,
                 const std::function<void(const tagSearchPrinterInfo&)>& found) {
  // Larger than any UDP payload, so no answer is cut.
  std::vector<uint8_t> datagram(65536);
  for (;;) {
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
    if (n < 0 && errno == EINTR) continue;
    // Normally EAGAIN, meaning the socket is drained; the next poll reports anything that comes
    // later.
    if (n <= 0) return;
    tagSearchPrinterInfo info{};
    if (!ParseSnmpAnswer(target.session, datagram.data(), static_cast<size_t>(n), target.requestId, &info)) continue;
    // Set before the duplicate check: a target whose printer was already reported through another
    // address has still answered and needn't be waited for.
    target.answered = true;
    std::string address = AddressText(from);
    // 45 is the longest text that fits INET6_ADDRSTRLEN with its zero.
    if (address.empty() || address.size() > 45 || !reported->insert(address).second) continue;
    std::memcpy(info.address, address.data(), address.size());
    // "ff02::1%eth0" gives "%eth0" and so the index of eth0. Without a "%" find returns npos, and
    // min turns that into an empty zone, index 0; substr(npos) would throw.
    std::string zone = target.address.substr(std::min(target.address.find('%'), target.address.size()));
    info.interfaceIndex = zone.size() > 1 ? if_nametoindex(zone.c_str() + 1) : 0;
    ++*count;
    found(info);
  }
}

}  // namespace

bool ParseSnmpAnswer(void* session, const uint8_t* data, size_t size, long requestId, tagSearchPrinterInfo* info) {
  if (!session || !data || !info) return false;
  std::lock_guard<std::mutex> guard(g_snmpLock);
  netsnmp_session* settings = snmp_sess_session(session);
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
  if (!settings || !pdu) {
    if (pdu) snmp_free_pdu(pdu);
    return false;
  }
  std::vector<u_char> copy(data, data + size);  // the parser takes a writable buffer
  // The request id must match as well, so late answers to another request and stray packets are
  // refused.
  bool ok = snmp_parse(static_cast<struct session_list*>(session), settings, pdu, copy.data(), copy.size()) ==
                SNMP_ERR_NOERROR &&
            pdu->command == SNMP_MSG_RESPONSE && pdu->reqid == requestId;
  if (ok) {
    oid id[MAX_OID_LEN], model[MAX_OID_LEN], serial[MAX_OID_LEN];
    size_t idLength = MAX_OID_LEN, modelLength = MAX_OID_LEN, serialLength = MAX_OID_LEN;
    ParseOid(kDeviceIdOid, id, &idLength);
    ParseOid(kModelOid, model, &modelLength);
    ParseOid(kSerialOid, serial, &serialLength);
    // Matched by object id, not by position, so the order of the values in the answer doesn't
    // matter.
    for (netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) {
      if (snmp_oid_compare(v->name, v->name_length, id, idLength) == 0)
        CopyValue(v, info->deviceId, sizeof info->deviceId);
      else if (snmp_oid_compare(v->name, v->name_length, model, modelLength) == 0)
        CopyValue(v, info->modelName, sizeof info->modelName);
      else if (snmp_oid_compare(v->name, v->name_length, serial, serialLength) == 0)
        CopyValue(v, info->serialNumber, sizeof info->serialNumber);
    }
  }
  snmp_free_pdu(pdu);
  return ok;
}

void* OpenSnmpSession(const std::string& address, uint16_t port, const std::string& community, uint32_t timeoutMs) {
  InitSnmpOnce();
  bool v6 = address.find(':') != std::string::npos;
  std::string peer = (v6 ? "udp6:[" + address + "]:" : "udp:" + address + ":") + std::to_string(port);
  netsnmp_session settings;
  // Must come before the assignments, as it resets the whole structure.
  snmp_sess_init(&settings);
  settings.version = SNMP_VERSION_2c;
  settings.peername = peer.data();
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>(community.c_str()));
  settings.community_len = community.size();
  settings.retries = 0;
  // net-snmp counts in microseconds: 10000 ms becomes 10000000.
  settings.timeout = static_cast<long>(timeoutMs) * 1000L;
  std::lock_guard<std::mutex> guard(g_snmpLock);
  void* session = snmp_sess_open(&settings);
  if (session)
    if (netsnmp_transport* transport = snmp_sess_transport(session)) {
      int yes = 1;
      // Without SO_BROADCAST the system refuses to send to a broadcast address.
      setsockopt(transport->sock, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    }
  return session;
}

void CloseSnmpSession(void* session) {
  if (!session) return;
  std::lock_guard<std::mutex> guard(g_snmpLock);
  snmp_sess_close(session);
}

int RunSnmpSearch(const SnmpSearchRequest& request, const std::function<void(const tagSearchPrinterInfo&)>& found) {
  std::set<std::string> reported;  // one report per answering address
  int count = 0;
  std::vector<Target> targets(request.addresses.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& target = targets[i];
    target.address = request.addresses[i];
    target.session = OpenSnmpSession(target.address, request.port, request.community, request.timeoutMs);
    // An address that can't be opened is skipped; the others are still asked.
    if (!target.session) continue;
    std::lock_guard<std::mutex> guard(g_snmpLock);
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    if (!pdu) continue;
    for (const char* text : {kDeviceIdOid, kSerialOid, kModelOid}) {
      oid name[MAX_OID_LEN];
      size_t length = MAX_OID_LEN;
      if (ParseOid(text, name, &length)) snmp_add_null_var(pdu, name, length);
    }
    // Read before sending, because a successful send hands the request over to the library; only
    // after a failed one, result 0, is it still ours to free.
    target.requestId = pdu->reqid;
    // The library keeps the request until the session closes; its answers are read by ReadAnswers.
    if (snmp_sess_send(target.session, pdu) == 0)
      snmp_free_pdu(pdu);
    else
      target.sent = true;
  }
  using clock = std::chrono::steady_clock;
  // The time-out counts from here, after all requests went out, so slow opening of many sessions
  // doesn't shorten the listening time.
  const auto deadline = clock::now() + std::chrono::milliseconds(request.timeoutMs);
  for (;;) {
    if (request.cancel && *request.cancel) break;
    // Rebuilt each round, since unicast targets drop out once answered. fds[i] belongs to
    // owners[i].
    std::vector<pollfd> fds;
    std::vector<Target*> owners;
    for (Target& target : targets)
      if (target.sent && (request.broadcast || !target.answered))
        if (netsnmp_transport* transport = snmp_sess_transport(target.session)) {
          fds.push_back({transport->sock, POLLIN, 0});
          owners.push_back(&target);
        }
    // Tested before the wake descriptor is added; otherwise a finished unicast search would sit
    // out the time-out waiting for a cancel.
    if (fds.empty()) break;
    // Last in the list, so it doesn't shift the pairing with `owners` and fds.back() finds it.
    if (request.wakeFd >= 0) fds.push_back({request.wakeFd, POLLIN, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) break;
    int ready = poll(fds.data(), fds.size(), static_cast<int>(left));
    // A signal only restarts the round; the time left is worked out again from the fixed deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (request.wakeFd >= 0 && fds.back().revents) break;
    for (size_t i = 0; i < owners.size(); ++i)
      if (fds[i].revents) ReadAnswers(*owners[i], fds[i].fd, &reported, &count, found);
  }
  for (Target& target : targets) CloseSnmpSession(target.session);
  return count;
}

// Works from the interface list of the system; if that can't be read the result is empty, and a
// search over it ends at once with 0.
std::vector<std::string> BroadcastAddresses(bool v6) {
  std::vector<std::string> list;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return list;
  // An interface is listed once per address: with two IPv6 addresses eth0 would otherwise be asked
  // twice.
  std::set<std::string> seen;
  for (ifaddrs* i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (!v6 && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr, text, sizeof text);
      if (seen.insert(text).second) list.emplace_back(text);
    } else if (v6 && i->ifa_addr->sa_family == AF_INET6 && (i->ifa_flags & IFF_MULTICAST)) {
      // ff02::1 means all nodes on one link, so it needs the interface name to say which;
      // ReadAnswers later takes the index from it.
      std::string address = std::string("ff02::1%") + i->ifa_name;
      if (seen.insert(address).second) list.push_back(address);
    }
  }
  freeifaddrs(all);
  return list;
}
