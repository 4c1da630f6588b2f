// The job-log plug-in's security library: the printer login (challenge request and login code),
// the check values of record data, the record framing and the record cipher, plus the
// counterpart operations a printer or a sending side performs. No state, nothing logged, nothing
// thrown; every operation returns one of the codes below and frees its intermediates on every path.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum : uint32_t {
  ZEPHSEC_OK = 0,
  ZEPHSEC_NO_MEMORY = 1,
  ZEPHSEC_BUFFER_TOO_SMALL = 2,  // the needed size is reported
  ZEPHSEC_MISSING_ELEMENT = 3,
  ZEPHSEC_CHUNK_BEYOND_DATA = 4,
  ZEPHSEC_UNKNOWN_PARAMETER = 5,  // application identifier, cipher mode or key row
  ZEPHSEC_INVALID_ARGUMENT = 6,
  ZEPHSEC_MALFORMED = 7,  // malformed data or a failed check
  ZEPHSEC_CIPHER_FAILURE = 8,
  ZEPHSEC_INTERNAL = 9,
};

// Verdicts of zephsecValidateCheckSum.
enum : uint32_t {
  ZEPHSEC_CHECK_MISMATCH = 257,
  ZEPHSEC_CHECK_LAST_MATCH = 258,
  ZEPHSEC_CHECK_OTHER_MATCH = 259,
};

// Verdicts of zephsecVerifyAuthData.
enum : uint32_t {
  ZEPHSEC_AUTH_MATCH = 4096,
  ZEPHSEC_AUTH_MISMATCH = 4097,
  ZEPHSEC_AUTH_TOO_OLD = 4098,
  ZEPHSEC_AUTH_WRONG_JOB = 4099,
  ZEPHSEC_AUTH_NO_PASSWORD = 4100,
  ZEPHSEC_AUTH_MISSING = 4101,
  ZEPHSEC_AUTH_IN_FUTURE = 4102,
};

// Selection modes of zephsecGetEncryptionParam.
enum : uint32_t {
  ZEPHSEC_PARAM_DEFAULT_ROW = 0x10000,
  ZEPHSEC_PARAM_RANDOM_ROW = 0x10001,
};

enum : uint32_t {
  ZEPHSEC_CIPHER_NONE = 0,
  ZEPHSEC_CIPHER_AES128_CBC = 4,
};

// The job-log application's identifier.
uint32_t zephsecJoblogAppId();

struct tag_zephsec_kv_pair_t {
  char* name;   // owned
  char* value;  // owned
};

struct tag_zephsec_byte_stream_t {
  uint8_t* data;  // owned
  uint64_t size;
};

using IVSEC_KV_VECTOR = std::vector<std::pair<std::string, std::string>>;

// Frees both texts of every pair and the array.
void zephsecFreeKv(tag_zephsec_kv_pair_t* array, uint32_t count);
// Frees the data of every block and the array.
void zephsecFreeBs(tag_zephsec_byte_stream_t* array, uint32_t count);

// Conversions between pair arrays and text-pair vectors ("wide" texts are UTF-8 here, so texts
// are copied unchanged). IVSEC_KVfrom hands out an array freed by freeIVSEC_KV (= zephsecFreeKv):
// 0, 1 on memory shortage, 7 for a pair without a name, 6 for null outputs.
IVSEC_KV_VECTOR IVSEC_KVtoWideCharVector(const tag_zephsec_kv_pair_t* array, uint32_t count);
uint32_t IVSEC_KVfrom(const IVSEC_KV_VECTOR& pairs, tag_zephsec_kv_pair_t** out, uint32_t* count);
void freeIVSEC_KV(tag_zephsec_kv_pair_t* array, uint32_t count);

// ---- used by the plug-in; pair arrays handed out are freed with zephsecFreeKv, block arrays with
// zephsecFreeBs ------------------------------------------------------------------------------------

uint32_t zephsecGetChallengeDataRequest(uint32_t app, tag_zephsec_kv_pair_t** out, uint32_t* count);
uint32_t zephsecGenerateAuthData(uint32_t app, const char* password, const tag_zephsec_kv_pair_t* pairs,
                                 uint32_t count, tag_zephsec_kv_pair_t** out, uint32_t* outCount);
