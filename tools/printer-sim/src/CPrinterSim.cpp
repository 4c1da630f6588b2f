/*
 * Serves simulated printers over HTTP on loopback addresses: a thread per listening socket accepts
 * connections, and a thread per connection reads one POST, has Answer turn its command frame into
 * answer frames and sends them as HTTP chunks. Answer works under the printer's lock, while
 * holding, delaying and pacing happen after that lock is released, so a slow answer keeps nobody
 * else waiting. The constructor builds the models and loads or generates the job logs, Start opens
 * sockets before threads, and Stop wakes and joins the threads before closing the sockets. Locks
 * nest in one order: the state-file mutex, then a printer's lock, then m_mutex.
 */
#include "CPrinterSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "FileLayer.h"
#include "MacUtility.h"
#include "MessageSpec.h"
#include "PrinterModel.h"
#include "SimSocket.h"
#include "ZephNamespace.h"
#include "ZephWire.h"

namespace {

// Tested before each read, so a head can pass this by up to one receive buffer before it is
// refused.
constexpr size_t kMaxHead = 16384;
// The largest body one frame can need: header, XML and application data at their limits. A larger
// Content-Length is refused before its body is read.
constexpr size_t kMaxBody = zephwire::kFrameHeaderSize + zephwire::kMaxXmlSize + zephwire::kMaxAppDataSize;

std::string Escape(const std::string& text) {
  std::string out;
  zephwire::Escape(text.c_str(), true, &out);
  return out;
}

std::string Element(const std::string& name, const std::string& text, const std::string& attributes = "") {
  return "<" + name + attributes + ">" + Escape(text) + "</" + name + ">";
}

// `body` goes in as it stands and must already be XML, while service and operation are escaped
// because they usually echo the request. The header carries both sizes, so `data` can follow the
// XML as raw bytes.
std::string Frame(const std::string& service, const std::string& operation, const std::string& body,
                  const std::string& data = "") {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + zephwire::kAnswerRoot +
                    " xmlns:zeph=\"" + kZephCommonNamespaceUri + "\" xmlns:vcn=\"" + kZephVendorNamespaceUri +
                    "\" service=\"" + Escape(service) + "\" operation=\"" + Escape(operation) + "\">" + body + "</" +
                    zephwire::kAnswerRoot + ">";
  return zephwire::FrameHeader(static_cast<uint32_t>(xml.size()), static_cast<uint32_t>(data.size())) + xml + data;
}

std::string Ok() { return Element("zeph:response", "OK"); }
std::string Ng(const std::string& detail) {
  return Element("zeph:response", "NG") + Element("zeph:response_detail", detail);
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a departed client into an
// error return; without it SIGPIPE would end the whole process, with the other printers and the
// test in it.
bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 would be as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The job-log fields of every simulated printer, in record order: the ones the core prices. Sizes
// are in micrometres (millimetres times 1000), the used area in square centimetres.
std::vector<printer_model::FieldDefinition> JobLogFields() {
  // The order is shared with JobRecord, which builds its 19 values by position. A field added here
  // needs its value at the same place there. LoadState compares the number of values in kept
  // records with this list, so a changed count discards logs saved before.
  return {{"job_record_number", "uint", "", true},
          {"job_name", "string", "", false},
          {"job_owner", "string", "", false},
          {"job_description", "string", "", false},
          {"job_complete_state", "string", "", false},
          {"job_media_type_name", "string", "", false},
          {"job_data_size_name", "string", "", false},
          {"job_used_size_width", "uint", "mm", false, 1000},
          {"job_used_size_height", "uint", "mm", false, 1000},
          {"job_impressions_completed", "uint", "", false},
          {"job_used_ink_C", "uint", "ml", false},
          {"job_used_ink_M", "uint", "ml", false},
          {"job_used_ink_Y", "uint", "ml", false},
          {"job_used_ink_K", "uint", "ml", false},
          {"job_used_ink_total", "uint", "ml", false},
          {"job_inputbin_logical_name", "string", "", false},
          {"job_used_area", "uint", "m2", false, 10000},
          {"job_time_at_processing", "string", "datetime", false},
          {"job_time_at_completed", "string", "datetime", false}};
}

// Values in a record line, with commas inside double quotes kept in their value.
size_t CountValues(const std::string& line) {
  // Starts at one, as a line has one value more than it has separating commas. A doubled quote
  // inside a quoted value flips the flag twice and so changes nothing: 1,"a,b",2 counts 3.
  size_t count = 1;
  bool quoted = false;
  for (char c : line)
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) ++count;
  return count;
}

// Empty items are dropped, so "a,,b" gives two items and an empty text gives an empty list, which
// JobRecord tests for before indexing.
std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// The sizes a self-describing paper name ends in, in micrometres: "iso_a1_594x841mm" and
// "na_d_22x34in" give width and length, roll names such as "custom_quorix_36in" or "roll_914"
// (millimetres) the width alone. False when the name carries none.
bool SizeFromName(const std::string& name, uint32_t* width, uint32_t* length) {
  // Only the part after the last underscore is read. "iso_a1_594x841mm" leaves "594x841" at 1000
  // per unit, giving 594000 and 841000; "custom_quorix_36in" leaves "36" at 25400, giving 914400
  // and a length of 0.
  const size_t at = name.rfind('_');
  std::string token = name.substr(at == std::string::npos ? 0 : at + 1);
  double perUnit = 1000;
  if (token.size() > 2 && token.compare(token.size() - 2, 2, "in") == 0) perUnit = 25400;
  if (token.size() > 2 && (perUnit == 25400 || token.compare(token.size() - 2, 2, "mm") == 0))
    token.resize(token.size() - 2);
  // Requiring a digit first refuses plain words and also the signs, spaces, "inf" and "nan" that
  // strtod would accept.
  if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0]))) return false;
  char* end = nullptr;
  // The second number is read only when the first stopped at an "x". Both conversions set `end`,
  // so the one test below catches trailing text after either.
  const double w = std::strtod(token.c_str(), &end), l = *end == 'x' ? std::strtod(end + 1, &end) : 0;
  // The limit on the width keeps its product within 32 bits: 10000 inches are 254000000
  // micrometres. The outputs are written only after this test, so a refused name leaves the
  // caller's values alone.
  if (*end != '\0' || w <= 0 || w > 10000) return false;
  *width = static_cast<uint32_t>(w * perUnit + 0.5);
  *length = static_cast<uint32_t>(l * perUnit + 0.5);
  return true;
}

