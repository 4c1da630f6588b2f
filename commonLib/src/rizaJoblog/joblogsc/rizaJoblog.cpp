// The job-log plug-in's exports: range, field set, default disclosure, the password test, the
// record reshaping and the release functions. Each call builds its own sequence, request and
// reader and destroys them before it returns.
#include "rizaJoblog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CFieldSetFilter.h"
#include "CJoblogDisclosureFilter.h"
#include "CJoblogRangeCapsFilter.h"
#include "CJoblogRangeFilter.h"
#include "CJoblogRawBlockFilter.h"
#include "JoblogExchange.h"
#include "JoblogReaderCodes.h"
#include "JoblogReshape.h"
#include "PluginExport.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"
#include "zephsec.h"

using namespace pipico;

namespace {

// The one result of validate() that stops a records fetch; its other failures are logged and the
// fetch goes on.
constexpr int kRecordCheckFailed = 26;

}  // namespace

// Asks without a login: the password parameter is unnamed and the exchange gets null. The lowest
// number is fixed at 1 and is written as soon as the exchange succeeds, so a caller can find it
// set even when the maximum is absent or unreadable and an error comes back.
ZARVET_EXPORT int rizaJoblogGetRangeCaps(const _tagRizaConfig* config, const char*, uint32_t* lowest,
                                         uint32_t* highest) {
  if (!config || !lowest || !highest) return RIZA_INVALID_ARGUMENT;
  JoblogExchange exchange(ZEPHOP_GETCAPABILITY, ZEPHSEQ_START, nullptr);
  if (!exchange.ready()) return RIZA_FAILURE;
  CJoblogRangeCapsFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) return static_cast<int>(result);
  *lowest = 1;
  const char* text = nullptr;
  if (int result = reader.get(&text); result != RIZA_OK) return result;
  if (!admbase::string10_to_uint32(text, highest)) return RIZA_NO_RESPONSE;
  return RIZA_OK;
}

// Runs the status exchange and reads the range from its answer. Either output may be null, which
// turns the call into a pure exchange; rizaJoblogTestAuthentication uses it that way to learn how
// the printer takes the password.
ZARVET_EXPORT int rizaJoblogGetRange(const _tagRizaConfig* config, const char* password, uint32_t* first,
                                     uint32_t* last) {
  if (!config) return RIZA_INVALID_ARGUMENT;
  JoblogExchange exchange(ZEPHOP_GETSTATUS, ZEPHSEQ_START, password);
  if (!exchange.ready()) return RIZA_FAILURE;
  CJoblogRangeFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) return static_cast<int>(result);
  // This check stands after the run, so the printer is asked in any case. Without both outputs the
  // range text is not read, and even a malformed one gives RIZA_OK.
  if (!first || !last) return RIZA_OK;
  return JoblogReaderResult(reader.get(first, last));
}

// On success the caller owns the array and releases it with rizaJoblogFreeFieldSet. A failure
// after the argument check leaves the array pointer null and the count as the caller had it.
ZARVET_EXPORT int rizaJoblogGetFieldSet(const _tagRizaConfig* config, const char*, tagJoblogField_t** fields,
                                        uint64_t* count) {
  if (!config || !fields || !count) return RIZA_INVALID_ARGUMENT;
  *fields = nullptr;
  JoblogExchange exchange(ZEPHOP_GETCAPABILITY, ZEPHSEQ_START, nullptr);
  if (!exchange.ready()) return RIZA_FAILURE;
  CFieldSetFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) return static_cast<int>(result);
  int32_t announced = reader.getCount();
  // Tested while still signed: cast to 64 bits, -1 would become a huge count.
  if (announced < 0) return RIZA_NO_RESPONSE;
  // A count the answer cannot hold is refused before it sizes an allocation.
  if (static_cast<uint64_t>(announced) > reader.getItemCount()) return RIZA_NO_RESPONSE;
  auto* array = static_cast<tagJoblogField_t*>(std::calloc(announced ? announced : 1, sizeof(tagJoblogField_t)));
  if (!array) return RIZA_NO_MEMORY;
  int result = JoblogReaderResult(reader.get(array, static_cast<uint64_t>(announced)));
  if (result != RIZA_OK) {
    std::free(array);
    return result;
  }
  *fields = array;
  *count = static_cast<uint64_t>(announced);
  return RIZA_OK;
}

ZARVET_EXPORT void rizaJoblogFreeFieldSet(tagJoblogField_t* fields) { std::free(fields); }

