// Check values of record data and the length-prefixed framing of encrypted records.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zephsec.h"
#include "zephsec_internal.h"
#include "zephsec_tables.h"

using namespace zephsec_internal;

namespace {

// The sum wraps modulo 2^32 and doesn't depend on byte order, so sums of consecutive blocks can be
// added to get the sum of the whole. Bytes FF and 02 give 257. Null data is fine when the size is
// 0.
uint32_t ByteSum(const uint8_t* data, uint64_t size) {
  uint32_t sum = 0;
  for (uint64_t i = 0; i < size; ++i) sum += data[i];
  return sum;
}

// Hashes 14 bytes, the sum in big-endian order followed by a ten-byte word, and gives the digest
// as text. The text is left untouched if hashing fails.
bool CheckText(uint32_t sum, bool last, std::string* text) {
  uint8_t input[14] = {static_cast<uint8_t>(sum >> 24), static_cast<uint8_t>(sum >> 16),
                       static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)};
  // The word differs for the last block, so a check made for a middle block can't pass as the
  // final one even when the sums are equal.
  std::memcpy(input + 4, last ? zephsec_tables::CHECK_WORD_LAST : zephsec_tables::CHECK_WORD_OTHER, 10);
  uint8_t digest[32];
  if (!Sha256(input, sizeof input, digest)) return false;
  *text = ToHex(digest, sizeof digest);
  return true;
}

