/*
 * Exercises the transfer side of the library: cutting framed records into chunks with check
 * values, validating those chunks, and taking the records out of the blocks again. Join feeds a
 * deque of chunks that Verdict validates one by one, with a running sum the caller starts at zero
 * and passes along in chunk order. Separate copies the records it gets into vectors and frees the
 * library's array. The placing tests instead hand in callbacks that share a Placed object and
 * overwrite each block once it is reported done. Expected results are written as numbers, which
 * match the codes and verdicts in zephsec.h.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "ZephsecTestSupport.h"

namespace {

const uint32_t kApp = zephsecJoblogAppId();

// KvArray can be neither copied nor moved, so neither can a Chunk. The tests therefore keep chunks
// in a deque, which grows at its end without relocating elements, as a vector would have to.
struct Chunk {
  std::vector<uint8_t> data;
  KvArray pairs;
};

std::vector<std::vector<uint8_t>> FiveRecords() {
  std::vector<std::vector<uint8_t>> records;
  // The sizes are 37, 48, 59, 70 and 81 bytes, 295 together. With a 4-byte length before each
  // record the stream is 315 bytes, so a limit of 100 needs at least four chunks. Each record has
  // its own fill byte, so mixed-up records would show.
  for (int i = 0; i < 5; ++i) records.emplace_back(37 + i * 11, static_cast<uint8_t>(0xA0 + i));
  return records;
}

// Cuts the framed records into chunks as a printer answers ReceiveData.
void Join(const std::vector<std::vector<uint8_t>>& records, uint64_t chunkSize, std::deque<Chunk>* chunks) {
  std::vector<tag_zephsec_byte_stream_t> views;
  for (const auto& record : records) views.push_back(View(record));
  // The loop has no bound of its own: result 2 means more chunks follow, 0 means this was the
  // last.
  for (uint64_t index = 0;; ++index) {
    Chunk& chunk = chunks->emplace_back();
    tag_zephsec_byte_stream_t block{};
    const uint32_t result = zephsecJoinEncrypted(kApp, views.data(), static_cast<uint32_t>(views.size()), chunkSize,
                                                 index, &block, chunk.pairs.out(), chunk.pairs.outCount());
    // A failed ASSERT leaves only Join, not the test that called it, and the chunk just added
    // stays in the deque without data.
    ASSERT_TRUE(result == 0 || result == 2) << result;
    chunk.data.assign(block.data, block.data + block.size);
    std::free(block.data);
    if (result == 0) return;
  }
}

// Passing `data` checks other bytes against the chunk's own pairs, which is how a test simulates
// damage. The call itself must return 0 even for bad data, because a mismatch is reported through
// the verdict and not as an error code.
uint32_t Verdict(const Chunk& chunk, uint32_t* runningSum, const std::vector<uint8_t>* data = nullptr) {
  tag_zephsec_byte_stream_t view = View(data ? *data : chunk.data);
  uint32_t verdict = 0;
  EXPECT_EQ(zephsecValidateCheckSum(kApp, &view, chunk.pairs.get(), chunk.pairs.count(), &verdict, runningSum), 0u);
  return verdict;
}

TEST(CheckValues, EveryChunkButTheLastIsAPartMatch) {
  std::deque<Chunk> chunks;
  Join(FiveRecords(), 100, &chunks);
  ASSERT_GT(chunks.size(), 2u);
  // One sum serves the whole transfer: the last chunk's verdict also covers all the chunks before
  // it, so it must start at zero and no chunk may be skipped.
  uint32_t runningSum = 0;
  for (size_t i = 0; i < chunks.size(); ++i) {
    const bool last = i + 1 == chunks.size();
    EXPECT_EQ(Verdict(chunks[i], &runningSum), last ? 258u : 259u) << i;
    EXPECT_EQ(chunks[i].pairs.value("zeph:continue"), last ? "OFF" : "ON");
    EXPECT_EQ(chunks[i].pairs.value("zeph:format"), "PrintJobLog");
    EXPECT_EQ(chunks[i].pairs.value("zeph:datasize"), std::to_string(chunks[i].data.size()));
    EXPECT_LE(chunks[i].data.size(), 100u);
  }
}

TEST(CheckValues, CorruptedOrMislabelledDataIsAMismatch) {
  std::deque<Chunk> chunks;
  Join(FiveRecords(), 100, &chunks);
  // The first chunk shows damage that has to be carried forward to the end, the last one damage
  // found on the spot.
  for (size_t target : {size_t{0}, chunks.size() - 1}) {
    uint32_t runningSum = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      std::vector<uint8_t> data = chunks[i].data;
      // Flipping the lowest bit changes the sum of the bytes by exactly one, the smallest change a
      // sum can show.
      if (i == target) data[data.size() / 2] ^= 0x01;
      const uint32_t verdict = Verdict(chunks[i], &runningSum, &data);
      // A flipped byte in an early chunk also spoils the last answer's whole-transfer check.
      if (i == target || i + 1 == chunks.size()) {
        EXPECT_EQ(verdict, 257u) << target << " " << i;
      }
    }
  }
}

TEST(CheckValues, DeclaredSizeBeyondTheDataIsClampedToAMismatch) {
  std::deque<Chunk> chunks;
  // Chunk size 0 puts the whole stream in one chunk: 4 length bytes plus 3 data bytes, 7 in all.
  Join({{1, 2, 3}}, 0, &chunks);
  ASSERT_EQ(chunks.size(), 1u);
  // The check value is the chunk's own, but the declared size of 4096 goes far beyond its 7 bytes.
  // The call must still return 0 and give its answer as a verdict.
  KvArray oversized(IVSEC_KV_VECTOR{{"zeph:datasize", "4096"}, {"vcn:kwdatakey6", chunks[0].pairs.value("vcn:kwdatakey6")}});
  tag_zephsec_byte_stream_t view = View(chunks[0].data);
  uint32_t verdict = 0;
  uint32_t runningSum = 0;
  ASSERT_EQ(zephsecValidateCheckSum(kApp, &view, oversized.get(), oversized.count(), &verdict, &runningSum), 0u);
  EXPECT_EQ(verdict, 257u);
}

TEST(CheckValues, MissingElementsGiveThree) {
  const std::vector<uint8_t> data{1, 2, 3};
  tag_zephsec_byte_stream_t view = View(data);
  // The first set has a size but no check value, the second a check value but no size. Either gap
  // is an error code, not a mismatch verdict.
  for (const IVSEC_KV_VECTOR& pairs : {IVSEC_KV_VECTOR{{"zeph:datasize", "3"}},
                                       IVSEC_KV_VECTOR{{"vcn:kwdatakey5", std::string(64, '0')}}}) {
    KvArray kv(pairs);
    uint32_t verdict = 0;
    uint32_t runningSum = 0;
    EXPECT_EQ(zephsecValidateCheckSum(kApp, &view, kv.get(), kv.count(), &verdict, &runningSum), 3u);
  }
}

TEST(CheckValues, CheckTextIsTheDigestOfSumAndWord) {
  char part[65];
  char last[65];
  // The bytes add up to 0x200, so the sum does not fit in one byte and its low byte is zero.
  const uint8_t data[] = {0xff, 0xff, 0x02};
  ASSERT_EQ(zephsecGenerateCheckSumHashString(data, sizeof data, false, part), 0u);
  ASSERT_EQ(zephsecGenerateCheckSumHashString(data, sizeof data, true, last), 0u);
  // The same bytes must give different texts for a last and an earlier chunk, so one cannot pass
  // for the other.
  EXPECT_STRNE(part, last);
  // Same bytes in another order, so the same sum 0x200 and the same text: the check depends on the
  // sum and not on byte positions.
  const uint8_t sameSum[] = {0x02, 0xff, 0xff};
  char reordered[65];
  ASSERT_EQ(zephsecGenerateCheckSumHashString(sameSum, sizeof sameSum, false, reordered), 0u);
  EXPECT_STREQ(part, reordered);
}

TEST(Chunking, ChunkStartBeyondTheStreamGivesFour) {
  const std::vector<uint8_t> record(10, 1);
  tag_zephsec_byte_stream_t view = View(record);
  tag_zephsec_byte_stream_t block{};
  KvArray pairs;
  // Ten bytes plus the length field make a stream of 14. Chunks of 7 start at 0 and 7, so index 2
  // starts at 14, exactly at the end, and is already refused.
  EXPECT_EQ(zephsecJoinEncrypted(kApp, &view, 1, 7, 2, &block, pairs.out(), pairs.outCount()), 4u);
  EXPECT_EQ(block.data, nullptr);
}

std::vector<std::vector<uint8_t>> Separate(const std::vector<std::vector<uint8_t>>& blocks, uint32_t* result) {
  std::vector<tag_zephsec_byte_stream_t> views;
  for (const auto& block : blocks) views.push_back(View(block));
  // Starting from null and zero, the copy loop does nothing and zephsecFreeBs returns at once when
  // the call hands out no records.
  tag_zephsec_byte_stream_t* records = nullptr;
  uint32_t count = 0;
  *result = zephsecSeparateEncrypted(kApp, views.data(), static_cast<uint32_t>(views.size()), &records, &count);
  std::vector<std::vector<uint8_t>> out;
  for (uint32_t i = 0; i < count; ++i) out.emplace_back(records[i].data, records[i].data + records[i].size);
  zephsecFreeBs(records, count);
  return out;
}

TEST(Framing, FramesSplitAcrossBlocksAreFound) {
  // Starts at a code that no case expects, so a result that was never written would show.
  uint32_t result = 9;
  const auto records = Separate({{0, 0, 0, 3, 'a', 'b'}, {'c', 0, 0, 0, 2, 'd', 'e'}}, &result);
  EXPECT_EQ(result, 0u);
  const std::vector<std::vector<uint8_t>> expected{{'a', 'b', 'c'}, {'d', 'e'}};
  EXPECT_EQ(records, expected);
}

// Chunks are cut by size without regard to record limits, so this round trip also covers records
// and length fields that straddle blocks.
TEST(Framing, JoinedChunksSeparateIntoTheRecords) {
  std::deque<Chunk> chunks;
  Join(FiveRecords(), 100, &chunks);
  std::vector<std::vector<uint8_t>> blocks;
  for (const auto& chunk : chunks) blocks.push_back(chunk.data);
  uint32_t result = 9;
  EXPECT_EQ(Separate(blocks, &result), FiveRecords());
  EXPECT_EQ(result, 0u);
}

TEST(Framing, BrokenStreamsGiveSeven) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> blocks;
    uint32_t code;
  } cases[] = {
      {"ends right after a length field", {{0, 0, 0, 1, 'x', 0, 0, 0, 2}}, 7},
      {"length runs past the end", {{0, 0, 0, 3, 'a', 'b'}}, 7},
      {"partial length field", {{0, 0}}, 7},
      {"empty data", {{}}, 0},
  };
  // One bad frame voids the whole stream: in the first case the record 'x' is complete, yet no
  // record comes back. A single empty block is a valid stream of no records.
  for (const auto& c : cases) {
    uint32_t result = 9;
    EXPECT_TRUE(Separate(c.blocks, &result).empty()) << c.what;
    EXPECT_EQ(result, c.code) << c.what;
  }
  // A null block array is an invalid argument, unlike the empty block above, which gives 0.
  tag_zephsec_byte_stream_t* records = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(zephsecSeparateEncrypted(kApp, nullptr, 0, &records, &count), 6u);
}

}  // namespace

namespace {

// Records placed from blocks that are wiped as soon as they are reported done: a block reported
// while a record still needed it would leave wiped bytes in that record.
struct Placed {
  // Points at the test's own blocks, the same memory the views refer to, so wiping here is seen by
  // the library while it is still placing.
  std::vector<std::vector<uint8_t>>* blocks;
  // Growing the outer vector moves the inner ones without moving their bytes, so pointers already
  // handed out by PlaceInto stay valid.
  std::vector<std::vector<uint8_t>> records;
  std::vector<uint32_t> done;
};

uint8_t* PlaceInto(void* context, uint32_t index, uint64_t size) {
  auto* placed = static_cast<Placed*>(context);
  // A record offered out of turn is refused, which ends the placing and fails the test.
  if (index != placed->records.size()) return nullptr;
  // Null means refusal, so a record of size zero still gets one byte to have a real address.
  return placed->records.emplace_back(size ? size : 1).data();
}

void Wipe(void* context, uint32_t block) {
  auto* placed = static_cast<Placed*>(context);
  placed->done.push_back(block);
  // 0xEE occurs in none of the expected records, so a block released too early shows up in the
  // comparison.
  std::fill((*placed->blocks)[block].begin(), (*placed->blocks)[block].end(), 0xEE);
}

TEST(Framing, RecordsArePlacedWholeAndEachBlockIsReleasedOnceNoRecordNeedsIt) {
  const std::vector<std::vector<uint8_t>> expected{{'a', 'b', 'c'}, {'d', 'e'}, {'f'}};
  const struct {
    const char* what;
    std::vector<std::vector<uint8_t>> blocks;
  } cases[] = {
      {"one block", {{0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 2, 'd', 'e', 0, 0, 0, 1, 'f'}}},
      {"record across blocks", {{0, 0, 0, 3, 'a'}, {'b', 'c', 0, 0, 0, 2, 'd'}, {'e', 0, 0, 0, 1, 'f'}}},
      {"length field across blocks", {{0, 0, 0, 3, 'a', 'b', 'c', 0, 0}, {0, 2, 'd', 'e', 0}, {0, 0, 1, 'f'}}},
      {"empty blocks between", {{}, {0, 0, 0, 3, 'a', 'b', 'c'}, {}, {0, 0, 0, 2, 'd', 'e', 0, 0, 0, 1, 'f'}, {}}},
      {"one byte a block", {{0}, {0}, {0}, {3}, {'a'}, {'b'}, {'c'}, {0}, {0}, {0}, {2}, {'d'}, {'e'},
                            {0}, {0}, {0}, {1}, {'f'}}},
  };
  for (const auto& c : cases) {
    // Wipe overwrites the blocks, so each case works on a copy, and the views must point into that
    // copy.
    std::vector<std::vector<uint8_t>> blocks = c.blocks;
    std::vector<tag_zephsec_byte_stream_t> views;
    // An empty block is passed as null with size 0, so the library must not depend on a non-null
    // pointer there.
    for (auto& block : blocks) views.push_back({block.empty() ? nullptr : block.data(), block.size()});
    uint32_t count = 0;
    // Counting has to come first, since placing wipes the length fields along with the data.
    ASSERT_EQ(zephsecCountEncrypted(kApp, views.data(), static_cast<uint32_t>(views.size()), &count), 0u) << c.what;
    EXPECT_EQ(count, 3u) << c.what;
    Placed placed{&blocks, {}, {}};
    ASSERT_EQ(zephsecPlaceEncrypted(kApp, views.data(), static_cast<uint32_t>(views.size()), PlaceInto, Wipe, &placed),
              0u)
        << c.what;
    EXPECT_EQ(placed.records, expected) << c.what;
    // Empty blocks are reported too. With one byte a block that makes 18 reports, numbered 0 to
    // 17.
    std::vector<uint32_t> everyBlockOnceInOrder(blocks.size());
    for (uint32_t i = 0; i < everyBlockOnceInOrder.size(); ++i) everyBlockOnceInOrder[i] = i;
    EXPECT_EQ(placed.done, everyBlockOnceInOrder) << c.what;
  }
}

TEST(Framing, BrokenStreamPlacesNothingAndNoStorageStopsThePlacing) {
  // The first record is complete, but the second announces five bytes and has one. Nothing may be
  // placed or released, which shows that the framing is checked whole beforehand.
  std::vector<std::vector<uint8_t>> blocks{{0, 0, 0, 1, 'x'}, {0, 0, 0, 5, 'y'}};
  std::vector<tag_zephsec_byte_stream_t> views;
  for (auto& block : blocks) views.push_back({block.data(), block.size()});
  Placed placed{&blocks, {}, {}};
  EXPECT_EQ(zephsecPlaceEncrypted(kApp, views.data(), 2, PlaceInto, Wipe, &placed), 7u);
  EXPECT_TRUE(placed.records.empty());
  EXPECT_TRUE(placed.done.empty());
  // The first block was never reported done, so it is still intact and only the second needs
  // mending. Its view is renewed because the assignment may change the vector's storage.
  blocks[1] = {0, 0, 0, 1, 'y'};
  views[1] = {blocks[1].data(), blocks[1].size()};
  auto refuse = [](void*, uint32_t, uint64_t) -> uint8_t* { return nullptr; };
  EXPECT_EQ(zephsecPlaceEncrypted(kApp, views.data(), 2, refuse, Wipe, &placed), 1u);
}

}  // namespace
