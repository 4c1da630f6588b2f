/*
 * Plays SNMP agents over UDP, answering GET requests for a device id, a model and a serial number.
 * Start opens one socket per agent address and per group, then starts the thread that executes
 * Run. Run hands each datagram to snmp_sim::Answer with the agent's data and sends back whatever
 * comes out. The socket and address lists match by index and stay unchanged while the thread runs,
 * so just the request counts need m_mutex. Stop wakes the thread through a pipe and joins it
 * before closing anything.
 */
#include "SnmpResponder.h"

#include "SimSocket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace snmp_sim {
namespace {

const char* const kDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";
const char* const kModelOid = "1.3.6.1.2.1.25.3.2.1.3.1";
const char* const kSerialOid = "1.3.6.1.2.1.43.5.1.1.17.1";

// One BER element. Keeping the raw bytes lets an answer repeat parts of the request exactly.
struct Tlv {
  uint8_t tag = 0;
  std::string value;
  std::string raw;  // tag, length and value as received
};

// Reads one element at `pos`; false when the bytes do not hold a whole one.
bool Read(const std::string& data, size_t* pos, Tlv* out) {
  size_t at = *pos;
  if (at + 2 > data.size()) return false;
  uint8_t tag = static_cast<uint8_t>(data[at++]);
  // Tags that continue into further bytes aren't supported.
  if ((tag & 0x1F) == 0x1F) return false;
  size_t length = static_cast<uint8_t>(data[at++]);
  // With the high bit set, the low seven bits count the length bytes that follow: 82 01 2C means
  // two bytes and a length of 300. The indefinite form (80) and more than three bytes are refused.
  if (length & 0x80) {
    size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 3 || at + bytes > data.size()) return false;
    length = 0;
    for (size_t i = 0; i < bytes; ++i) length = (length << 8) | static_cast<uint8_t>(data[at++]);
  }
  // Subtracting is sound because at can't exceed the size here. From this point on nothing fails,
  // so *pos and *out change just on success.
  if (length > data.size() - at) return false;
  out->tag = tag;
  out->value = data.substr(at, length);
  out->raw = data.substr(*pos, at + length - *pos);
  *pos = at + length;
  return true;
}

std::string Length(size_t n) {
  // The reverse of Read's decoding: 127 is the single byte 7F, and 300 becomes 82 01 2C.
  if (n < 0x80) return std::string(1, static_cast<char>(n));
  std::string bytes;
  for (; n; n >>= 8) bytes.insert(bytes.begin(), static_cast<char>(n & 0xFF));
  return std::string(1, static_cast<char>(0x80 | bytes.size())) + bytes;
}

std::string Element(uint8_t tag, const std::string& value) {
  return std::string(1, static_cast<char>(tag)) + Length(value.size()) + value;
}

std::string Integer(int value) { return Element(0x02, std::string(1, static_cast<char>(value))); }

}  // namespace

// Expects at least two numeric arcs; at() and stoul throw otherwise.
std::string EncodeOid(const std::string& dotted) {
  std::vector<unsigned long> arcs;
  for (size_t at = 0; at < dotted.size();) {
    size_t dot = dotted.find('.', at);
    arcs.push_back(std::stoul(dotted.substr(at, dot - at)));
    at = dot == std::string::npos ? dotted.size() : dot + 1;
  }
  // The first two arcs share one byte, so 1.3 becomes 43.
  std::string out(1, static_cast<char>(arcs.at(0) * 40 + arcs.at(1)));
  for (size_t i = 2; i < arcs.size(); ++i) {
    // Base 128, with the high bit set on all bytes but the last. For 2699 the low part is 0B and
    // the rest is 21, giving 95 0B. An arc of 0 still takes one byte.
    std::string part(1, static_cast<char>(arcs[i] & 0x7F));
    for (unsigned long v = arcs[i] >> 7; v; v >>= 7) part.insert(part.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    out += part;
  }
  return Element(0x06, out);
}

// An empty result means that no reply is sent. Malformed requests, a wrong community and anything
// but a GET are met with silence.
std::string Answer(const std::string& request, const SnmpAgentData& agent) {
  size_t pos = 0;
  Tlv message, version, community, pdu;
  if (!Read(request, &pos, &message) || message.tag != 0x30) return "";
  pos = 0;
  const std::string& body = message.value;
  if (!Read(body, &pos, &version) || version.tag != 0x02 || version.value.size() != 1) return "";
  int v = version.value[0];
  // On the wire 0 stands for SNMPv1 and 1 for v2c.
  if (v != 0 && v != 1) return "";
  if (!Read(body, &pos, &community) || community.tag != 0x04 || community.value != agent.community) return "";
  if (!Read(body, &pos, &pdu) || pdu.tag != 0xA0) return "";
  size_t p = 0;
  Tlv requestId, status, index, list;
  // The request's status and index are read just to get past them to the list.
  if (!Read(pdu.value, &p, &requestId) || requestId.tag != 0x02 || !Read(pdu.value, &p, &status) ||
      !Read(pdu.value, &p, &index) || !Read(pdu.value, &p, &list) || list.tag != 0x30)
    return "";
  // The keys are complete encoded elements, so they can be compared directly with the raw name
  // from the request.
  const std::map<std::string, std::string> values = {
      {EncodeOid(kDeviceIdOid), agent.deviceId}, {EncodeOid(kModelOid), agent.model}, {EncodeOid(kSerialOid), agent.serial}};
  std::string bindings;
  int errorStatus = 0, errorIndex = 0, n = 0;
  for (size_t q = 0; q < list.value.size();) {
    Tlv binding, name;
    if (!Read(list.value, &q, &binding) || binding.tag != 0x30) return "";
    size_t r = 0;
    if (!Read(binding.value, &r, &name) || name.tag != 0x06) return "";
    ++n;
    auto found = values.find(name.raw);
    std::string value;
    if (found != values.end()) {
      value = Element(0x04, found->second);
    } else if (v == 1) {
      // In v2c a missing object is marked in its own binding, and the response as a whole stays
      // free of errors.
      value = Element(0x80, "");  // noSuchObject
    } else {
      value = Element(0x05, "");
      // SNMPv1 has one error for the whole response. Positions count from 1 and the first miss is
      // kept: if bindings 2 and 4 are unknown, the index is 2.
      if (!errorStatus) errorStatus = 2, errorIndex = n;  // noSuchName
    }
    bindings += Element(0x30, name.raw + value);
  }
  // The request id goes back as received, so the client can match the response to its request.
  std::string response = requestId.raw + Integer(errorStatus) + Integer(errorIndex) + Element(0x30, bindings);
  return Element(0x30, version.raw + community.raw + Element(0xA2, response));
}

}  // namespace snmp_sim