// A plausible job, varied by its number, in the order of JobLogFields(). Media type, paper size and
// roll width are ones the printer's capabilities list; the used area is the paper the copies take;
// the ink-used fields end in the ink ids the status reports, and every job finished with "success".
std::string JobRecord(const printer_model::PrinterState& state, uint32_t number, std::time_t started,
                      const SimPrinterConfig& printer) {
  // The caller holds the printer's lock, or is the constructor. Apart from the start time the
  // values follow from the number and the settings alone, so the same number gives the same job
  // again.
  const bool emptyTimestamp = printer.emptyTimestamp;
  std::string name = "drawing-" + std::to_string(number) + ".pdf";
  // A configured name replaces the generated one. Its quotes are doubled because the name is put
  // between quotes further down; a single one would end the value early and let a comma in the
  // name split the record.
  if (auto given = printer.jobNames.find(number); given != printer.jobNames.end()) {
    name.clear();
    for (char c : given->second) name.append(c == '"' ? 2 : 1, c);
  }
  static const char* owners[] = {"alice", "bob", "carol", "dave", "erin"};
  static const char* sections[] = {"Architecture", "Marketing", "Engineering"};
  // The paper types of the media service's built-in header.
  static const char* media[] = {"PT001", "PT002"};
  // Taken from the same settings the printer reports as its capabilities, so a job does not name a
  // size the printer would not list.
  const std::vector<std::string> cut = CommaList(printer.device.paperSizes), rolls = CommaList(printer.device.rollWidths);
  // Numbers divisible by 3 become roll jobs if there are rolls, and all jobs do when there are no
  // cut sizes. With the default lists job 6 takes rolls[2], the 44 inch roll, and job 7 takes
  // cut[2], A2.
  const bool roll = !rolls.empty() && (cut.empty() || number % 3 == 0);
  const std::string size = roll ? rolls[number / 3 % rolls.size()]
                                : cut.empty() ? "UserDefinitionSize" : cut[number % cut.size()];
  uint32_t width = 0, length = 0;
  // Fallback for a name without a readable size: 36 inches for a roll, 594 mm for a sheet.
  if (!SizeFromName(size, &width, &length) || width == 0) width = roll ? 914400 : 594000;
  // Roll names carry no length, so it is varied from 841 mm to 1561 mm in steps of 120 mm. A sheet
  // whose name gave only a width gets 841 mm.
  if (roll || length == 0) length = roll ? 841000 + 120000 * (number % 7) : 841000;
  const uint32_t copies = 1 + number % 3;
  // The product needs 64 bits, since a single A1 sheet is already about 5e11 square micrometres.
  // Adding half the divisor rounds to the nearest: job 7 is two copies of 420000 x 594000, which
  // is 4989.6 and comes out as 4990.
  const uint64_t area = (static_cast<uint64_t>(width) * length * copies + 50000000) / 100000000;  // cm2
  uint32_t ink[4], total = 0;
  // Each ink comes to 2 to 10 ml, and the total is summed in the same step so that it agrees with
  // the four. Job 1 gets 5, 6, 7 and 8, in total 26.
  for (int c = 0; c < 4; ++c) total += ink[c] = 2 + (number * (c + 3)) % 9;
  // Ten values here, four inks and five closing values below make up the 19 of JobLogFields.
  std::vector<std::string> values = {std::to_string(number), "\"" + name + "\"", owners[number % 5],
                                     sections[number % 3], "success", media[number % 2], size,
                                     std::to_string(width), std::to_string(length), std::to_string(copies)};
  for (uint32_t v : ink) values.push_back(std::to_string(v));
  for (std::string value : {std::to_string(total), std::string(roll ? "roll_1" : "manual_1"), std::to_string(area),
                            state.localTimestamp(started),
                            emptyTimestamp ? std::string() : state.localTimestamp(started + 60 + number % 240)})
    values.push_back(std::move(value));
  // Values the configuration gives go out as they stand, bytes and all.
  if (auto given = printer.jobValues.find(number); given != printer.jobValues.end()) {
    // Overrides are matched by field name and put at that field's position without quoting. A
    // given value with a bare comma therefore changes the number of values in the line, and
    // LoadState would discard a saved log holding such a record.
    const std::vector<printer_model::FieldDefinition> fields = JobLogFields();
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
      if (auto value = given->second.find(fields[i].name); value != given->second.end()) values[i] = value->second;
  }
  std::string line;
  for (const std::string& value : values) line += (line.empty() ? "" : ",") + value;
  return line;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Settings before the first "[printer]" belong to the simulator, later ones to the printer section
// last opened. Everything is gathered in a local config, so *out stays unchanged when the file is
// refused.
bool LoadSimConfig(const std::string& path, SimConfig* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  SimConfig config;
  // Points into config.printers and is taken anew after each emplace_back, because growing the
  // vector may move its elements.
  SimPrinterConfig* printer = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Accepts files with CRLF line ends; the carriage return would otherwise become part of the
    // value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line == "[printer]") {
      config.printers.emplace_back();
      printer = &config.printers.back();
      continue;
    }
    // Splits at the first "=", so a value may contain more of them. Nothing is trimmed: spaces
    // around the sign become part of the key or the value.
    size_t eq = line.find('=');
    std::string where = path + ":" + std::to_string(number) + ": ";
    if (eq == std::string::npos) {
      *error = where + "expected key=value";
      return false;
    }
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // The whole value must be one decimal number within the range. The test on `end` refuses
    // "12x", the test for empty refuses a bare "key=", and a number too large for long is clamped
    // by strtol and then fails the range.
    auto number_ = [&](long min, long max, long* v) {
      char* end = nullptr;
      *v = std::strtol(value.c_str(), &end, 10);
      return !value.empty() && *end == '\0' && *v >= min && *v <= max;
    };
    long v = 0;
    // ReadMediaConfigKey and LoadSimDeviceSetting do their work inside their conditions, which is
    // why their branches below are empty. They return true for a key of theirs and clear this flag
    // when its value is bad.
    bool ok = true;
    if (!printer) {
      // The comma expressions assign even when the number was refused. That has no effect, because
      // a false `ok` ends the load and the local config is dropped.
      if (key == "port") ok = number_(0, 65535, &v), config.port = static_cast<uint16_t>(v);
      else if (key == "stateFile") config.stateFile = value;
      else if (key == "snmpPort") ok = number_(0, 65535, &v), config.snmpPort = static_cast<int32_t>(v);
      else if (key == "newJobEverySeconds") ok = number_(0, 86400, &v), config.newJobEverySeconds = static_cast<uint32_t>(v);
      else ok = false;
    } else if (key == "address") ok = IsLoopbackAddress(value), printer->address = value;
    else if (key == "model") printer->model = value;
    else if (key == "serial") printer->serial = value;
    else if (key == "mac") printer->mac = value;
    else if (key == "utcOffset") ok = number_(-86400, 86400, &v), printer->utcOffset = static_cast<int>(v);
    else if (key == "answersUtcOffset") printer->answersUtcOffset = value != "0";
    else if (key == "jobs") ok = number_(0, 1000000, &v), printer->jobs = static_cast<uint32_t>(v);
    else if (key == "capacity") ok = number_(1, 1000000, &v), printer->capacity = static_cast<uint32_t>(v);
    else if (key == "maxRecordNumber") ok = number_(1, 4294967294L, &v), printer->maxRecordNumber = static_cast<uint32_t>(v);
    else if (key == "firstRecord") ok = number_(1, 4294967294L, &v), printer->firstRecord = static_cast<uint32_t>(v);
    else if (key == "chunkSize") ok = number_(0, 1 << 24, &v), printer->chunkSize = static_cast<uint32_t>(v);
    else if (key == "delayMs") ok = number_(0, 3600000, &v), printer->delayMs = static_cast<uint32_t>(v);
    else if (key == "sendBytesPerSecond")
      ok = number_(0, 4294967295L, &v), printer->sendBytesPerSecond = static_cast<uint32_t>(v);
    else if (key == "dropConnection") printer->dropConnection = value != "0";
    else if (key == "garbage") printer->garbage = value != "0";
    else if (key == "cutShort") printer->cutShort = value != "0";
    else if (key == "endlessFrames") printer->endlessFrames = value != "0";
    else if (key == "status") printer->status = value;
    else if (key == "password") printer->password = value;
    else if (key == "badCheckChunk") ok = number_(0, 1000000, &v), printer->badCheckChunk = static_cast<uint32_t>(v);
    else if (key == "extraRecords") printer->extraRecords = value != "0";
    else if (key == "rangeWithoutColon") printer->rangeWithoutColon = value != "0";
    else if (key == "emptyTimestamp") printer->emptyTimestamp = value != "0";
    else if (key == "wrongPassword") printer->wrongPassword = value != "0";
    else if (key == "rotateKeyRow") printer->rotateKeyRow = value != "0";
    else if (key == "undecryptableRecord")
      ok = number_(0, 4294967295L, &v), printer->undecryptableRecord = static_cast<uint32_t>(v);
    else if (key == "joblogDefaultMode") printer->joblogDefaultMode = value;
    else if (key == "snmpCommunity") printer->snmpCommunity = value;
    else if (key == "deviceId") printer->deviceId = value;
    else if (ReadMediaConfigKey(key, value, &printer->media, &ok)) {
    } else if (LoadSimDeviceSetting(key, value, &printer->device, &ok)) {
    } else if (key == "services") {
      // The list replaces the default services instead of adding to them; "services=" leaves the
      // printer with none of the optional ones.
      printer->services.clear();
      std::stringstream names(value);
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) printer->services.push_back(name);
    } else ok = false;
    if (!ok) {
      *error = where + "bad setting " + key;
      return false;
    }
  }
  if (config.printers.empty()) {
    *error = path + ": no [printer]";
    return false;
  }
  // Checked once the file is complete, as limits such as jobs against capacity depend on settings
  // that may come in either order.
  if (!CheckSimConfig(config, error)) {
    *error = path + ": " + *error;
    return false;
  }
  *out = config;
  return true;
}

