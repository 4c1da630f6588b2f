#include "CJoblogRawBlockFilter.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CVeruduMng.h"
#include "JoblogReaderCodes.h"
#include "comlog.h"
#include "pipico.h"
#include "zephsec.h"

namespace {

constexpr int kCheckFailed = 26;

}  // namespace

const char* CJoblogRawBlockFilter::getDataName() const { return "@"; }

int CJoblogRawBlockFilter::validate() {
  uint32_t count = getResponseCount();
  if (count == 0) {
    COMLOG('i', 0, "response data is not linked to filter : treating as success");
    return 0;
  }
  uint32_t runningSum = 0;
  for (uint32_t i = 0; i < count; ++i) {
    keyvalue_list params;
    tag_zephsec_kv_pair_t* pairs = nullptr;
    uint32_t pairCount = 0;
    try {
      retrieveParamSet(&params, i);
    } catch (const std::bad_alloc&) {
      return pipico::RIZA_NO_MEMORY;
    }
    if (uint32_t code = IVSEC_KVfrom(params, &pairs, &pairCount); code != ZEPHSEC_OK)
      return code == ZEPHSEC_NO_MEMORY ? pipico::RIZA_NO_MEMORY : pipico::RIZA_FAILURE;
    const _tagCmdSpec* response = getResponse(i);
    uint8_t none = 0;  // an answer without data still has a block of size 0 to check
    tag_zephsec_byte_stream_t data{response->appData ? response->appData : &none,
                                   response->appData ? response->appDataSize : 0};
    uint32_t verdict = 0;
    uint32_t code = zephsecValidateCheckSum(zephsecJoblogAppId(), &data, pairs, pairCount, &verdict, &runningSum);
    freeIVSEC_KV(pairs, pairCount);
    if (code != ZEPHSEC_OK || verdict == ZEPHSEC_CHECK_MISMATCH) {
      COMLOG('e', 0, "validation error: API:%d, r:%d, i:%d", static_cast<int>(code), static_cast<int>(verdict),
             static_cast<int>(i));
      return kCheckFailed;
    }
  }
  return 0;
}

namespace {

struct Placing {
  tagJOBLOG_RECORD_t* records;
  // The answers' data taken out of their array, each given back once read; empty when the data
  // stays with the answers (only referred to, or a transport that cannot give it back alone).
  std::vector<uint8_t*> taken;
  uint32_t placed = 0;
};

uint8_t* PlaceRecord(void* context, uint32_t index, uint64_t size) {
  tagJOBLOG_RECORD_t& record = static_cast<Placing*>(context)->records[index];
  record = {};
  record.data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!record.data) return nullptr;
  record.size = size;
  static_cast<Placing*>(context)->placed = index + 1;
  return record.data;
}

// An answer's data taken out of its answer goes back through the transport in an answer record of
// its own that holds only that data.
void GiveBack(uint8_t** data) {
  if (!*data) return;
  _tagCmdSpec alone{};
  alone.appData = *data;
  CVeruduMng::FreeCommandResponseData(&alone);
  *data = nullptr;
}

// Each answer's data goes as soon as its records are copied out, so that the answer and the
// records are not held in full side by side.
void AnswerRead(void* context, uint32_t block) {
  auto* placing = static_cast<Placing*>(context);
  if (block < placing->taken.size()) GiveBack(&placing->taken[block]);
}

}  // namespace

int CJoblogRawBlockFilter::get(tagJOBLOG_RECORD_t* records, uint32_t capacity, uint32_t* count) {
  if (!records || capacity == 0 || !count) return JOBLOG_READ_INVALID;
  const uint32_t responses = getResponseCount();
  if (responses == 0) return JOBLOG_READ_NO_RESPONSE;
  std::vector<tag_zephsec_byte_stream_t> blocks;
  uint64_t total = 0;
  try {
    blocks.reserve(responses);
    for (uint32_t i = 0; i < responses; ++i) {
      const _tagCmdSpec* r = getResponse(i);
      const bool data = r->appData && r->appDataSize;
      blocks.push_back({data ? r->appData : nullptr, data ? r->appDataSize : 0u});
      total += blocks.back().size;
    }
  } catch (const std::bad_alloc&) {
    total = UINT64_MAX;
  }
  if (total > UINT32_MAX) {
    COMLOG('e', 1, "getJoinedAppData failed.");
    return JOBLOG_READ_INVALID;
  }
  uint32_t pieceCount = 0;
  uint32_t code = total == 0 ? ZEPHSEC_OK
                             : zephsecCountEncrypted(zephsecJoblogAppId(), blocks.data(), responses, &pieceCount);
  if (code == ZEPHSEC_OK && pieceCount > capacity) {
    COMLOG('e', 0, "joblog records are separated into more than expected number.");
    return JOBLOG_READ_MALFORMED;
  }
  Placing placing{records, {}};
  if (code == ZEPHSEC_OK && pieceCount && m_responses && CVeruduMng::CanFreeCommandResponseData()) {
    // Nothing reads the answers after this but the placing, which needs only their data: the data
    // is taken out and the rest of the answers (their records and element trees, a large part of
    // a long transfer) goes back now, before the records are copied.
    try {
      placing.taken.reserve(responses);
    } catch (const std::bad_alloc&) {
      code = ZEPHSEC_NO_MEMORY;
    }
    if (code == ZEPHSEC_OK) {
      for (uint32_t i = 0; i < responses; ++i) {
        uint8_t* data = m_responses[i].appData;  // read by copy: the record is packed
        placing.taken.push_back(data);
        m_responses[i].appData = nullptr;
        m_responses[i].appDataSize = 0;
      }
      freeResponse();
    }
  }
  if (code == ZEPHSEC_OK && pieceCount)
    code = zephsecPlaceEncrypted(zephsecJoblogAppId(), blocks.data(), responses, PlaceRecord, AnswerRead, &placing);
  // After a failure the data not yet read goes back too.
  for (uint8_t*& data : placing.taken) GiveBack(&data);
  if (code == ZEPHSEC_NO_MEMORY) {
    // Nothing is handed out on failure: the copies already placed go back.
    for (uint32_t i = 0; i < placing.placed; ++i) {
      std::free(records[i].data);
      records[i] = {};
    }
    return JOBLOG_READ_INVALID;
  }
  if (code != ZEPHSEC_OK) {
    COMLOG('e', code, "failed to separate appdata to records.");
    return code == ZEPHSEC_MALFORMED ? JOBLOG_READ_MALFORMED : JOBLOG_READ_INVALID;
  }
  *count = pieceCount;
  return JOBLOG_READ_OK;
}
