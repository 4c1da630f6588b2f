// Two simulated printers on 127.0.0.2 and 127.0.0.3 and the real transport and device plug-ins,
// copied into a private plug-in folder whose transport settings point at the simulator.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CPrinterSim.h"
#include "MacUtility.h"
#include "PDDevice.h"
#include "TestEnvironment.h"
#include "VeruduTransport.h"
#include "ZephWire.h"

namespace transport_test {

constexpr const char* kFirst = "127.0.0.2";
constexpr const char* kSecond = "127.0.0.3";

// An empty bundle name puts the library straight into folder; otherwise it lands in a subdirectory
// such as folder/molvinDevice.plugin. An earlier copy is replaced, and the result is the path of
// the library file, not of its directory.
inline std::string InstallPlugin(const std::string& folder, const char* built, const std::string& bundle) {
  std::string dir = bundle.empty() ? folder : folder + "/" + bundle + ".plugin";
  std::filesystem::create_directories(dir);
  std::string target = dir + "/" + std::filesystem::path(built).filename().string();
  std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

// The cast is unchecked, so Fn has to match the real signature of the export. A missing export
// gives null, which SetUp catches by testing the bound pointers together.
template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

class TransportTest : public ::testing::Test {
 protected:
  // The order matters: the simulator has to run before its port can be written to the
  // configuration file, and that file is in place before the library is loaded. When an ASSERT
  // fails here, GoogleTest skips the test body but still runs TearDown.
  void SetUp() override {
    SimConfig config;
    SimPrinterConfig first, second;
    first.address = kFirst;
    second.address = kSecond;
    second.serial = "SIM0000002";
    second.mac = "00:1B:A9:00:00:02";
    second.utcOffset = -18000;
    config.printers = {first, second};
    sim = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim->Start(&error)) << error;
    plugins = zarvet::test::MakeDir("PlugIns");
    SetResponseTimeout(2000);
    std::string path = InstallPlugin(plugins, TEST_TRANSPORT, "molvinverudu");
    transport = LoadLibrary(path.c_str());
    ASSERT_NE(transport, nullptr);
    initialize = Bind<VERUDU_INITIALIZE>(transport, "Initialize");
    terminate = Bind<VERUDU_TERMINATE>(transport, "Terminate");
    send = Bind<VERUDU_SENDCOMMAND>(transport, "SendCommand");
    release = Bind<VERUDU_FREECOMMANDRESPONSE>(transport, "freeCommandResponse");
    render = Bind<VERUDU_CREATEXMLFROMCMDSPEC>(transport, "CreateXMLfromCmdSpec");
    ASSERT_TRUE(initialize && terminate && send && release && render);
  }
  void TearDown() override {
    if (sim) sim->Stop();
  }

  void SetResponseTimeout(unsigned ms) { SetTransport(sim->Port(), ms); }
  // Rewrites the whole file, so port and time-out go in together. Tests call it before they open
  // the handle the new values are meant for. A failed ASSERT leaves this helper but not the
  // calling test.
  void SetTransport(uint16_t port, unsigned ms) {
    ASSERT_TRUE(zarvet::test::WriteFile(plugins + "/molvinverudu.conf", "Port=" + std::to_string(port) +
                                                                           "\nResponseTimeout=" + std::to_string(ms) +
                                                                           "\n"));
  }

  // Value-initialising also clears the reserved bytes, where a test may later store a cancel
  // query. The address must fit into portName with its terminator, since strcpy does not check.
  static _tagConnectInfo Connect(const char* address) {
    _tagConnectInfo info{};
    info.portType = 1;
    std::strcpy(info.portName, address);
    return info;
  }
  static _tagRizaConfig Config(const char* address, uint32_t retries = 0) {
    _tagRizaConfig config{};
    config.connectInfo.portType = 1;
    std::strcpy(config.connectInfo.portName, address);
    config.commRetryCount = retries;
    config.commRetryInterval = 50;
    return config;
  }

  std::unique_ptr<CPrinterSim> sim;
  std::string plugins;
  HMODULE transport = nullptr;
  VERUDU_INITIALIZE initialize = nullptr;
  VERUDU_TERMINATE terminate = nullptr;
  VERUDU_SENDCOMMAND send = nullptr;
  VERUDU_FREECOMMANDRESPONSE release = nullptr;
  VERUDU_CREATEXMLFROMCMDSPEC render = nullptr;
};

// A misbehaving peer in the test process: listens on 127.0.0.1 at an ephemeral port and runs
// `serve` for every connection (on its own thread) until the peer is destroyed.
class RawPeer {
 public:
  using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;
  explicit RawPeer(Serve serve, int receiveBuffer = 0) : m_serve(std::move(serve)) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before listen, because accepted sockets inherit the buffer size from the listening
    // socket.
    if (receiveBuffer) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    socklen_t length = sizeof a;
    // sin_port is still zero, so the system picks a free port and getsockname reads it back into
    // a. On failure no thread starts and Port stays 0, which the tests check before using the
    // peer.
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 8) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // Waiting at most 20 ms at a time lets the loop notice m_stop; a blocking accept would
        // hold up the join in the destructor.
        if (poll(&p, 1, 20) <= 0) continue;
        int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Only the accept thread adds to m_clients, and the destructor walks it after joining that
        // thread, so no lock is needed. The descriptor is closed here once serve returns, so serve
        // must leave it open.
        m_clients.emplace_back([this, client] {
          m_serve(client, m_stop);
          close(client);
        });
      }
    });
  }
  ~RawPeer() {
    // Joining the accept thread first means no client thread can be added while m_clients is
    // walked. A serve function has to return once stop is set, or its join blocks. After a failed
    // bind or listen m_thread is not joinable.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    for (auto& t : m_clients) t.join();
    close(m_fd);
  }
  uint16_t Port() const { return m_port; }

  // Reads one HTTP request (head and Content-Length body); false when the client went away.
  static bool ReadRequest(int fd) {
    std::string data;
    char buffer[4096];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<size_t>(n));
    }
    size_t at = data.find("Content-Length:");
    // 15 is the length of the header name with its colon; strtoull skips the blank and stops at
    // the line end. Without the header the body counts as empty.
    size_t length = at == std::string::npos ? 0 : std::strtoull(data.c_str() + at + 15, nullptr, 10);
    // Body bytes that came with the head count as read: with headEnd 100 and 300 bytes received,
    // 196 are body, and a length of 500 leaves 304 to wait for.
    for (size_t have = data.size() - headEnd - 4; have < length;) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      have += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  Serve m_serve;
  int m_fd = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::vector<std::thread> m_clients;
};