// Stops at the first problem and reports that one. It runs both for files and in Start, since a
// config built in code never passes through LoadSimConfig.
bool CheckSimConfig(const SimConfig& config, std::string* error) {
  const std::string& state = config.stateFile;
  // The name is appended to the private folder, so a "/" or a dot name would lead out of that
  // folder or name a folder itself.
  if (!state.empty() && (state.find('/') != std::string::npos || state == "." || state == "..")) {
    *error = "stateFile must be a file name; it is kept in the private folder " + SimStateFolder();
    return false;
  }
  for (const SimPrinterConfig& p : config.printers) {
    const std::string who = "printer " + p.address + ": ";
    if (!IsLoopbackAddress(p.address)) {
      *error = who + "not a loopback address";
      return false;
    }
    if (p.maxRecordNumber < 1 || p.firstRecord < 1 || p.firstRecord > p.maxRecordNumber) {
      *error = who + "firstRecord=" + std::to_string(p.firstRecord) + " is not within 1 to maxRecordNumber=" +
               std::to_string(p.maxRecordNumber);
      return false;
    }
    // Record numbers wrap after maxRecordNumber, so a log holding more records than there are
    // numbers would contain the same number twice.
    if (p.capacity < 1 || p.capacity > p.maxRecordNumber) {
      *error = who + "capacity=" + std::to_string(p.capacity) + " must be within 1 to maxRecordNumber=" +
               std::to_string(p.maxRecordNumber);
      return false;
    }
    if (p.jobs > p.capacity) {
      *error = who + "jobs=" + std::to_string(p.jobs) + " is more than the printer keeps (capacity=" +
               std::to_string(p.capacity) + ")";
      return false;
    }
  }
  return true;
}

// Both failures come back as an empty string, which StatePath passes on as "keep no state".
std::string SimStateFolder() {
  std::string temp;
  if (!GetTempPath(&temp)) return {};
  std::string folder = temp + "/printer-sim";
  return CreatePrivateFolder(folder) ? folder : std::string();
}

// Both the SNMP agent and the device service call this, so the two reports of one printer agree. A
// configured id is used whole, without mixing in the model or the serial number.
std::string SimDeviceId(const SimPrinterConfig& p) {
  if (!p.deviceId.empty()) return p.deviceId;
  return "MFG:Quorix;CMD:ZEPH,ESCPL2;SOJ:PRXA;MDL:" + p.model + ";CLS:PRINTER;DES:Quorix " + p.model +
         ";SERIALNUMBER:" + p.serial + ";";
}