// Reading stops at the first non-digit; no digits give 0; an overflowing count saturates.
uint64_t ParseDataSize(const char* text) {
  uint64_t value = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    const uint64_t digit = static_cast<uint64_t>(*c - '0');
    // Tested before multiplying, because the product itself could wrap. With 1844674407370955161
    // read so far, a next digit of 5 still fits exactly, while 6 saturates.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

// Big-endian, so 00 00 01 02 reads as 258. The caller must have four readable bytes at the
// pointer.
uint32_t ReadLength(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

uint32_t zephsecGenerateCheckSumHashString(const uint8_t* data, uint64_t size, bool last, char text[65]) {
  if ((!data && size) || !text) return ZEPHSEC_INVALID_ARGUMENT;
  std::string check;
  if (!CheckText(ByteSum(data, size), last, &check)) return ZEPHSEC_CIPHER_FAILURE;
  // The 65 bytes are the 64 digits of the digest and the terminating zero.
  std::memcpy(text, check.c_str(), 65);
  return ZEPHSEC_OK;
}

// The caller keeps the running sum between calls, one call per block in order. A mismatch is
// reported through the verdict while the return value stays ZEPHSEC_OK, so both must be looked at.
uint32_t zephsecValidateCheckSum(uint32_t app, const tag_zephsec_byte_stream_t* data,
                                 const tag_zephsec_kv_pair_t* pairs, uint32_t count, uint32_t* verdict,
                                 uint32_t* runningSum) {
  if (!data || (!data->data && data->size) || !pairs || !verdict || !runningSum) return ZEPHSEC_INVALID_ARGUMENT;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const char* sizeText = FindValue(pairs, count, "zeph:datasize");
  const char* partCheck = FindValue(pairs, count, "vcn:kwdatakey5");
  const char* lastCheck = FindValue(pairs, count, "vcn:kwdatakey6");
  if (!sizeText || (!partCheck && !lastCheck)) return ZEPHSEC_MISSING_ELEMENT;
  // A declared size beyond the data is clamped, never read past; the check then fails.
  const uint64_t declared = ParseDataSize(sizeText);
  const bool oversized = declared > data->size;
  const uint32_t sum = ByteSum(data->data, oversized ? data->size : declared);
  std::string expected;
  // When both check values are present, the one for the last block decides.
  const bool last = lastCheck != nullptr;
  // A middle block is checked on its own bytes, the last one on everything so far. If the first
  // block sums to 100 and the last to 50, the last check is made over 150. A hashing failure
  // returns before the running sum changes.
  if (!CheckText(last ? *runningSum + sum : sum, last, &expected)) return ZEPHSEC_CIPHER_FAILURE;
  *runningSum += sum;
  const bool match = !oversized && expected == (last ? lastCheck : partCheck);
  *verdict = !match ? ZEPHSEC_CHECK_MISMATCH : last ? ZEPHSEC_CHECK_LAST_MATCH : ZEPHSEC_CHECK_OTHER_MATCH;
  return ZEPHSEC_OK;
}

namespace {

// The blocks read in order as one stream of bytes.
class BlockStream {
 public:
  // Only the pointer is kept, so the block array must outlive the stream.
  BlockStream(const tag_zephsec_byte_stream_t* blocks, uint32_t count) : m_blocks(blocks), m_count(count) {
    for (uint32_t i = 0; i < count; ++i) m_left += blocks[i].size;
  }
  uint64_t Left() const { return m_left; }
  // Copies (or, with a null `out`, skips) the next `size` bytes; `done` hears of each block passed.
  void Take(uint8_t* out, uint64_t size, zephsec_block_done done, void* context) {
    // The caller must have compared the size with Left() first. A larger size would wrap this
    // count and run past the last block.
    m_left -= size;
    while (size) {
      const tag_zephsec_byte_stream_t& b = m_blocks[m_block];
      // A request may span blocks, so each pass takes no more than the current block still holds.
      // An empty block gives 0 here and is stepped over by Settle.
      const uint64_t n = std::min(size, b.size - m_at);
      if (out && n) {
        std::memcpy(out, b.data + m_at, n);
        out += n;
      }
      size -= n;
      m_at += n;
      Settle(done, context);
    }
    // Needed for a request of 0 bytes, which skips the loop but must still pass any empty blocks
    // at the current position.
    Settle(done, context);
  }

 private:
  // Moves past used-up (and empty) blocks.
  void Settle(zephsec_block_done done, void* context) {
    // A block is reported only after its last byte has been consumed, and the stream doesn't look
    // at that block again afterwards.
    while (m_block < m_count && m_at == m_blocks[m_block].size) {
      if (done) done(context, m_block);
      ++m_block;
      m_at = 0;
    }
  }
  const tag_zephsec_byte_stream_t* m_blocks;
  uint32_t m_count;
  uint32_t m_block = 0;
  uint64_t m_at = 0;
  uint64_t m_left = 0;
};

uint32_t CheckBlocks(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount) {
  if (!blocks || !blockCount) return ZEPHSEC_INVALID_ARGUMENT;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  for (uint32_t i = 0; i < blockCount; ++i)
    if (!blocks[i].data && blocks[i].size) return ZEPHSEC_INVALID_ARGUMENT;
  return ZEPHSEC_OK;
}

// Collects the prefix into a local array, because its four bytes may be split across blocks. At
// least four bytes must be left.
uint32_t ReadLength(BlockStream* stream, zephsec_block_done done = nullptr, void* context = nullptr) {
  uint8_t length[4];
  stream->Take(length, 4, done, context);
  return ReadLength(length);
}

}  // namespace

// Walks the framing without copying any record, and the count stays 0 unless the whole stream is
// well formed.
uint32_t zephsecCountEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                               uint32_t* count) {
  if (!count) return ZEPHSEC_INVALID_ARGUMENT;
  *count = 0;
  if (uint32_t code = CheckBlocks(app, blocks, blockCount); code != ZEPHSEC_OK) return code;
  BlockStream stream(blocks, blockCount);
  uint64_t frames = 0;
  while (stream.Left()) {
    // At least one byte must follow a four-byte prefix.
    if (stream.Left() <= 4) return ZEPHSEC_MALFORMED;
    const uint64_t length = ReadLength(&stream);
    // The prefix has already been taken off Left(), so this compares with the body alone. In a
    // 10-byte stream whose prefix says 7, only 6 bytes remain and the stream is refused.
    if (length > stream.Left()) return ZEPHSEC_MALFORMED;
    stream.Take(nullptr, length, nullptr, nullptr);
    ++frames;
  }
  if (frames > UINT32_MAX) return ZEPHSEC_MALFORMED;
  *count = static_cast<uint32_t>(frames);
  return ZEPHSEC_OK;
}

// Makes two passes: the first validates every length, so the second can read without checks and
// `place` is never called for a malformed stream. If `place` fails midway, the records already
// placed stay with the caller.
uint32_t zephsecPlaceEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                               zephsec_place_record place, zephsec_block_done done, void* context) {
  if (!place) return ZEPHSEC_INVALID_ARGUMENT;
  uint32_t frames = 0;
  if (uint32_t code = zephsecCountEncrypted(app, blocks, blockCount, &frames); code != ZEPHSEC_OK) return code;
  BlockStream stream(blocks, blockCount);
  for (uint32_t i = 0; i < frames; ++i) {
    const uint64_t length = ReadLength(&stream, done, context);
    // Null means memory shortage here, so `place` must return a real pointer even for a record of
    // length 0.
    uint8_t* out = place(context, i, length);
    if (!out) return ZEPHSEC_NO_MEMORY;
    stream.Take(out, length, done, context);
  }
  return ZEPHSEC_OK;
}