ZARVET_EXPORT int rizaJoblogGetRecords(const _tagRizaConfig* config, const char* password, uint32_t first,
                                       uint32_t last, uint32_t capacity, tagJOBLOG_RECORD_t* records,
                                       uint32_t* received, tagJoblogHint_t** hints, uint64_t* hintCount) {
  if (!config || capacity == 0 || !records || !received || !hints || !hintCount) return RIZA_INVALID_ARGUMENT;
  JoblogExchange exchange(ZEPHOP_RESOURCE, ZEPHSEQ_BODY, password);
  if (!exchange.ready()) return RIZA_FAILURE;
  // Two 32-bit numbers have at most 10 digits each, so with the colon and the NUL the text takes
  // no more than 22 bytes.
  char range[256];
  std::snprintf(range, sizeof range, "%u:%u", first, last);
  if (!exchange.request()->addParam("zeph:format", kJoblogFormat) ||
      !exchange.request()->addParam("zeph:joblog_range", range))
    return RIZA_FAILURE;
  CJoblogRawBlockFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) return static_cast<int>(result);
  // Has to come before get(), which may free the answers' data while copying it out.
  if (int check = reader.validate(); check == kRecordCheckFailed) {
    return check;
  } else if (check != 0) {
    COMLOG('i', check, "data validation failed : ignoring FTB");
  }
  uint32_t count = 0;
  // A failing get() leaves no copy in the array, so nothing has to be released on this path.
  if (int result = JoblogReaderResult(reader.get(records, capacity, &count)); result != RIZA_OK) return result;
  int result = JoblogHintsFrom(reader.getMemorizedParamSet(), hints, hintCount);
  if (result != RIZA_OK) {
    // The caller keeps a count only on success, so the records go back here.
    for (uint32_t i = 0; i < count; ++i) rizaJoblogFreeRecord(&records[i]);
    return result;
  }
  *received = count;
  return RIZA_OK;
}

// Decrypts one record into a new block that the caller releases with rizaJoblogFreeRecord. Apart
// from a null `out`, each failure leaves `out` zeroed, so releasing it is harmless then too. The
// record number stays 0 here; rizaJoblogModifyRawRecord reads it from the decrypted text.
ZARVET_EXPORT int rizaJoblogUnobfuscate(const tagJOBLOG_RECORD_t* in, tagJOBLOG_RECORD_t* out, const char* device,
                                        const tagJoblogHint_t* hints, uint64_t hintCount) {
  if (!out) return RIZA_INVALID_ARGUMENT;
  *out = {};
  // The pair count is handed over as 32 bits. Without the upper bound, 4294967297 hints would be
  // cut to 1 by the cast.
  if (!in || !device || !hints || hintCount == 0 || hintCount > UINT32_MAX) return RIZA_INVALID_ARGUMENT;
  char deviceText[128];
  if (admbase::widecharcpy(deviceText, sizeof deviceText, device) != 0) return RIZA_FAILURE;
  // The hints as the library's pairs, each text ended; made on the stack for a usual fetch, since
  // this runs once a record.
  struct HintText {
    // One byte longer than the hint's own field, so that a key filling the field without a NUL can
    // still be ended.
    char key[sizeof hints->key + 1];
    char value[sizeof hints->value + 1];
  };
  constexpr uint64_t kOnStack = 16;
  HintText textsOnStack[kOnStack];
  tag_zephsec_kv_pair_t pairsOnStack[kOnStack];
  std::vector<HintText> textsOnHeap;
  std::vector<tag_zephsec_kv_pair_t> pairsOnHeap;
  HintText* texts = textsOnStack;
  tag_zephsec_kv_pair_t* pairs = pairsOnStack;
  // 16 hints still fit on the stack, 17 go to the heap. Both vectors get their full size before
  // the loop stores pointers into the texts; growing them later would leave those pointers
  // dangling.
  if (hintCount > kOnStack) {
    try {
      textsOnHeap.resize(hintCount);
      pairsOnHeap.resize(hintCount);
    } catch (const std::bad_alloc&) {
      return RIZA_NO_MEMORY;
    }
    texts = textsOnHeap.data();
    pairs = pairsOnHeap.data();
  }
  for (uint64_t i = 0; i < hintCount; ++i) {
    // The search stops at the field's size because a full field need not hold a NUL. An empty
    // value is accepted, an empty key is not.
    const size_t keyLength = strnlen(hints[i].key, sizeof hints[i].key);
    const size_t valueLength = strnlen(hints[i].value, sizeof hints[i].value);
    if (keyLength == 0) return RIZA_FAILURE;  // a nameless pair is malformed
    std::memcpy(texts[i].key, hints[i].key, keyLength);
    texts[i].key[keyLength] = '\0';
    std::memcpy(texts[i].value, hints[i].value, valueLength);
    texts[i].value[valueLength] = '\0';
    // The pairs only point into the texts, so both arrays must live until the decryption has
    // returned.
    pairs[i].name = texts[i].key;
    pairs[i].value = texts[i].value;
  }
  const auto pairCount = static_cast<uint32_t>(hintCount);
  // Room for the cipher's last block too, so the text is decrypted in place.
  const uint64_t capacity = in->size + 17;
  auto* block = static_cast<char*>(std::malloc(capacity));
  if (!block) return RIZA_NO_MEMORY;
  tag_zephsec_byte_stream_t data{in->data, in->size};
  // Goes in as the room in the block and is taken afterwards as the length of the decrypted text.
  uint64_t size = capacity;
  uint32_t code = zephsecDecrypt(zephsecJoblogAppId(), &data, deviceText, pairs, pairCount, block, &size);
  if (code != ZEPHSEC_OK) {
    COMLOG('e', code, "zephsec data conversion failed.");
    std::free(block);
    if (code == ZEPHSEC_MISSING_ELEMENT || code == ZEPHSEC_MALFORMED) return RIZA_NO_RESPONSE;
    return code == ZEPHSEC_NO_MEMORY ? RIZA_NO_MEMORY : RIZA_FAILURE;
  }
  out->number = 0;
  out->size = size;
  out->data = reinterpret_cast<uint8_t*>(block);
  return RIZA_OK;
}

