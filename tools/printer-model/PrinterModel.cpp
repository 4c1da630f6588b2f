/*
 * Plays the printer's side of a job log fetch: one command goes in, and the reply or series of
 * replies comes out. In answer a request for a challenge is served first, then the login check may
 * refuse, and only then is the operation carried out. StartResource opens a job, ReceiveData
 * returns its records encrypted and in chunks, and EndResource closes it; m_jobId ties the three
 * together and keeps a second job out. m_challenge links the challenge to the login that follows.
 * The faults in the state alter single steps to imitate a misbehaving printer.
 */
#include "PrinterModel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "zephsec.h"

namespace printer_model {

namespace {

constexpr const char* kFormat = "PrintJobLog";

node_t Element(const std::string& name, const std::string& text) { return node_t(name, text); }

node_t FormatElement(const std::string& name, const std::string& text) {
  node_t node(name, text);
  node.addAttr("format", kFormat);
  return node;
}

// The command's top-level elements as the security library's pairs.
class Pairs {
 public:
  explicit Pairs(const IVSEC_KV_VECTOR& pairs) { IVSEC_KVfrom(pairs, &m_pairs, &m_count); }
  explicit Pairs(const node_list& params) {
    // Only name and value go into the pairs; attributes and children are left behind.
    IVSEC_KV_VECTOR pairs;
    for (const auto& node : params) pairs.emplace_back(node.getName(), node.getValue());
    IVSEC_KVfrom(pairs, &m_pairs, &m_count);
  }
  Pairs() = default;
  ~Pairs() { zephsecFreeKv(m_pairs, m_count); }
  // The destructor frees the array, so a copy would free it a second time.
  Pairs(const Pairs&) = delete;
  Pairs& operator=(const Pairs&) = delete;
  const tag_zephsec_kv_pair_t* get() const { return m_pairs; }
  uint32_t count() const { return m_count; }
  // Meant for a default-built object that a library call fills; an array already held would be
  // lost.
  tag_zephsec_kv_pair_t** out() { return &m_pairs; }
  uint32_t* outCount() { return &m_count; }
  void appendTo(node_list* params) const {
    for (uint32_t i = 0; i < m_count; ++i) params->push_back(Element(m_pairs[i].name, m_pairs[i].value));
  }