namespace {

struct Separated {
  tag_zephsec_byte_stream_t* records;
};

uint8_t* PlaceSeparated(void* context, uint32_t index, uint64_t size) {
  tag_zephsec_byte_stream_t& record = static_cast<Separated*>(context)->records[index];
  // Asks for at least one byte, since malloc(0) may return null and an empty record would then
  // look like a failure.
  record.data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  record.size = record.data ? size : 0;
  return record.data;
}

}  // namespace

// On success the caller owns the array and the data of each record, to be released with
// zephsecFreeBs. Blocks without any bytes give ZEPHSEC_OK with a null array and a count of 0.
uint32_t zephsecSeparateEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* blocks, uint32_t blockCount,
                                  tag_zephsec_byte_stream_t** out, uint32_t* count) {
  if (!blocks || !blockCount || !out || !count) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *count = 0;
  uint32_t frames = 0;
  if (uint32_t code = zephsecCountEncrypted(app, blocks, blockCount, &frames); code != ZEPHSEC_OK) return code;
  if (frames == 0) return ZEPHSEC_OK;
  // Zeroed memory matters for the failure path below, where records not yet placed must hold null
  // data when the array is freed.
  Separated separated{static_cast<tag_zephsec_byte_stream_t*>(std::calloc(frames, sizeof(tag_zephsec_byte_stream_t)))};
  if (!separated.records) return ZEPHSEC_NO_MEMORY;
  if (uint32_t code = zephsecPlaceEncrypted(app, blocks, blockCount, PlaceSeparated, nullptr, &separated);
      code != ZEPHSEC_OK) {
    zephsecFreeBs(separated.records, frames);
    return code;
  }
  *out = separated.records;
  *count = frames;
  return ZEPHSEC_OK;
}

// Writes the framing that zephsecCountEncrypted reads: a big-endian length, then the bytes.
// Records of 3 and 5 bytes make a stream of 4 + 3 + 4 + 5 = 16 bytes, which the caller frees.
uint32_t zephsecJoinRecords(const tag_zephsec_byte_stream_t* records, uint32_t count, tag_zephsec_byte_stream_t* out) {
  if ((!records && count) || !out) return ZEPHSEC_INVALID_ARGUMENT;
  *out = {};
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The prefix has 32 bits, so a longer record can't be framed.
    if ((!records[i].data && records[i].size) || records[i].size > UINT32_MAX) return ZEPHSEC_INVALID_ARGUMENT;
    total += 4 + records[i].size;
  }
  auto* stream = static_cast<uint8_t*>(std::malloc(total ? total : 1));
  if (!stream) return ZEPHSEC_NO_MEMORY;
  uint8_t* at = stream;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t length = records[i].size;
    *at++ = static_cast<uint8_t>(length >> 24);
    *at++ = static_cast<uint8_t>(length >> 16);
    *at++ = static_cast<uint8_t>(length >> 8);
    *at++ = static_cast<uint8_t>(length);
    if (length) std::memcpy(at, records[i].data, length);
    at += length;
  }
  out->data = stream;
  out->size = total;
  return ZEPHSEC_OK;
}

