// A printer simulator: one process serves several virtual printers, each on its own loopback
// address, all on one port, speaking the transport's HTTP framing. Tests run it in-process; the
// printer-sim program runs it from a config file.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SnmpResponder.h"
#include "MediaService.h"
#include "SimDeviceServices.h"
#include "SimJobRecorder.h"
#include "VeruduTransport.h"

struct SimPrinterConfig {
  std::string address = "127.0.0.2";  // must be a loopback address
  std::string model = "ZX-2400";
  std::string serial = "SIM0000001";
  std::string mac = "00:1B:A9:00:00:01";  // upper-case hex pairs with ":"
  int utcOffset = 0;                      // seconds east of UTC
  bool answersUtcOffset = true;
  std::vector<std::string> services = {"joblog", "media"};
  std::string password;      // administrator password of the job log; empty: none
  uint32_t jobs = 5;         // jobs generated at the first start (later ones come from the state file)
  // Start times (Unix seconds) of the jobs generated at the first start, in order, in place of
  // `jobs` jobs 600 s apart up to now; each job completes 60 + number % 240 s after its start.
  std::vector<int64_t> jobStartTimes;
  // Job names by record number, in place of "drawing-<number>.pdf" (any bytes; quotes doubled).
  std::map<uint32_t, std::string> jobNames;
  // Values by record number and field name, in place of the generated ones, as they stand (any
  // bytes, a NUL too): what a faulty printer sends.
  std::map<uint32_t, std::map<std::string, std::string>> jobValues;
  uint32_t capacity = 2000;  // records kept; the oldest go first (at least `jobs`)
  uint32_t maxRecordNumber = 9999;  // record numbers run 1 to this and then wrap to 1
  uint32_t firstRecord = 1;  // number of the first record generated
  uint32_t chunkSize = 4096; // bytes of record data per ReceiveData answer; 0: all in one
  // Fault switches.
  uint32_t delayMs = 0;          // wait this long before answering
  // The answer frames go out at most this many bytes a second, as from a slow printer or link
  // (the HTTP head and chunk lines at once); 0: as fast as the socket takes them.
  uint32_t sendBytesPerSecond = 0;
  bool dropConnection = false;   // close without answering
  bool garbage = false;          // answer a frame whose XML is broken
  bool cutShort = false;         // close in the middle of the answer frame
  bool endlessFrames = false;    // a job-log ReceiveData answer goes on with small frames without end
  std::string status = "idle";   // "printing" makes the printer busy
  uint32_t badCheckChunk = 0;    // ReceiveData answer k (from 1) carries a wrong check text
  bool extraRecords = false;     // one record more than asked (a whole log: its first again)
  uint32_t undecryptableRecord = 0;  // this record goes out so that it cannot be decrypted; 0: none
  bool rangeWithoutColon = false;  // the job-log range comes without ':'
  bool emptyTimestamp = false;   // new jobs have an empty completion time
  bool wrongPassword = false;    // the printer expects another password than configured
  bool rotateKeyRow = false;     // each record fetch is encrypted with the next key row
  // The printer's k-th ReceiveData answer of the job log (from 1, counted since the start) is
  // held until ReleaseHeld: a fixed point for a test to kill the client at. 0: none.
  uint32_t holdReceiveData = 0;
  // A held answer goes out after this long even when it is not released, as from a printer that
  // answers late. 0: only once released.
  uint32_t holdMs = 0;
  // A job-log session that has seen none of its requests for this long is ended by the next StartResource,
  // as a printer drops a client that went away. 0: sessions stay until their EndResource.
  uint32_t abandonedJobMs = 0;
  // The job log's default field disclosure: "on", "off", or empty (not reported).
  std::string joblogDefaultMode = "on";
  // SNMP agent: the community it answers and the device id it reports (empty: built from model
  // and serial, as the device service reports it).
  std::string snmpCommunity = "public";
  std::string deviceId;
  SimMediaConfig media;          // the media service's files and switches
  SimDeviceConfig device;        // the print, counter and maintenance services
};

// The IEEE 1284 device id a printer reports over SNMP and through the device service.
std::string SimDeviceId(const SimPrinterConfig& printer);

struct SimConfig {
  uint16_t port = 0;  // 0: any free port, the same for every printer
  // Job logs kept across restarts: a file name (no '/') in the user's private folder
  // SimStateFolder(); empty: none.
  std::string stateFile;
  uint32_t newJobEverySeconds = 0;  // 0: the job logs only grow through AddJobs
  int32_t snmpPort = -1;  // UDP port of the SNMP agents; -1: none, 0: any free port
  // Broadcast addresses or multicast groups on which a GET is answered by every printer's agent
  // (CSnmpResponder::Start); for tests of searches without an address list.
  std::vector<std::string> snmpGroups;
  std::vector<SimPrinterConfig> printers;
};

namespace printer_model {
class PrinterModel;
}

