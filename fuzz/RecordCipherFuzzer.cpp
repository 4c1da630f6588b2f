// A record and the hints of its fetch are whatever bytes the printer sent. Decrypting them must
// give the same answer into a buffer of just its size as into one with room for the cipher's
// block, through the plug-in's hint array as through the library's pairs, and must leave the next
// record of another fetch to be read as it would have been read first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pipico.h"
#include "rizaJoblog.h"
#include "zephsec.h"

using namespace pipico;

namespace {

const uint32_t kApp = zephsecJoblogAppId();
const char* const kDevices[] = {"001ba9123456", "00:1B:A9:12:34:56", "001ba9654321", "serial=Ab:1"};

struct Answer {
  uint32_t code = 0;
  std::string plain;
};

Answer Decrypt(const std::vector<uint8_t>& record, const char* device, const tag_zephsec_kv_pair_t* pairs,
               uint32_t count, size_t room) {
  std::vector<char> buffer(record.size() + room);
  tag_zephsec_byte_stream_t view{const_cast<uint8_t*>(record.data()), record.size()};
  uint64_t size = buffer.size();
  Answer answer;
  answer.code = zephsecDecrypt(kApp, &view, device, pairs, count, buffer.data(), &size);
  if (answer.code == ZEPHSEC_OK) {
    if (size == 0 || size > buffer.size() || buffer[size - 1] != '\0') __builtin_trap();
    answer.plain.assign(buffer.data(), size - 1);
  }
  return answer;
}

// The announced cipher hints of one key row, as a printer makes them.
IVSEC_KV_VECTOR Hints(uint32_t row) {
  IVSEC_KV_VECTOR job{{"zeph:job_description", "JD-1"}, {"zeph:jobID", "J-7"}};
  tag_zephsec_kv_pair_t* jobPairs = nullptr;
  uint32_t jobCount = 0;
  IVSEC_KVfrom(job, &jobPairs, &jobCount);
  const uint32_t values[2] = {4, row};
  tag_zephsec_kv_pair_t* announced = nullptr;
  uint32_t announcedCount = 0;
  if (zephsecCreateEncryptionParamKv(kApp, values, 2, jobPairs, jobCount, &announced, &announcedCount) != 0)
    __builtin_trap();
  for (const auto& pair : IVSEC_KVtoWideCharVector(announced, announcedCount)) job.push_back(pair);
  freeIVSEC_KV(jobPairs, jobCount);
  freeIVSEC_KV(announced, announcedCount);
  return job;
}

// A record of another fetch, read before and after each input.
struct Known {
  Known() : hints(Hints(9)) {
    IVSEC_KVfrom(hints, &pairs, &count);
    const std::string text = "poster.pdf,3,12.5";
    tag_zephsec_byte_stream_t view{reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), text.size()};
    const uint32_t values[2] = {4, 9};
    tag_zephsec_byte_stream_t out{};
    if (zephsecEncrypt(kApp, &view, kDevices[0], values, 2, &out) != 0) __builtin_trap();
    record.assign(out.data, out.data + out.size);
    std::free(out.data);
    plain = text;
  }
  void Check() const {
    for (size_t room : {size_t{1}, size_t{17}}) {
      const Answer answer = Decrypt(record, kDevices[0], pairs, count, room);
      if (answer.code != ZEPHSEC_OK || answer.plain != plain) __builtin_trap();
    }
  }
  IVSEC_KV_VECTOR hints;
  tag_zephsec_kv_pair_t* pairs = nullptr;
  uint32_t count = 0;
  std::vector<uint8_t> record;
  std::string plain;
};

// What the plug-in gives for the library's answer, as it maps it.
int PluginCode(uint32_t code) {
  if (code == ZEPHSEC_OK) return RIZA_OK;
  if (code == ZEPHSEC_MISSING_ELEMENT || code == ZEPHSEC_MALFORMED) return RIZA_NO_RESPONSE;
  return code == ZEPHSEC_NO_MEMORY ? RIZA_NO_MEMORY : RIZA_FAILURE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Known known;
  // Byte 0: the key row the hints announce; byte 1: the device, and whether the hints are the
  // announced ones or come from the input; then, for input hints, a count and each key and value
  // as a length byte and its bytes; the rest is the record.
  if (size < 2) return 0;
  const uint32_t row = data[0] % 20;  // rows past 15 are refused
  const char* device = kDevices[data[1] % 4];
  const bool ownHints = data[1] & 0x80;
  size_t at = 2;
  std::vector<tagJoblogHint_t> hints;
  if (ownHints) {
    const size_t count = at < size ? data[at++] % 20 : 0;  // past 16 the plug-in takes the heap
    for (size_t i = 0; i < count; ++i) {
      tagJoblogHint_t hint{};
      for (char* text : {hint.key, hint.value}) {
        const size_t length = at < size ? data[at++] : 0;
        const size_t n = std::min<size_t>({length, sizeof hint.key, size - at});
        std::memcpy(text, data + at, n);
        at += n;
      }
      hints.push_back(hint);
    }
  } else {
    for (const auto& [key, value] : row < 16 ? Hints(row) : known.hints) {
      tagJoblogHint_t hint{};
      std::strncpy(hint.key, key.c_str(), sizeof hint.key);
      std::strncpy(hint.value, value.c_str(), sizeof hint.value);
      hints.push_back(hint);
    }
  }
  const std::vector<uint8_t> record(data + at, data + size);

  known.Check();
  // The library's pairs, made the long way from the plug-in's hint texts.
  IVSEC_KV_VECTOR list;
  for (const auto& hint : hints)
    list.emplace_back(std::string(hint.key, strnlen(hint.key, sizeof hint.key)),
                      std::string(hint.value, strnlen(hint.value, sizeof hint.value)));
  tag_zephsec_kv_pair_t* pairs = nullptr;
  uint32_t count = 0;
  const uint32_t made = IVSEC_KVfrom(list, &pairs, &count);
  Answer tight, roomy;
  if (made == ZEPHSEC_OK) {
    tight = Decrypt(record, device, pairs, count, 1);
    roomy = Decrypt(record, device, pairs, count, 17);
    if (tight.code != roomy.code || tight.plain != roomy.plain) __builtin_trap();
  }
  known.Check();

  tagJOBLOG_RECORD_t in{};
  in.size = record.size();
  in.data = const_cast<uint8_t*>(record.data());
  tagJOBLOG_RECORD_t out{};
  const int code = rizaJoblogUnobfuscate(&in, &out, device, hints.empty() ? nullptr : hints.data(), hints.size());
  int expected = RIZA_FAILURE;  // a nameless hint
  if (hints.empty()) expected = RIZA_INVALID_ARGUMENT;
  else if (made == ZEPHSEC_OK) expected = PluginCode(tight.code);
  if (code != expected) __builtin_trap();
  if (code == RIZA_OK) {
    if (out.size != tight.plain.size() + 1 || std::memcmp(out.data, tight.plain.c_str(), out.size) != 0)
      __builtin_trap();
  } else if (out.data || out.size) {
    __builtin_trap();
  }
  rizaJoblogFreeRecord(&out);
  freeIVSEC_KV(pairs, count);
  known.Check();
  return 0;
}
