#include "CJoblogRawBlockFilter.h"

#include <cstdlib>
#include <cstring>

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

int CJoblogRawBlockFilter::get(tagJOBLOG_RECORD_t* records, uint32_t capacity, uint32_t* count) {
  if (!records || capacity == 0 || !count) return JOBLOG_READ_INVALID;
  if (getResponseCount() == 0) return JOBLOG_READ_NO_RESPONSE;
  uint32_t size = 0;
  unsigned char* joined = getJoinedAppData(&size);
  if (!joined) {
    COMLOG('e', 1, "getJoinedAppData failed.");
    return JOBLOG_READ_INVALID;
  }
  tag_zephsec_byte_stream_t block{joined, size};
  tag_zephsec_byte_stream_t* pieces = nullptr;
  uint32_t pieceCount = 0;
  uint32_t code = size == 0 ? ZEPHSEC_OK
                            : zephsecSeparateEncrypted(zephsecJoblogAppId(), &block, 1, &pieces, &pieceCount);
  std::free(joined);
  if (code != ZEPHSEC_OK) {
    COMLOG('e', code, "failed to separate appdata to records.");
    return code == ZEPHSEC_MALFORMED ? JOBLOG_READ_MALFORMED : JOBLOG_READ_INVALID;
  }
  if (pieceCount > capacity) {
    COMLOG('e', 0, "joblog records are separated into more than expected number.");
    zephsecFreeBs(pieces, pieceCount);
    return JOBLOG_READ_MALFORMED;
  }
  int result = JOBLOG_READ_OK;
  for (uint32_t i = 0; i < pieceCount; ++i) {
    tagJOBLOG_RECORD_t& record = records[i];
    record = {};
    void* copy = std::malloc(pieces[i].size ? pieces[i].size : 1);
    if (!copy) {
      result = JOBLOG_READ_INVALID;
      continue;
    }
    if (pieces[i].size) std::memcpy(copy, pieces[i].data, pieces[i].size);
    record.data = static_cast<uint8_t*>(copy);
    record.size = pieces[i].size;
  }
  zephsecFreeBs(pieces, pieceCount);
  if (result != JOBLOG_READ_OK) {
    // Nothing is handed out on failure: the copies already placed go back.
    for (uint32_t i = 0; i < pieceCount; ++i) {
      std::free(records[i].data);
      records[i] = {};
    }
    return result;
  }
  *count = pieceCount;
  return result;
}