bool CSnmpResponder::Start(const std::vector<std::string>& addresses, uint16_t port, std::string* error,
                           const std::vector<std::string>& groups) {
  if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
    *error = "pipe failed";
    return false;
  }
  for (const std::string& address : addresses) {
    // With port 0 the first bind stores the chosen port in port, and the sockets after it bind to
    // that same number.
    int fd = OpenLoopbackSocket(address, SOCK_DGRAM, &port, error);
    if (fd < 0) {
      // Closes the sockets opened so far; no thread is running yet to join.
      Stop();
      return false;
    }
    m_sockets.push_back(fd);
    m_addresses.push_back(address);
  }
  for (const std::string& group : groups) {
    int fd = OpenLoopbackSocket(group, SOCK_DGRAM, &port, error);
    if (fd >= 0 && group.find(':') != std::string::npos) {
      // Bound to the group, the socket still hears it only once the interface's membership is ours.
      ipv6_mreq membership{};
      const size_t zone = group.find('%');
      inet_pton(AF_INET6, group.substr(0, zone).c_str(), &membership.ipv6mr_multiaddr);
      // Index 0 leaves the choice of interface to the system.
      membership.ipv6mr_interface = zone == std::string::npos ? 0 : if_nametoindex(group.c_str() + zone + 1);
      if (setsockopt(fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &membership, sizeof membership) != 0) {
        *error = "cannot join " + group + ": " + std::strerror(errno);
        // The socket isn't in m_groupSockets yet, so Stop wouldn't close it. Setting fd to -1
        // leads into the shared failure path below.
        close(fd);
        fd = -1;
      }
    }
    if (fd < 0) {
      Stop();
      return false;
    }
    m_groupSockets.push_back(fd);
    m_groups.push_back(group);
  }
  m_port = port;
  // Started last, because Run reads the lists without a lock.
  m_thread = std::thread(&CSnmpResponder::Run, this);
  return true;
}

void CSnmpResponder::Stop() {
  // Run's poll waits without a timeout, so this byte is what ends it.
  if (m_stopPipe[1] >= 0 && write(m_stopPipe[1], "x", 1) < 0) {
  }
  // Joining before closing keeps Run from polling descriptors that are already closed.
  if (m_thread.joinable()) m_thread.join();
  for (int fd : m_sockets) close(fd);
  for (int fd : m_groupSockets) close(fd);
  m_sockets.clear();
  m_addresses.clear();
  m_groupSockets.clear();
  m_groups.clear();
  for (int& fd : m_stopPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// Counts datagrams by the agent or group address they arrived on; an address without any gives 0.
size_t CSnmpResponder::Requests(const std::string& address) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto found = m_requests.find(address);
  return found == m_requests.end() ? 0 : found->second;
}

void CSnmpResponder::Run() {
  // Agents first, then groups, then the stop pipe.
  std::vector<pollfd> fds;
  for (int fd : m_sockets) fds.push_back({fd, POLLIN, 0});
  for (int fd : m_groupSockets) fds.push_back({fd, POLLIN, 0});
  fds.push_back({m_stopPipe[0], POLLIN, 0});
  const size_t agents = m_sockets.size();
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds.back().revents) return;
    // The bound leaves out the last entry, the stop pipe.
    for (size_t i = 0; i + 1 < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      char buffer[65536];
      sockaddr_storage from{};
      socklen_t fromLength = sizeof from;
      // A datagram can be dropped between poll and this call, and a blocking read would then hold
      // up all the agents.
      ssize_t n = recvfrom(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (n <= 0) continue;
      const bool group = i >= agents;
      {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_requests[group ? m_groups[i - agents] : m_addresses[i]];
      }
      const std::string request(buffer, static_cast<size_t>(n));
      // A datagram sent to a group is put to every agent, one sent to an agent's address just to
      // that agent. With three agents, index 3 is the first group and the loop covers agents 0 to
      // 2.
      for (size_t agent = group ? 0 : i; agent < (group ? agents : i + 1); ++agent) {
        const bool v6 = m_addresses[agent].find(':') != std::string::npos;
        // An agent can answer just senders of its own address family, since its socket can't send
        // to the other.
        if (v6 != (from.ss_family == AF_INET6)) continue;
        std::string answer = snmp_sim::Answer(request, m_data(agent));
        // Sending from the agent's own socket makes its address the source, so the client can tell
        // who answered a group request.
        if (!answer.empty())
          sendto(m_sockets[agent], answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
      }
    }
  }
}