// Each printer gets one entry in each of the parallel vectors, and the index is the printer's
// identity everywhere. The vectors do not change size afterwards, so threads may index them
// without a lock.
CPrinterSim::CPrinterSim(SimConfig config) : m_config(std::move(config)) {
  for (const SimPrinterConfig& p : m_config.printers) {
    printer_model::PrinterState state;
    state.fields = JobLogFields();
    // Out-of-range settings are refused by Start; here they only must not break the model.
    state.maxRecordNumber = std::max<uint32_t>(p.maxRecordNumber, 1);
    state.capacity = std::max<uint32_t>(p.capacity, 1);
    state.utcOffsetSeconds = p.utcOffset;  // the first jobs carry the printer's clock too
    // The same fallback to 1 is used in LoadState, so that a first number outside the range does
    // not reach the model.
    state.oldestRecord = p.firstRecord >= 1 && p.firstRecord <= state.maxRecordNumber ? p.firstRecord : 1;
    m_models.push_back(std::make_unique<printer_model::PrinterModel>(state));
    m_printerLocks.push_back(std::make_unique<std::mutex>());
    m_recorders.push_back(std::make_unique<SimJobRecorder>());
    m_receiveDataCounts.push_back(0);
    m_lastJobLogRequest.push_back(std::chrono::steady_clock::now());
  }
  // Needs the models in place, as it fills them by index, and must come before the generation
  // below, which looks at what was loaded.
  LoadState();
  bool generated = false;
  for (size_t i = 0; i < m_models.size(); ++i) {
    std::lock_guard<std::mutex> guard(*m_printerLocks[i]);
    // Only an empty log is filled. A restart with five kept jobs keeps those five and does not add
    // another `jobs` to them.
    if (!m_models[i]->state().records.empty()) continue;
    if (!m_config.printers[i].jobStartTimes.empty()) {
      printer_model::PrinterState& state = m_models[i]->state();
      for (int64_t started : m_config.printers[i].jobStartTimes) {
        // Continues after the newest record and wraps to 1: with a maximum of 9999, 41 is followed
        // by 42 and 9999 by 9999 % 9999 + 1 = 1. An empty log starts at oldestRecord.
        const uint32_t number = state.records.empty() ? state.oldestRecord
                                                      : state.newestRecord() % state.maxRecordNumber + 1;
        state.addRecord(JobRecord(state, number, static_cast<std::time_t>(started), m_config.printers[i]));
      }
      generated = true;
    } else if (m_config.printers[i].jobs) {
      AddJobsLocked(i, m_config.printers[i].jobs);
      generated = true;
    }
  }
  // Outside the loop because SaveState takes each printer's lock itself, and these mutexes are not
  // recursive.
  if (generated) SaveState();
}

// The threads use the members through `this`, so they have to be joined before the members are
// destroyed.
CPrinterSim::~CPrinterSim() { Stop(); }

// Takes up resources in the order Stop can undo: pipe, listeners, SNMP agent, threads. After the
// pipe exists, each failure calls Stop, which closes whatever was opened so far.
bool CPrinterSim::Start(std::string* error) {
  if (!CheckSimConfig(m_config, error)) return false;
  if (pipe(m_stopPipe) != 0) {
    *error = "pipe failed";
    return false;
  }
  // With port 0 the first OpenLoopbackSocket stores the free port it got here, and the following
  // printers then ask for that same port. The start fails if one of their addresses cannot have
  // it.
  uint16_t port = m_config.port;
  for (size_t i = 0; i < m_config.printers.size(); ++i) {
    const std::string& address = m_config.printers[i].address;
    if (!IsLoopbackAddress(address)) {
      *error = address + " is not a loopback address";
      Stop();
      return false;
    }
    int fd = OpenLoopbackSocket(address, SOCK_STREAM, &port, error);
    if (fd < 0 || listen(fd, 16) != 0) {
      // OpenLoopbackSocket has already written its own message when fd is -1, so only a failed
      // listen is described here, before close can change errno.
      if (fd >= 0) *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
      // This socket is not in m_listeners yet, so Stop would not close it.
      if (fd >= 0) close(fd);
      Stop();
      return false;
    }
    m_listeners.push_back({fd, i});
  }
  m_port = port;
  if (m_config.snmpPort >= 0) {
    std::vector<std::string> addresses;
    for (const SimPrinterConfig& printer : m_config.printers) addresses.push_back(printer.address);
    m_snmp = std::make_unique<CSnmpResponder>([this](size_t i) {
      std::lock_guard<std::mutex> guard(m_mutex);
      const SimPrinterConfig& p = m_config.printers.at(i);
      return SnmpAgentData{p.snmpCommunity, SimDeviceId(p), p.model, p.serial};
    });
    if (!m_snmp->Start(addresses, static_cast<uint16_t>(m_config.snmpPort), error, m_config.snmpGroups)) {
      // Dropped before Stop, so SnmpPort goes back to reporting 0.
      m_snmp.reset();
      Stop();
      return false;
    }
  }
  // Started last, when m_listeners is complete and no longer changes. Clients that connect earlier
  // are not lost: the sockets already listen and queue them.
  for (const Listener& l : m_listeners) m_acceptors.emplace_back(&CPrinterSim::Accept, this, l);
  if (m_config.newJobEverySeconds) m_ticker = std::thread(&CPrinterSim::Ticker, this);
  return true;
}