// A chunk size of 0, or one not below the total, gives the whole stream as one last chunk. Both
// the block and the pairs are allocated for the caller.
uint32_t zephsecChunkOfJoined(uint32_t app, const tag_zephsec_byte_stream_t* joined, uint64_t chunkSize,
                              uint64_t chunkIndex, tag_zephsec_byte_stream_t* outBlock, tag_zephsec_kv_pair_t** out,
                              uint32_t* outCount) {
  if (!joined || (!joined->data && joined->size) || !outBlock || !out || !outCount) return ZEPHSEC_INVALID_ARGUMENT;
  *outBlock = {};
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const uint8_t* stream = joined->data;
  const uint64_t total = joined->size;
  uint64_t start = 0;
  uint64_t size = total;
  if (chunkSize != 0 && chunkSize < total) {
    // Dividing first keeps the multiplication below from overflowing. For 10 bytes in chunks of 4,
    // index 2 starts at 8 and holds 2 bytes, while index 3 is refused.
    if (chunkIndex > total / chunkSize) return ZEPHSEC_CHUNK_BEYOND_DATA;
    start = chunkIndex * chunkSize;
    // Catches a total that is an exact multiple: 8 bytes in chunks of 4 let index 2 through the
    // test above, but it would start at the very end.
    if (start >= total) return ZEPHSEC_CHUNK_BEYOND_DATA;
    size = std::min(chunkSize, total - start);
  } else if (chunkSize != 0 && chunkIndex != 0) {
    return ZEPHSEC_CHUNK_BEYOND_DATA;
  }
  const bool last = start + size == total;
  std::string check;
  // The last chunk's check covers the whole stream, which is what the running sum in
  // zephsecValidateCheckSum has reached by then. Other chunks are summed alone.
  if (!CheckText(ByteSum(stream + (last ? 0 : start), last ? total : size), last, &check))
    return ZEPHSEC_CIPHER_FAILURE;
  const uint32_t result = MakePairs({{"zeph:response", "OK"},
                                     {"zeph:response_detail", ""},
                                     {"zeph:format", "PrintJobLog"},
                                     {"zeph:datasize", std::to_string(size)},
                                     {last ? "vcn:kwdatakey6" : "vcn:kwdatakey5", check},
                                     {"zeph:continue", last ? "OFF" : "ON"}},
                                    out, outCount);
  if (result != ZEPHSEC_OK) return result;
  outBlock->data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!outBlock->data) {
    // The pairs already exist at this point, so they are released and the outputs reset, leaving
    // the caller nothing to free.
    zephsecFreeKv(*out, *outCount);
    *out = nullptr;
    *outCount = 0;
    return ZEPHSEC_NO_MEMORY;
  }
  if (size) std::memcpy(outBlock->data, stream + start, size);
  outBlock->size = size;
  // ZEPHSEC_BUFFER_TOO_SMALL here means that more chunks follow. The block and pairs are valid and
  // owned by the caller in that case too.
  return last ? ZEPHSEC_OK : ZEPHSEC_BUFFER_TOO_SMALL;
}

// Builds the complete joined stream anew on each call and cuts one chunk from it. A caller
// fetching many chunks can join once and call zephsecChunkOfJoined itself.
uint32_t zephsecJoinEncrypted(uint32_t app, const tag_zephsec_byte_stream_t* records, uint32_t count,
                              uint64_t chunkSize, uint64_t chunkIndex, tag_zephsec_byte_stream_t* outBlock,
                              tag_zephsec_kv_pair_t** out, uint32_t* outCount) {
  if ((!records && count) || !outBlock || !out || !outCount) return ZEPHSEC_INVALID_ARGUMENT;
  *outBlock = {};
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  tag_zephsec_byte_stream_t joined{};
  const uint32_t code = zephsecJoinRecords(records, count, &joined);
  if (code != ZEPHSEC_OK) return code;
  const uint32_t result = zephsecChunkOfJoined(app, &joined, chunkSize, chunkIndex, outBlock, out, outCount);
  // The chunk is a copy, so the joined stream can go whether or not cutting succeeded.
  std::free(joined.data);
  return result;
}