// Clearing the record after the release makes a second call harmless, and a record that is already
// zero can be passed as well.
ZARVET_EXPORT void rizaJoblogFreeRecord(tagJOBLOG_RECORD_t* record) {
  if (!record) return;
  std::free(record->data);
  *record = {};
}

ZARVET_EXPORT void rizaJoblogFreeHint(tagJoblogHint_t* hints) { std::free(hints); }

// Reshapes a field set and, if given, the records that belong to it. The four record arguments
// come together or not at all; with none of them only the fields are processed. `outFields` needs
// room for `fieldCount` entries although fewer may be left, and it must not overlap `fields`,
// which is still read for each record after `outFields` has been filled.
ZARVET_EXPORT int rizaJoblogModifyRawRecord(const tagJOBLOG_RECORD_t* in, uint64_t count,
                                            const tagJoblogField_t* fields, uint64_t fieldCount, int32_t utcOffset,
                                            tagJOBLOG_RECORD_t* out, tagJoblogField_t* outFields,
                                            uint64_t* outFieldCount, int64_t* times) {
  if (!fields || fieldCount == 0 || !outFields || !outFieldCount) return RIZA_INVALID_ARGUMENT;
  const bool anyRecordArgument = in || count || out || times;
  const bool allRecordArguments = in && count && out && times;
  if (anyRecordArgument && !allRecordArguments) return RIZA_INVALID_ARGUMENT;
  std::vector<uint64_t> columns;
  try {
    columns = joblog::SortedFieldOrder(fields, fieldCount);
  } catch (const std::bad_alloc&) {
    return RIZA_FAILURE;
  }
  // With field orders 2, 0, 1 the columns are 1, 2, 0, so the entry of order 0 is copied first.
  // The records take their columns from the same list, which keeps both in step.
  for (uint64_t k = 0; k < fieldCount; ++k) outFields[k] = fields[columns[k]];
  for (uint64_t i = 0; i < count; ++i) {
    out[i] = {};
    times[i] = 0;
    int result = joblog::ReshapeRecord(&out[i], &in[i], fields, fieldCount, columns, utcOffset, &times[i]);
    // A discarded record stays in the output as a zero entry with time 0, so entry i of `out` and
    // `times` still belongs to entry i of `in`.
    if (result == 8) continue;
    if (result != 0) {
      // Nothing is handed out on failure: the records reshaped so far are freed again.
      for (uint64_t j = 0; j < i; ++j) rizaJoblogFreeRecord(&out[j]);
      // The failing record is zero already, which is why the loop stops before it. `outFields`
      // holds the sorted set by now, but its count has not been written.
      return result;
    }
  }
  uint64_t left = fieldCount;
  joblog::RemoveMetaFields(outFields, fieldCount, &left);
  // Follows the removal so that the orders have no gaps: if the field of order 0 is meta, orders
  // 1, 2, 3 become 0, 1, 2. These are then the column positions in the reshaped lines, which leave
  // out the meta fields too.
  joblog::RenumberFields(outFields, left);
  *outFieldCount = left;
  return RIZA_OK;
}

// Turns the result of a range query into a verdict: 0 when the exchange succeeds, 1 or 2 for the
// two login refusals. Any other result is returned as it is and leaves the verdict untouched. The
// password must not be null, but an empty one is allowed and asks without a login.
ZARVET_EXPORT int rizaJoblogTestAuthentication(const _tagRizaConfig* config, const char* password,
                                               uint32_t* verdict) {
  if (!config || !password || !verdict) return RIZA_INVALID_ARGUMENT;
  int result = rizaJoblogGetRange(config, password, nullptr, nullptr);
  switch (result) {
    case RIZA_OK:
    case RIZA_EMPTY_VALUE:
      *verdict = 0;
      return RIZA_OK;
    case 17:
      *verdict = 1;
      return RIZA_OK;
    case 18:
      *verdict = 2;
      return RIZA_OK;
    default:
      return result;
  }
}

ZARVET_EXPORT int rizaJoblogGetDefaultFieldDisclosure(const _tagRizaConfig* config, uint32_t* mode) {
  if (!config || !mode) return RIZA_INVALID_ARGUMENT;
  JoblogExchange exchange(ZEPHOP_GETCAPABILITY, ZEPHSEQ_START, nullptr);
  if (!exchange.ready()) return RIZA_FAILURE;
  CJoblogDisclosureFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) return static_cast<int>(result);
  // This reader already answers with an export result, so the code does not pass through
  // JoblogReaderResult.
  return reader.get(mode);
}