// Also runs from the destructor and after a failed Start, so it copes with parts that never
// existed and with being called twice. The order matters: signal, join the acceptors and the
// ticker, join the connections, close the sockets.
void CPrinterSim::Stop() {
  {
    // The flag is set under the mutex HoldAnswer waits with. Otherwise the change and its
    // notification could fall between that thread's test and its sleep, and it would miss them.
    std::lock_guard<std::mutex> guard(m_holdMutex);
    m_stopping = true;
  }
  m_holdChanged.notify_all();
  if (m_snmp) m_snmp->Stop();
  // The byte is never read, so the pipe stays readable and this one write wakes the poll of all
  // acceptors.
  if (m_stopPipe[1] >= 0 && write(m_stopPipe[1], "x", 1) < 0) {
  }
  // Joined before the connections are collected, since a running acceptor could still add one that
  // nobody would join.
  for (auto& t : m_acceptors) t.join();
  m_acceptors.clear();
  if (m_ticker.joinable()) m_ticker.join();
  // Moved out under the lock but joined without it: a Serve thread may still need m_mutex for
  // AppendLog, and waiting for it with the mutex held would deadlock.
  std::vector<Connection> connections;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    connections.swap(m_connections);
  }
  for (auto& c : connections) c.thread.join();
  for (const Listener& l : m_listeners) close(l.fd);
  m_listeners.clear();
  // Set to -1 so that a second call neither writes to nor closes a descriptor number that may
  // belong to something else by then.
  for (int& fd : m_stopPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void CPrinterSim::Accept(Listener listener) {
  for (;;) {
    // Polling the stop pipe next to the listener allows an endless timeout and still ends the
    // thread at once when Stop writes.
    pollfd fds[2] = {{listener.fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents || m_stopping) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held while finished connections are removed and the new one is added, because Stop swaps the
    // same vector and the acceptors of all printers share it.
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
      if (!*it->done) {
        ++it;
        continue;
      }
      // Joining with m_mutex held cannot block on that mutex: Serve sets its flag as it returns,
      // after its last use of the log.
      it->thread.join();
      it = m_connections.erase(it);
    }
    // Shared between the thread and the Connection, so the flag keeps its address when the vector
    // moves its elements.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_connections.push_back({std::thread(&CPrinterSim::Serve, this, fd, listener.printer, done), done});
  }
}

// Waits in steps of 10 ms, so Stop is noticed soon even during an hour's delay. With 0 ms it does
// not sleep and only reports whether the simulator is still running.
bool CPrinterSim::SleepUnlessStopped(uint32_t ms) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (m_stopping) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !m_stopping;
}

bool CPrinterSim::SendPaced(int fd, const std::string& bytes, uint32_t bytesPerSecond, Clock::time_point start,
                           uint64_t* paced) const {
  if (bytesPerSecond == 0) return SendAll(fd, bytes);
  for (size_t sent = 0; sent < bytes.size();) {
    if (m_stopping) return false;
    // The allowance counts from `start` over all frames and not from the last send, so late
    // wake-ups are made up and errors do not add up. At 10 bytes a second one byte goes at 0 s; at
    // 0.5 s the allowance is 5 + 1 - 1 = 5 more.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The first byte goes at once, byte k + 1 at k / rate seconds after `start`.
    const double allowed = elapsed * bytesPerSecond + 1 - static_cast<double>(*paced);
    // The allowance can be negative when earlier frames used it up, and more than what remains
    // after a long pause. Clamping covers both before the conversion to an unsigned size.
    const size_t n = static_cast<size_t>(std::clamp<double>(allowed, 0, static_cast<double>(bytes.size() - sent)));
    if (n > 0) {
      if (!SendAll(fd, bytes.substr(sent, n))) return false;
      sent += n;
      *paced += n;
      // Leaves before the sleep, so the end of a frame costs no extra 10 ms.
      if (sent == bytes.size()) break;
    }
    // Sends at most every 10 ms keep the stream even, its cost low and Stop prompt.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Handles one request and then closes, as its "Connection: close" promises. The printer's lock is
// taken only for short reads here and inside Answer, never while waiting or sending, so Update and
// other clients of the same printer can proceed.
void CPrinterSim::Serve(int fd, size_t printer, std::shared_ptr<std::atomic<bool>> done) {
  // Sets the flag on each way out, the early returns included; Accept would otherwise keep the
  // finished thread unjoined until Stop.
  struct MarkDone {
    std::atomic<bool>& flag;
    ~MarkDone() { flag = true; }
  } mark{*done};
  // A client that stays silent for five seconds makes recv fail and its request is refused. This
  // also limits how long Stop waits for a thread that is reading.
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string address;
  {
    // Copied under the lock, since Update may change the settings while this request is served.
    std::lock_guard<std::mutex> guard(*m_printerLocks[printer]);
    address = m_config.printers[printer].address;
  }
  auto reject = [&](const char* why) {
    AppendLog(address + " bad-request " + why);
    SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    close(fd);
  };
  std::string data;
  size_t headEnd = std::string::npos;
  char buffer[65536];
  // Searches all bytes read so far, because the blank line may be split between two reads.
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return reject("head too long");
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return reject("closed early");
    data.append(buffer, static_cast<size_t>(n));
  }
  std::string head = Lower(data.substr(0, headEnd));
  if (head.rfind("post ", 0) != 0) return reject("not a POST");
  // The leading line break ties the match to the start of a header line, and the lower-cased head
  // makes it independent of case. The searched text is 17 characters long, hence the 17 below.
  size_t at = head.find("\r\ncontent-length:");
  if (at == std::string::npos) return reject("no length");
  char* end = nullptr;
  unsigned long long length = std::strtoull(head.c_str() + at + 17, &end, 10);
  // No digits after the colon leaves `end` at the start. A negative number is turned into a huge
  // one by strtoull and fails the size limit.
  if (end == head.c_str() + at + 17 || length > kMaxBody) return reject("bad length");
  // The reads for the head may already have brought part of the body, or all of it.
  std::string body = data.substr(headEnd + 4);
  while (body.size() < length) {
    ssize_t n = recv(fd, buffer, std::min(sizeof buffer, static_cast<size_t>(length - body.size())), 0);
    if (n <= 0) return reject("body cut short");
    body.append(buffer, static_cast<size_t>(n));
  }
  // Cuts off bytes past the stated length that arrived together with the head.
  body.resize(static_cast<size_t>(length));

  uint32_t delayMs = 0;
  bool drop = false;
  bool hold = false;
  bool endless = false;
  // The frames are complete before anything is sent, so a setting changed during a hold or delay
  // does not alter their content.
  std::vector<std::string> frames = Answer(printer, body, &delayMs, &drop, &hold, &endless);
  if (hold) HoldAnswer(printer);
  // Comes after the hold, so a held request can still be dropped. A drop skips the delay, and when
  // Stop interrupts the delay the connection closes without an answer too.
  if (drop || !SleepUnlessStopped(delayMs)) {
    close(fd);
    return;
  }
  // Read after the hold and the delay, so a rate set while the answer was held still applies to
  // it.
  uint32_t bytesPerSecond = 0;
  {
    std::lock_guard<std::mutex> guard(*m_printerLocks[printer]);
    bytesPerSecond = m_config.printers[printer].sendBytesPerSecond;
  }
  // The HTTP framing goes out at once and only the frames are paced: a slow printer's bytes
  // reach the client as they come, not held back inside a chunk-size line.
  const auto pacingStart = Clock::now();
  // Runs on across the frames, so the rate limits the answer as a whole and does not restart with
  // each frame.
  uint64_t paced = 0;
  bool ok = SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/x-zeph-frames\r\n"
                        "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  for (size_t i = 0; ok && i < frames.size(); ++i) {
    char size[32];
    // Each frame is one HTTP chunk, led by its size in hexadecimal: a frame of 300 bytes is
    // announced as "12c".
    std::snprintf(size, sizeof size, "%zx\r\n", frames[i].size());
    ok = SendAll(fd, size) && SendPaced(fd, frames[i], bytesPerSecond, pacingStart, &paced) && SendAll(fd, "\r\n");
  }
  // A peer that never ends its answer: one small frame after the other until the client leaves.
  if (endless) {
    // Batching 64 equal frames saves system calls. The loop ends when a send fails or Stop comes,
    // and it is not paced.
    std::string chunk;
    for (int i = 0; i < 64; ++i) {
      const std::string frame = Frame("joblog", "ReceiveData", Ok());
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", frame.size());
      chunk += size + frame + "\r\n";
    }
    while (ok && !m_stopping) ok = SendAll(fd, chunk);
  }
  // The zero-length chunk tells the client that the body is complete.
  if (ok) SendAll(fd, "0\r\n\r\n");
  // Ends the sending side first and then reads until the client closes or the receive timeout
  // passes. Closing with unread bytes would reset the connection, and the client could lose the
  // end of the answer.
  shutdown(fd, SHUT_WR);
  while (recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
  close(fd);
}

void CPrinterSim::AppendLog(std::string line) {
  // Answer calls this while holding a printer's lock, so code that holds m_mutex must not go on to
  // take a printer's lock.
  std::lock_guard<std::mutex> guard(m_mutex);
  if (m_log.size() >= kMaxLogLines) m_log.pop_front();
  m_log.push_back(std::move(line));
}

// Must be called without the printer's lock, which it takes for a moment itself; a test needs that
// lock free to call Update while the answer is held.
void CPrinterSim::HoldAnswer(size_t printer) {
  uint32_t holdMs = 0;
  {
    std::lock_guard<std::mutex> guard(*m_printerLocks[printer]);
    holdMs = m_config.printers[printer].holdMs;
  }
  std::unique_lock<std::mutex> lock(m_holdMutex);
  // Set and announced before waiting, so that WaitUntilHeld returns only once the answer really
  // stands still.
  m_held[printer] = true;
  m_holdChanged.notify_all();
  const auto released = [&] { return !m_held[printer] || m_stopping; };
  if (holdMs == 0)
    m_holdChanged.wait(lock, released);
  else
    m_holdChanged.wait_for(lock, std::chrono::milliseconds(holdMs), released);
  // Also clears the mark after a timeout or Stop, when nobody called ReleaseHeld; a later
  // WaitUntilHeld would otherwise take the old hold for a new one.
  m_held[printer] = false;
}

// Returns true at once when the answer is already held, so it does not matter whether the test or
// the request comes first.
bool CPrinterSim::WaitUntilHeld(size_t printer, unsigned ms) {
  std::unique_lock<std::mutex> lock(m_holdMutex);
  return m_holdChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_held[printer]; });
}

