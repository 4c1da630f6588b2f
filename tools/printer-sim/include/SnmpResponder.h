// The simulator's SNMP agent: answers GET requests (v1 and v2c) for a printer's IEEE 1284 device
// id, model and serial number on the printer's loopback address. A wrong community gets no answer,
// as on a real agent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SnmpAgentData {
  std::string community;
  std::string deviceId;
  std::string model;
  std::string serial;
};

namespace snmp_sim {
// The answer to one request datagram, or empty when none is due (bad packet, wrong community).
std::string Answer(const std::string& request, const SnmpAgentData& agent);
std::string EncodeOid(const std::string& dotted);
}  // namespace snmp_sim

class CSnmpResponder {
 public:
  // data(printer) gives the printer's answers at the time of the request.
  explicit CSnmpResponder(std::function<SnmpAgentData(size_t)> data) : m_data(std::move(data)) {}
  ~CSnmpResponder() { Stop(); }
  CSnmpResponder(const CSnmpResponder&) = delete;
  CSnmpResponder& operator=(const CSnmpResponder&) = delete;

  // One UDP socket per address, all on one port (0: a free one). A request that reaches one of
  // `groups` (a broadcast address such as 127.255.255.255, or a multicast group such as
  // "ff02::1%eth0") is answered by every agent of its address family, each from its own address,
  // as the printers of a subnet answer one broadcast.
  bool Start(const std::vector<std::string>& addresses, uint16_t port, std::string* error,
             const std::vector<std::string>& groups = {});
  void Stop();
  uint16_t Port() const { return m_port; }
  // Requests received by an address or group, answered or not.
  size_t Requests(const std::string& address) const;

 private:
  void Run();

  std::function<SnmpAgentData(size_t)> m_data;
  std::vector<int> m_sockets;
  std::vector<std::string> m_addresses;
  std::vector<int> m_groupSockets;
  std::vector<std::string> m_groups;
  uint16_t m_port = 0;
  int m_stopPipe[2] = {-1, -1};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::map<std::string, size_t> m_requests;
};