 private:
  tag_zephsec_kv_pair_t* m_pairs = nullptr;
  uint32_t m_count = 0;
};

bool ParseNumber(const std::string& text, uint32_t* value) {
  // The digit test turns away signs and blanks, which strtoull would accept, and ten digits cannot
  // overflow it. 4294967295 passes; 4294967296 is stopped by the range test below.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
  if (parsed > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

// Returns the first match, or null when there is none; an element with empty text still gives a
// pointer. It points into the message and must not outlive it.
const std::string* Message::find(const std::string& name) const {
  for (const auto& node : params)
    if (node.getName() == name) return &node.getValue();
  return nullptr;
}

uint32_t PrinterState::newestRecord() const {
  // Numbers run from 1 to maxRecordNumber and then start again. With oldest 98, five records and a
  // maximum of 100 the sum is 201, which gives 201 % 100 + 1 = 2. Adding the maximum keeps the sum
  // from falling below zero in an empty log, and 64 bits keep it from overflowing.
  const uint64_t newest = static_cast<uint64_t>(oldestRecord) + records.size() + maxRecordNumber - 2;
  return static_cast<uint32_t>(newest % maxRecordNumber) + 1;
}

void PrinterState::addRecord(const std::string& csv) {
  records.push_back(csv);
  if (records.size() > capacity) {
    records.pop_front();
    // Moves together with pop_front, so that oldestRecord stays the number of records[0]; after
    // the highest number comes 1.
    oldestRecord = oldestRecord >= maxRecordNumber ? 1 : oldestRecord + 1;
  }
}

const std::string* PrinterState::record(uint32_t number) const {
  if (number < 1 || number > maxRecordNumber) return nullptr;
  // A number below the oldest belongs to the part after the wrap: with oldest 98 and a maximum of
  // 100, number 2 is at 2 + 100 - 98 = 4, the fifth record. An offset past the end means that the
  // log does not hold the number.
  const uint32_t offset = number >= oldestRecord ? number - oldestRecord : number + maxRecordNumber - oldestRecord;
  return offset < records.size() ? &records[offset] : nullptr;
}

std::string PrinterState::localTimestamp(std::time_t utc) const {
  // Shifting first and then splitting as UTC gives the printer's local time whatever the host's
  // time zone: 1704067200 at -18000 becomes 20231231190000.
  const std::time_t local = utc + utcOffsetSeconds;
  std::tm parts{};
  gmtime_r(&local, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
  return text;
}

Message Reply(const Message& command, const char* response, const char* detail) {
  // The command's service and operation are echoed; callers append their own elements after the
  // two response elements.
  Message reply{command.service, command.operation, {}, {}};
  reply.params.push_back(Element("zeph:response", response));
  reply.params.push_back(Element("zeph:response_detail", detail));
  return reply;
}

PrinterModel::PrinterModel(PrinterState state) : m_state(std::move(state)) {}

std::vector<Message> PrinterModel::answer(const Message& command, std::time_t now) {
  // Zero stands for the current time; another value sets the printer's clock for this command.
  if (now == 0) now = std::time(nullptr);
  // The element marks a challenge request whatever the operation. With the fault set, the command
  // goes on as an ordinary one.
  if (command.find("vcn:kwdatakey3") && !m_state.faults.acceptChallengeRequest) {
    Message reply = challengeAnswer(command);
    m_challengeTime = now;
    return {reply};
  }
  std::vector<Message> refusal = checkLogin(command, now);
  if (!refusal.empty()) return refusal;
  const std::string& op = command.operation;
  if (op == "GetCapability") return {capabilityAnswer(command)};
  if (op == "GetStatus") return {statusAnswer(command)};
  if (op == "StartResource") return {startResource(command)};
  if (op == "ReceiveData") return receiveData(command);
  if (op == "EndResource") return {endResource(command)};
  return {Reply(command, "NG", "NotSupportOperation")};
}

Message PrinterModel::challengeAnswer(const Message& command) {
  Pairs request(command.params);
  Pairs answer;
  char challenge[65];
  uint32_t size = sizeof challenge;
  if (zephsecCreateChallengeData(zephsecJoblogAppId(), request.get(), request.count(), answer.out(),
                                 answer.outCount(), challenge, &size) != 0)
    return Reply(command, "NG", "ParameterError");
  m_challenge = challenge;
  m_lastChallenge = challenge;
  const std::string* jobDescription = command.find("zeph:job_description");
  // Kept because the login is later verified against the description that came with the challenge
  // request.
  m_challengeJobDescription = jobDescription ? *jobDescription : "";
  Message reply{command.service, command.operation, {}, {}};
  answer.appendTo(&reply.params);
  // Only the reply is changed; m_challenge keeps its own letter case for the check.
  if (m_state.faults.upperCaseChallenge)
    for (auto& node : reply.params)
      if (node.getName() == "vcn:kwdatakey4")
        for (auto& c : node.second) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  reply.params.push_back(Element("zeph:job_description", m_challengeJobDescription));
  return reply;
}

std::vector<Message> PrinterModel::checkLogin(const Message& command, std::time_t now) {
  // ReceiveData and EndResource need no login here because they must name the job number that
  // StartResource gave out.
  const bool guarded = command.service == "joblog" &&
                       (command.operation == "GetStatus" || command.operation == "StartResource");
  const bool loggingIn = command.find("vcn:kwdatakey2") != nullptr;
  if (!loggingIn) {
    if (guarded && !m_state.adminPassword.empty()) return {Reply(command, "NG", "AuthenticationError")};
    return {};
  }
  // A challenge serves one login only.
  const std::string challenge = std::exchange(m_challenge, std::string());
  // The challenge was taken out before the verdict, so a failed login uses it up as well and the
  // client has to ask for a new one.
  if (challenge.empty()) return {Reply(command, "NG", "AuthenticationError")};
  Pairs login(command.params);
  Pairs answer;
  // The printer's own clock decides the age of the challenge.
  const std::time_t issued = m_challengeTime - (now - std::time(nullptr));
  const uint32_t verdict = zephsecVerifyAuthData(zephsecJoblogAppId(), login.get(), login.count(), 1,
                                                 m_state.adminPassword.c_str(), challenge.c_str(),
                                                 m_challengeJobDescription.c_str(), issued, answer.out(),
                                                 answer.outCount());
  // An empty list tells answer to go on with the operation.
  if (verdict == ZEPHSEC_AUTH_MATCH) return {};
  // On a mismatch the pairs made by the library are sent back if there are any, without the usual
  // response elements.
  if (answer.count() == 0) return {Reply(command, "NG", "AuthenticationError")};
  Message reply{command.service, command.operation, {}, {}};
  answer.appendTo(&reply.params);
  return {reply};
}

Message PrinterModel::capabilityAnswer(const Message& command) const {
  Message reply = Reply(command, "OK", "");
  node_t format = FormatElement("zeph:joblog_record_format", "");
  format.addAttr("number", std::to_string(m_state.fields.size()).c_str());
  std::string meta;
  for (size_t i = 0; i < m_state.fields.size(); ++i) {
    const FieldDefinition& field = m_state.fields[i];
    node_t item("zeph:item", "");
    item.addAttr("name", field.name.c_str());
    item.addAttr("order", std::to_string(i).c_str());
    item.addAttr("type", field.type.c_str());
    if (!field.unit.empty()) item.addAttr("unit", field.unit.c_str());
    // A factor of 0 means that the field has none, so the attribute is left out.
    if (field.factor != 0) item.addAttr("factor", std::to_string(field.factor).c_str());
    format.addChild(item);
    if (field.meta) meta += (meta.empty() ? "" : ",") + field.name;
  }
  reply.params.push_back(format);
  reply.params.push_back(FormatElement("zeph:joblog_record_format_meta", meta));
  reply.params.push_back(FormatElement("zeph:joblog_record_max_number", std::to_string(m_state.maxRecordNumber)));
  if (!m_state.defaultMode.empty())
    reply.params.push_back(FormatElement("zeph:joblog_default_mode", m_state.defaultMode));
  return reply;
}

Message PrinterModel::statusAnswer(const Message& command) const {
  Message reply = Reply(command, "OK", "");
  // An empty log gives an empty range. In a wrapped log the second number is the smaller one, as
  // in "98:2".
  const std::string range = m_state.records.empty() ? ""
                                                    : std::to_string(m_state.oldestRecord) + ":" +
                                                          std::to_string(m_state.newestRecord());
  reply.params.push_back(FormatElement("zeph:joblog_range", range));
  return reply;
}

Message PrinterModel::startResource(const Message& command) {
  // One job at a time: the printer stays busy until EndResource names the running job.
  if (!m_jobId.empty()) return Reply(command, "NG", "DeviceUseOtherJob");
  const std::string* jobDescription = command.find("zeph:job_description");
  if (!jobDescription) return Reply(command, "NG", "ParameterError");
  char jobId[16];
  std::snprintf(jobId, sizeof jobId, "%08u", m_nextJobId++);
  Pairs job(IVSEC_KV_VECTOR{{"zeph:job_description", *jobDescription}, {"zeph:jobID", jobId}});
  const uint32_t values[2] = {m_state.cipherMode, m_state.keyRow};
  Pairs announced;
  if (zephsecCreateEncryptionParamKv(zephsecJoblogAppId(), values, 2, job.get(), job.count(), announced.out(),
                                     announced.outCount()) != 0)
    return Reply(command, "NG", "ParameterError");
  // Set only after the library call succeeded, so a refused start leaves no job open.
  m_jobId = jobId;
  m_jobDescription = *jobDescription;
  Message reply = Reply(command, "OK", "");
  reply.params.push_back(Element("zeph:jobID", m_jobId));
  reply.params.push_back(Element("zeph:job_description", m_jobDescription));
  announced.appendTo(&reply.params);
  return reply;
}

std::vector<Message> PrinterModel::receiveData(const Message& command) {
  const std::string* jobId = command.find("zeph:jobID");
  if (m_jobId.empty() || !jobId || *jobId != m_jobId) return {Reply(command, "NG", "IllegalJobID")};
  const std::string* format = command.find("zeph:format");
  const std::string* range = command.find("zeph:joblog_range");
  if (!format || *format != kFormat || !range) return {Reply(command, "NG", "ParameterError")};
  const size_t colon = range->find(':');
  uint32_t first = 0;
  uint32_t last = 0;
  if (colon == std::string::npos || !ParseNumber(range->substr(0, colon), &first) ||
      !ParseNumber(range->substr(colon + 1), &last))
    return {Reply(command, "NG", "ParameterError")};

  std::vector<std::vector<uint8_t>> encrypted;
  // Has to be the same pair that startResource announced, or the client could not decrypt the
  // records.
  const uint32_t values[2] = {m_state.cipherMode, m_state.keyRow};
  auto encrypt = [&](const std::string& plain, bool broken = false) {
    tag_zephsec_byte_stream_t in{reinterpret_cast<uint8_t*>(const_cast<char*>(plain.data())), plain.size()};
    tag_zephsec_byte_stream_t out{};
    if (zephsecEncrypt(zephsecJoblogAppId(), &in, m_state.mac.c_str(), values, 2, &out) != 0) return false;
    // The block is copied, so the library's buffer can be freed at once. The fault cuts off the
    // last byte of this one record.
    encrypted.emplace_back(out.data, out.data + out.size - (broken && out.size > 1 ? 1 : 0));
    std::free(out.data);
    return true;
  };
  // Ends on equality, not on order, so that a wrapped range works: 98:2 with a maximum of 100
  // visits 98, 99, 100, 1 and 2.
  for (uint32_t number = first;; number = number >= m_state.maxRecordNumber ? 1 : number + 1) {
    const std::string* plain = m_state.record(number);
    // Leaving the log ends the walk. The count covers a log that holds every number, where a last
    // number above the maximum would never be met and the loop would go round for ever.
    if (!plain || encrypted.size() > m_state.records.size()) return {Reply(command, "NG", "OutOfRange")};
    if (!encrypt(*plain, number == m_state.faults.undecryptableRecord)) return {Reply(command, "NG", "ParameterError")};
    if (number == last) break;
  }
  if (m_state.faults.extraRecord) {
    // The record after the last one asked for; a whole-log fetch gets its first record again.
    const uint32_t next = last >= m_state.maxRecordNumber ? 1 : last + 1;
    const std::string* plain = next != first ? m_state.record(next) : nullptr;
    if (!plain) plain = m_state.record(first);
    if (!encrypt(*plain)) return {Reply(command, "NG", "ParameterError")};
  }

  std::vector<tag_zephsec_byte_stream_t> views;
  for (auto& block : encrypted) views.push_back({block.data(), block.size()});
  // Joined once and cut chunk by chunk: a large log costs time in proportion to its size.
  tag_zephsec_byte_stream_t joined{};
  if (zephsecJoinRecords(views.data(), static_cast<uint32_t>(views.size()), &joined) != 0)
    return {Reply(command, "NG", "ParameterError")};
  // The joined data is a block of its own, so the single records can go now and a large log is not
  // held twice.
  encrypted.clear();
  std::unique_ptr<uint8_t, decltype(&std::free)> joinedGuard(joined.data, &std::free);
  std::vector<Message> replies;
  for (uint64_t index = 0;; ++index) {
    tag_zephsec_byte_stream_t chunk{};
    Pairs pairs;
    const uint32_t result = zephsecChunkOfJoined(zephsecJoblogAppId(), &joined, m_state.chunkSize, index, &chunk,
                                                 pairs.out(), pairs.outCount());
    // Result 2 means that more chunks follow and 0 that this was the last.
    if (result != 0 && result != 2) return {Reply(command, "NG", "ParameterError")};
    Message reply{command.service, command.operation, {}, std::vector<uint8_t>(chunk.data, chunk.data + chunk.size)};
    std::free(chunk.data);
    pairs.appendTo(&reply.params);
    for (auto it = reply.params.begin(); it != reply.params.end();) {
      const bool check = it->getName() == "vcn:kwdatakey5" || it->getName() == "vcn:kwdatakey6";
      if (check && m_state.faults.omitCheckValue) {
        // erase returns the next element, so the step at the loop's end must be skipped.
        it = reply.params.erase(it);
        continue;
      }
      // The first character is replaced by one that surely differs, so the value never matches by
      // chance.
      if (check && m_state.faults.corruptCheckValue) it->second[0] = it->second[0] == '0' ? '1' : '0';
      ++it;
    }
    replies.push_back(std::move(reply));
    if (result == 0) return replies;
  }
}

Message PrinterModel::endResource(const Message& command) {
  const std::string* jobId = command.find("zeph:jobID");
  // A wrong number leaves the running job open.
  if (m_jobId.empty() || !jobId || *jobId != m_jobId) return Reply(command, "NG", "IllegalJobID");
  m_jobId.clear();
  m_jobDescription.clear();
  return Reply(command, "OK", "");
}

}  // namespace printer_model