// Acts only on an answer held now: a release that comes too early is overwritten when HoldAnswer
// sets the mark.
void CPrinterSim::ReleaseHeld(size_t printer) {
  {
    std::lock_guard<std::mutex> guard(m_holdMutex);
    m_held[printer] = false;
  }
  m_holdChanged.notify_all();
}

std::vector<std::string> CPrinterSim::Answer(size_t index, const std::string& body, uint32_t* delayMs, bool* drop,
                                             bool* hold, bool* endless) {
  // Held for the whole method, so the model, the counters and the settings stay consistent for one
  // command, and JobLogAnswer can rely on it.
  std::lock_guard<std::mutex> guard(*m_printerLocks[index]);
  // The delay and the drop are passed on before the body is parsed, so those switches also affect
  // commands that cannot be read.
  const SimPrinterConfig& p = m_config.printers[index];
  *delayMs = p.delayMs;
  *drop = p.dropConnection;

  zephwire::CFrameReader reader;
  reader.Feed(body.data(), body.size());
  std::vector<_tagCmdSpec> parsed;
  if (reader.Next() != zephwire::CFrameReader::kFrame || !reader.AtBoundary() ||
      !zephwire::Parse(reader.Xml().data(), reader.Xml().size(), zephwire::kCommandRoot, nullptr, &parsed)) {
    AppendLog(p.address + " bad-request unreadable command");
    // Service and operation are left empty, as none could be read from the command.
    return {Frame("", "", Ng("ParameterError"))};
  }
  // Only the first parsed command is answered, though the contents of all of them are released at
  // the end.
  _tagCmdSpec& command = parsed.front();
  const std::string service = command.service, operation = command.operation;
  auto param = [&command](const char* name) {
    const char* text = zephwire::ParamText(command, name);
    return std::string(text ? text : "");
  };
  // Count depends on this form: it matches the address at the start and the operation at the end
  // of the line.
  AppendLog(p.address + " " + service + " " + operation);
  {
    std::lock_guard<std::mutex> logGuard(m_mutex);
    m_lastAppData[p.address] = reader.Data();
  }
  // Recorded before it is decided whether the command is served, so tests also see the refused
  // ones. SimCommand holds its own strings and so outlives the parsed command.
  const SimCommand recorded = SimJobRecorder::FromSpec(command, reader.Data());
  m_recorders[index]->Record(recorded);
  std::string jobId = param("zeph:jobID");
  std::string echo = jobId.empty() ? "" : Element("zeph:jobID", jobId);
  std::vector<std::string> frames;
  auto answer = [&](const std::string& xml, const std::string& data = "") {
    frames.push_back(Frame(service, operation, xml, data));
  };

  *hold = false;
  *endless = false;
  // The counter is raised before the comparison, so the first request is number 1 and a
  // holdReceiveData of 0 matches none. With 3, the third request since the start is held, and the
  // later ones pass.
  if (service == "joblog" && operation == "ReceiveData") {
    *hold = ++m_receiveDataCounts[index] == p.holdReceiveData;
    *endless = p.endlessFrames;
  }
  // Job log and media must be in the printer's service list, while print, device, counter and
  // maintenance are answered without being listed.
  if (std::find(p.services.begin(), p.services.end(), service) == p.services.end() && service != "print" &&
      service != "device" && service != "counter" && service != "maintenance") {
    answer(Ng("NotSupportService"));
  } else if (service == "joblog") {
    frames = JobLogAnswer(index, command);
  } else if (service == "media") {
    for (const auto& [xml, data] : m_mediaService.Answer(index, p.media, p.chunkSize, command, reader.Data()))
      answer(xml, data);
  } else if (operation == "StartJob") {
    // The order of the branches decides: job log and media have already handled their own
    // StartJob, and for the other services it is taken here, before SimDeviceAnswer is asked.
    answer(Ok() + Element("zeph:jobID", m_recorders[index]->StartJob(recorded)));
  } else if (std::string body; SimDeviceAnswer(p.device, p.model, p.status, command, &body)) {
    // SimDeviceAnswer has built the body in the condition, its result included, so no Ok is put in
    // front.
    answer(body);
  } else if (operation == "StartResource" || operation == "EndJob" ||
             operation == "EndResource" || operation == "SendData" || operation == "Cleaning" ||
             operation == "CancelJob") {
    // Accepted without any further effect. The job id is sent back only if the command carried
    // one.
    answer(Ok() + echo);
  } else if (service == "device" && operation == "GetConfiguration") {
    std::string item = param("zeph:config_item");
    if (item == "deviceid") {
      answer(Ok() + Element("zeph:deviceid", SimDeviceId(p)));
    } else if (item == "mac") {
      answer(Ok() + "<zeph:mac_address_list><zeph:item>" + Element("zeph:interface", "en0") +
             Element("zeph:mac_address", p.mac) + "</zeph:item></zeph:mac_address_list>");
    } else if (item == "utcoffset") {
      // A printer that does not report its offset still answers OK and just leaves the element
      // out.
      answer(p.answersUtcOffset ? Ok() + Element("zeph:utc_offset", std::to_string(p.utcOffset)) : Ok());
    } else if (item == "services") {
      std::string list;
      for (const auto& s : p.services) list += Element("zeph:service", s);
      answer(Ok() + "<zeph:service_list>" + list + "</zeph:service_list>");
    } else {
      answer(Ng("ParameterError"));
    }
  } else {
    answer(Ng("NotSupportOperation"));
  }
  // Comes after the branches because `command` and `param` still read from these contents.
  for (auto& s : parsed) zephwire::FreeSpecContents(&s);
  // The frame header is correct and only the XML is broken, so the client fails in its XML parser
  // and not in the framing.
  if (p.garbage) {
    const std::string broken = "<zeph:answer><zeph:status>idle</zeph:answer";
    frames = {zephwire::FrameHeader(static_cast<uint32_t>(broken.size()), 0) + broken};
  }
  // Half of the first frame goes out as a complete HTTP chunk, so the transfer ends properly while
  // the frame inside it is too short. Applied last, it also works on the garbage frame.
  if (p.cutShort && !frames.empty()) frames = {frames.front().substr(0, frames.front().size() / 2)};
  return frames;
}