// Reads "key=value" lines; a line "[printer]" starts the next printer. False with a message for an
// unknown key, a bad value, a non-loopback address or settings that contradict each other.
bool LoadSimConfig(const std::string& path, SimConfig* out, std::string* error);
// False with a message when the settings cannot be served (see LoadSimConfig).
bool CheckSimConfig(const SimConfig& config, std::string* error);
bool IsLoopbackAddress(const std::string& address);
// The folder of the state files: "printer-sim" in the user's temporary folder, 0700 and ours;
// empty when it cannot be made so.
std::string SimStateFolder();

class CPrinterSim {
 public:
  explicit CPrinterSim(SimConfig config);
  ~CPrinterSim();
  CPrinterSim(const CPrinterSim&) = delete;
  CPrinterSim& operator=(const CPrinterSim&) = delete;

  bool Start(std::string* error);
  void Stop();
  uint16_t Port() const { return m_port; }
  uint16_t SnmpPort() const { return m_snmp ? m_snmp->Port() : 0; }
  size_t SnmpRequests(const std::string& address) const { return m_snmp ? m_snmp->Requests(address) : 0; }

  // Changes a printer's settings (fault switches included) while it runs.
  template <typename F>
  void Update(size_t printer, F change) {
    std::lock_guard<std::mutex> guard(*m_printerLocks.at(printer));
    change(m_config.printers.at(printer));
  }
  // One line per request received: "<address> <service> <operation>"; "<address> bad-request".
  // The newest kMaxLogLines only.
  static constexpr size_t kMaxLogLines = 10000;
  std::vector<std::string> Log() const;
  size_t Count(const std::string& address, const std::string& operation) const;
  // The application data of the last command a printer received.
  std::string LastAppData(const std::string& address) const;
  // Every command a printer received, oldest first, with its parameters and data.
  std::vector<SimCommand> Commands(const std::string& address) const;
  // Adds generated jobs to a printer's job log (and to the state file).
  void AddJobs(size_t printer, uint32_t count);
  // The plain records a printer holds, oldest first.
  std::vector<std::string> Records(size_t printer) const;
  // Waits at most `ms` until the printer's held answer (holdReceiveData) is being held.
  bool WaitUntilHeld(size_t printer, unsigned ms);
  // Lets a held answer go out (to whoever still listens).
  void ReleaseHeld(size_t printer);
  // The media service: what each printer was sent over "media".
  MediaService& Media() { return m_mediaService; }

 private:
  struct Listener {
    int fd = -1;
    size_t printer = 0;
  };
  void Accept(Listener listener);
  void Serve(int fd, size_t printer, std::shared_ptr<std::atomic<bool>> done);
  // Frames of the answer (each already framed) to one request body.
  std::vector<std::string> Answer(size_t printer, const std::string& body, uint32_t* delayMs, bool* drop,
                                  bool* hold, bool* endless);
  // Blocks while the printer's answer is held (until ReleaseHeld or Stop).
  void HoldAnswer(size_t printer);
  bool SleepUnlessStopped(uint32_t ms) const;
  using Clock = std::chrono::steady_clock;
  // Sends `bytes` so that all paced bytes since `start` (counted in *paced) go at no more than
  // `bytesPerSecond` (0: no limit); false when the peer went or Stop came.
  bool SendPaced(int fd, const std::string& bytes, uint32_t bytesPerSecond, Clock::time_point start,
                 uint64_t* paced) const;
  std::vector<std::string> JobLogAnswer(size_t printer, const _tagCmdSpec& command);
  // Callers hold the printer's lock.
  void AddJobsLocked(size_t printer, uint32_t count);
  void LoadState();
  // Takes each printer's lock in turn; callers hold none.
  void SaveState() const;
  void AppendLog(std::string line);
  std::string StatePath() const;
  void Ticker();

  SimConfig m_config;
  uint16_t m_port = 0;
  std::vector<Listener> m_listeners;
  std::vector<std::thread> m_acceptors;
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Connection> m_connections;  // finished ones are joined at the next accept
  std::thread m_ticker;
  std::vector<std::unique_ptr<printer_model::PrinterModel>> m_models;
  int m_stopPipe[2] = {-1, -1};
  std::atomic<bool> m_stopping{false};
  // One lock per printer guards its settings and model, so printers answer independently.
  std::vector<std::unique_ptr<std::mutex>> m_printerLocks;
  mutable std::mutex m_stateMutex;  // one writer of the state file at a time
  mutable std::mutex m_mutex;       // the request log, the last data and the connections
  std::deque<std::string> m_log;
  std::map<std::string, std::string> m_lastAppData;
  std::vector<std::unique_ptr<SimJobRecorder>> m_recorders;  // one per printer
  std::unique_ptr<CSnmpResponder> m_snmp;
  std::vector<uint32_t> m_receiveDataCounts;  // per printer, under its lock
  std::vector<std::chrono::steady_clock::time_point> m_lastJobLogRequest;  // per printer, under its lock
  std::mutex m_holdMutex;
  std::condition_variable m_holdChanged;
  std::map<size_t, bool> m_held;  // printer -> an answer is being held
  MediaService m_mediaService;
};