// The library log as the real logger wrote it beside the transport: every line of every file.
inline std::string LibraryLog() {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(zarvet::test::Root()))
    if (entry.path().filename().string().rfind("quorix_kw_fleetkit_comlib.log", 0) == 0)
      all += zarvet::test::ReadFile(entry.path().string());
  return all;
}

// A command tree built in the test: service, operation and top-level elements name=text.
class Command {
 public:
  Command(const char* service, const char* operation, std::initializer_list<std::pair<std::string, std::string>> params = {}) {
    std::strcpy(spec.service, service);
    std::strcpy(spec.operation, operation);
    for (const auto& [name, text] : params) {
      names.push_back(name);
      texts.push_back(text);
    }
    // Pointers are taken in a second pass, after the last push_back: a growing vector moves its
    // strings, and a short string keeps its characters inside the object, so earlier pointers
    // would dangle.
    elements.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      elements[i] = {};
      elements[i].name = names[i].data();
      elements[i].text = texts[i].data();
    }
    spec.params = elements.empty() ? nullptr : elements.data();
    spec.paramCount = static_cast<uint32_t>(elements.size());
  }
  // spec points into this object's own vectors, so a copy would refer to the original's memory.
  Command(const Command&) = delete;
  _tagCmdSpec spec{};

 private:
  std::vector<std::string> names, texts;
  std::vector<_tagXmlElemKeyValue> elements;
};

// Exchanges through the bound transport; handles and answers are released at the end of the test.
struct Outcome {
  uint32_t code = 0;
  bool bidi = true;
  std::vector<_tagCmdSpec> responses;  // shallow copies, valid until the fixture frees them
  long ms = 0;
};

class Transport : public TransportTest {
 protected:
  // Answers are released before their handles are terminated, and the simulator stops last.
  void TearDown() override {
    for (auto& [array, count] : handedOut) release(array, count);
    for (uint64_t h : handles) terminate(h);
    TransportTest::TearDown();
  }

  // When info is given, address is ignored. Each call opens a new handle, so commands that depend
  // on what an earlier one left in the handle have to go through SendOn.
  Outcome Send(const char* address, const _tagCmdSpec& command, std::vector<tagVERUDU_CALLBACK_INFO> callbacks = {},
               _tagConnectInfo* info = nullptr) {
    _tagConnectInfo connect = info ? *info : Connect(address);
    uint64_t handle = initialize(&connect);
    handles.push_back(handle);
    return SendOn(handle, connect, command, callbacks);
  }
  Outcome SendOn(uint64_t handle, const _tagConnectInfo& connect, const _tagCmdSpec& command,
                 const std::vector<tagVERUDU_CALLBACK_INFO>& callbacks = {}) {
    Outcome out;
    _tagCmdSpec* responses = nullptr;
    uint32_t count = 0;
    _tagCommRetry retry{0, 0};
    auto begin = std::chrono::steady_clock::now();
    out.code = send(&connect, &retry, &retry, &command, nullptr, 0, &responses, &count, &out.bidi, handle,
                    callbacks.empty() ? nullptr : callbacks.data(), static_cast<uint32_t>(callbacks.size()));
    out.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    if (responses) {
      // Recorded whatever the result code is, so answers that came with an error are released in
      // TearDown too.
      handedOut.emplace_back(responses, count);
      out.responses.assign(responses, responses + count);
    }
    return out;
  }
  // Opens the job-log resource on a new handle; the job id the printer gave it.
  std::string OpenJobLog(const char* address, uint64_t* handle, _tagConnectInfo* connect) {
    *connect = Connect(address);
    *handle = initialize(connect);
    handles.push_back(*handle);
    Command start("joblog", "StartResource", {{"zeph:job_description", "transport-test"}});
    Outcome out = SendOn(*handle, *connect, start.spec);
    if (out.code != 0 || out.responses.empty()) return "";
    const char* id = zephwire::ParamText(out.responses[0], "zeph:jobID");
    return id ? id : "";
  }
  std::vector<uint64_t> handles;
  std::vector<std::pair<_tagCmdSpec*, uint32_t>> handedOut;
};

}  // namespace transport_test