std::vector<std::string> CPrinterSim::Log() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return {m_log.begin(), m_log.end()};
}

size_t CPrinterSim::Count(const std::string& address, const std::string& operation) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  std::string prefix = address + " ";
  return static_cast<size_t>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
    // Compares only the end of the line, so "Data" would count SendData and ReceiveData alike, and
    // "media StartJob" limits the count to one service. Lines already pushed out of the log are
    // not counted.
    return line.rfind(prefix, 0) == 0 && line.size() >= operation.size() &&
           line.compare(line.size() - operation.size(), operation.size(), operation) == 0;
  }));
}

std::vector<SimCommand> CPrinterSim::Commands(const std::string& address) const {
  for (size_t i = 0; i < m_config.printers.size(); ++i)
    if (m_config.printers[i].address == address) return m_recorders[i]->Commands();
  return {};
}

std::string CPrinterSim::LastAppData(const std::string& address) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto it = m_lastAppData.find(address);
  // An unknown address and a command without data both give an empty string.
  return it == m_lastAppData.end() ? std::string() : it->second;
}

// Runs under the printer's lock, which Answer holds. It copies the current settings into the
// model's state, lets the model answer, applies the faults that alter finished texts and frames
// the result.
std::vector<std::string> CPrinterSim::JobLogAnswer(size_t index, const _tagCmdSpec& command) {
  const SimPrinterConfig& p = m_config.printers[index];
  printer_model::PrinterState& state = m_models[index]->state();
  // The switches may change between requests; the model reads them from its state.
  state.adminPassword = p.wrongPassword ? p.password + "-changed" : p.password;
  state.mac = p.mac;
  state.utcOffsetSeconds = p.utcOffset;
  state.chunkSize = p.chunkSize;
  state.faults.extraRecord = p.extraRecords;
  state.faults.undecryptableRecord = p.undecryptableRecord;
  state.defaultMode = p.joblogDefaultMode;
  printer_model::Message message = printer_model::FromSpec(command);
  const bool data = message.operation == "ReceiveData";
  const auto now = std::chrono::steady_clock::now();
  // The model must drop the old session before it sees the new StartResource. With abandonedJobMs
  // at 2000, a session last heard of 2500 ms ago is ended and one from 1500 ms ago is kept.
  if (message.operation == "StartResource" && p.abandonedJobMs && !m_models[index]->openJobId().empty() &&
      now - m_lastJobLogRequest[index] >= std::chrono::milliseconds(p.abandonedJobMs))
    m_models[index]->abandonJob();
  // Updated after the test above; done earlier, the age would always be zero and no session would
  // be ended.
  if (message.operation == "StartResource" || data || message.operation == "EndResource")
    m_lastJobLogRequest[index] = now;
  // Moves on once per StartResource, not per chunk, and goes from 15 back to 0.
  if (message.operation == "StartResource" && p.rotateKeyRow) state.keyRow = (state.keyRow + 1) % 16;
  std::vector<printer_model::Message> answers = m_models[index]->answer(message);
  std::vector<std::string> frames;
  for (size_t k = 0; k < answers.size(); ++k) {
    for (auto& node : answers[k].params) {
      // k counts from 0 and the setting from 1, so 0 spoils none. Swapping the first character,
      // "0" to "1" and anything else to "0", ensures that the text differs, and an empty one
      // becomes "0".
      if (data && p.badCheckChunk == k + 1 && (node.first == "vcn:kwdatakey5" || node.first == "vcn:kwdatakey6"))
        node.second = node.second.empty() ? "0" : (node.second[0] == '0' ? "1" : "0") + node.second.substr(1);
      // A range such as "1:5" becomes "15".
      if (p.rangeWithoutColon && node.first == "zeph:joblog_range")
        node.second.erase(std::remove(node.second.begin(), node.second.end(), ':'), node.second.end());
    }
    _tagCmdSpec spec{};
    printer_model::ToSpec(answers[k], &spec);
    std::string xml = zephwire::Render(spec, nullptr, 0, zephwire::kAnswerRoot);
    // Copied before the spec is released. Without application data the pointer is null, and the
    // empty literal stands in for it.
    std::string bytes(reinterpret_cast<const char*>(spec.appData ? spec.appData : reinterpret_cast<const uint8_t*>("")),
                      spec.appDataSize);
    zephwire::FreeSpecContents(&spec);
    frames.push_back(zephwire::FrameHeader(static_cast<uint32_t>(xml.size()), static_cast<uint32_t>(bytes.size())) +
                     xml + bytes);
  }
  return frames;
}