uint32_t zephsecValidateCheckSum(uint32_t app, const tag_zephsec_byte_stream_t* data,
                                 const tag_zephsec_kv_pair_t* pairs, uint32_t count, uint32_t* verdict,
                                 uint32_t* runningSum);
uint32_t zephsecSeparateEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                                  tag_zephsec_byte_stream_t** out, uint32_t* count);
// The same framing read straight from the blocks, with no joined copy, for a reader that holds
// the records once: the count of the records (the framing checked whole), then each record in turn
// into storage that `place` gives for its size (null: ZEPHSEC_NO_MEMORY, nothing placed after it),
// with `done` told each block that no record still needs. Results as zephsecSeparateEncrypted's.
uint32_t zephsecCountEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                               uint32_t* count);
typedef uint8_t* (*zephsec_place_record)(void* context, uint32_t index, uint64_t size);
typedef void (*zephsec_block_done)(void* context, uint32_t block);
uint32_t zephsecPlaceEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                               zephsec_place_record place, zephsec_block_done done, void* context);
// `size` in: the buffer's size; out: plain length + 1.
uint32_t zephsecDecrypt(uint32_t app, const tag_zephsec_byte_stream_t* record, const char* device,
                        const tag_zephsec_kv_pair_t* hints, uint32_t count, char* buffer, uint64_t* size);

// ---- counterpart operations (printer and sending side) -------------------------------------------

// `text` may be null; with it, `size` in: the buffer's size, out: 65.
uint32_t zephsecCreateChallengeData(uint32_t app, const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                                    tag_zephsec_kv_pair_t** out, uint32_t* outCount, char* text,
                                    uint32_t* size);
// Returns the verdict (4096 to 4102) or, before any check, 6 (also 5 for an unknown application).
// `issueTime` in seconds since the epoch; 0 skips the time check. `expectedJobDescription` may be
// null (no check).
uint32_t zephsecVerifyAuthData(uint32_t app, const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                               uint32_t mode, const char* password, const char* challenge,
                               const char* expectedJobDescription, int64_t issueTime,
                               tag_zephsec_kv_pair_t** out, uint32_t* outCount);
// `count` in: room in `values`; out: 2.
uint32_t zephsecGetEncryptionParam(uint32_t app, uint32_t selectionMode, uint32_t* values, uint32_t* count);
uint32_t zephsecCreateEncryptionParamKv(uint32_t app, const uint32_t* values, uint32_t valueCount,
                                        const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                                        tag_zephsec_kv_pair_t** out, uint32_t* outCount);
// The block's data is freed with free().
uint32_t zephsecEncrypt(uint32_t app, const tag_zephsec_byte_stream_t* block, const char* device,
                        const uint32_t* values, uint32_t count, tag_zephsec_byte_stream_t* out);
// Returns 0 for the last chunk, 2 when more follow; the block's data is freed with free().
// Joins the records afresh for each chunk; a sender of many chunks joins once with
// zephsecJoinRecords and cuts with zephsecChunkOfJoined.
uint32_t zephsecJoinEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* records, uint32_t count,
                              uint64_t chunkSize, uint64_t chunkIndex, tag_zephsec_byte_stream_t* outBlock,
                              tag_zephsec_kv_pair_t** out, uint32_t* outCount);
// The length-prefixed stream of the records (4-byte big-endian length, then the bytes); its data is
// freed with free().
uint32_t zephsecJoinRecords(const tag_zephsec_byte_stream_t* records, uint32_t count, tag_zephsec_byte_stream_t* out);
// Chunk `chunkIndex` of a joined stream with its check values, as zephsecJoinEncrypted gives it.
uint32_t zephsecChunkOfJoined(uint32_t app, const tag_zephsec_byte_stream_t* joined, uint64_t chunkSize,
                              uint64_t chunkIndex, tag_zephsec_byte_stream_t* outBlock, tag_zephsec_kv_pair_t** out,
                              uint32_t* outCount);
// `text` receives 64 hexadecimal characters and a NUL.
uint32_t zephsecGenerateCheckSumHashString(const uint8_t* data, uint64_t size, bool last, char text[65]);

// ---- login code, exposed for the counterpart and the tests ---------------------------------------

// `code` receives 64 lower-case hexadecimal characters and a NUL.
uint32_t createAuthCode(uint32_t app, const char* password, const char* challenge, const char* jobDescription,
                        const char* user, char code[65]);