void CPrinterSim::AddJobs(size_t printer, uint32_t count) {
  {
    // The lock ends with this block because SaveState takes it again. at() throws for an unknown
    // printer index.
    std::lock_guard<std::mutex> guard(*m_printerLocks.at(printer));
    AddJobsLocked(printer, count);
  }
  SaveState();
}

void CPrinterSim::AddJobsLocked(size_t printer, uint32_t count) {
  printer_model::PrinterState& state = m_models.at(printer)->state();
  const std::time_t now = std::time(nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = state.records.empty() ? state.oldestRecord
                                            : state.newestRecord() % state.maxRecordNumber + 1;
    // Starts lie 600 s apart, oldest first: three jobs begin 1800, 1200 and 600 s ago. A job lasts
    // at most 60 + 239 = 299 s, so each one ends before the next begins and before now.
    state.addRecord(JobRecord(state, number, now - 600 * (count - i), m_config.printers[printer]));
  }
}

std::vector<std::string> CPrinterSim::Records(size_t printer) const {
  std::lock_guard<std::mutex> guard(*m_printerLocks.at(printer));
  // Returned as a copy, since the log may change as soon as the lock is released.
  const auto& records = m_models.at(printer)->state().records;
  return {records.begin(), records.end()};
}

std::string CPrinterSim::StatePath() const {
  // The name is tested here as well because the constructor already loads the state, before Start
  // has checked the settings. An empty path makes both loading and saving do nothing.
  if (m_config.stateFile.empty() || m_config.stateFile.find('/') != std::string::npos) return {};
  std::string folder = SimStateFolder();
  return folder.empty() ? std::string() : folder + "/" + m_config.stateFile;
}

// State file: "printer <address> <oldest record number>" and then one "record <csv>" line per job.
void CPrinterSim::LoadState() {
  // Takes no locks and so may run only from the constructor, before any thread exists.
  std::string path = StatePath();
  std::string text;
  // A missing file is the normal first start: the logs stay empty and the constructor fills them.
  if (path.empty() || !zfile::ReadWholeFile(path, &text)) return;
  std::istringstream in(text);
  std::string line;
  printer_model::PrinterState* state = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("printer ", 0) == 0) {
      // Stays null for an address that is no longer configured, so the record lines below it are
      // skipped and not added to the printer before.
      state = nullptr;
      std::istringstream fields(line.substr(8));
      std::string address;
      // A missing, unreadable or out-of-range number ends up as 1 through the test below.
      uint32_t oldest = 1;
      fields >> address >> oldest;
      for (size_t i = 0; i < m_config.printers.size(); ++i)
        if (m_config.printers[i].address == address) {
          state = &m_models[i]->state();
          // A later block for the same address replaces the earlier one instead of adding to it.
          state->records.clear();
          state->oldestRecord = oldest >= 1 && oldest <= state->maxRecordNumber ? oldest : 1;
        }
    } else if (state && line.rfind("record ", 0) == 0) {
      // Everything after the 7 characters of "record " is kept unchanged, commas and quotes
      // included.
      state->addRecord(line.substr(7));
    }
  }
  // A log kept in another record form would be refused by every client: such a printer starts afresh.
  for (size_t i = 0; i < m_models.size(); ++i) {
    // One record with the wrong number of values discards that printer's whole log; the others
    // keep theirs. The constructor then generates new jobs for it.
    printer_model::PrinterState& kept = m_models[i]->state();
    for (const std::string& record : kept.records)
      if (CountValues(record) != kept.fields.size()) {
        kept.records.clear();
        const uint32_t first = m_config.printers[i].firstRecord;
        kept.oldestRecord = first >= 1 && first <= kept.maxRecordNumber ? first : 1;
        // Needed, as clearing the records has invalidated the iterator of this loop.
        break;
      }
  }
}

void CPrinterSim::SaveState() const {
  std::string path = StatePath();
  if (path.empty()) return;
  // Held from collecting to writing, so a slower thread cannot replace a newer file with an older
  // text. It is taken before the printers' locks, which is why callers must hold none of them.
  std::lock_guard<std::mutex> stateGuard(m_stateMutex);
  std::string text;
  for (size_t i = 0; i < m_models.size(); ++i) {
    // Locked one printer at a time: each log is consistent in itself, though another may grow
    // before its turn comes.
    std::lock_guard<std::mutex> guard(*m_printerLocks[i]);
    const printer_model::PrinterState& state = m_models[i]->state();
    text += "printer " + m_config.printers[i].address + " " + std::to_string(state.oldestRecord) + "\n";
    for (const std::string& record : state.records) text += "record " + record + "\n";
  }
  zfile::WriteFileAtomically(path, text, 0600);
}

void CPrinterSim::Ticker() {
  // A false return means Stop was called and ends the thread. The longest interval a config file
  // accepts, 86400 s, is 86400000 ms and fits the 32-bit argument.
  while (SleepUnlessStopped(m_config.newJobEverySeconds * 1000)) {
    for (size_t i = 0; i < m_models.size(); ++i) {
      std::lock_guard<std::mutex> guard(*m_printerLocks[i]);
      AddJobsLocked(i, 1);
    }
    // One save per round, after the last guard is gone, since SaveState locks each printer again.
    SaveState();
  }
}
