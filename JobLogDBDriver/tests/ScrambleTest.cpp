#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "CDBObfuscate.h"

namespace {

using Fn = int (*)(uint64_t, const unsigned char*, unsigned char*);

// One pair of functions under test, with the name shown in failures and the byte order its output
// has.
struct Scrambler {
  const char* name;
  Fn scramble;
  Fn unscramble;
  bool reversed;  // records: output byte i comes from input byte size-1-i
};

const Scrambler kScramblers[] = {
    {"record", CDBObfuscate::ObfuscateRecord, CDBObfuscate::UnObfuscateRecord, true},
    {"section", CDBObfuscate::ObfuscateSection, CDBObfuscate::UnObfuscateSection, false},
    {"owner", CDBObfuscate::ObfuscateOwner, CDBObfuscate::UnObfuscateOwner, false},
};

TEST(Scramble, EveryLengthRoundTripsWithRandomBytes) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (const auto& s : kScramblers) {
    for (size_t size = 1; size <= 9000; ++size) {
      std::vector<unsigned char> in(size), mid(size), out(size);
      for (auto& b : in) b = static_cast<unsigned char>(random());
      ASSERT_EQ(s.scramble(size, in.data(), mid.data()), 0);
      ASSERT_EQ(s.unscramble(size, mid.data(), out.data()), 0);
      ASSERT_EQ(in, out) << s.name << " size " << size;
    }
  }
}

// Changing one input byte changes exactly one output byte, at the position of the layout.
TEST(Scramble, OutputByteDependsOnOneInputByteOnly) {
  const size_t size = 37;
  for (const auto& s : kScramblers) {
    std::vector<unsigned char> in(size, 0x41), base(size), changed(size);
    s.scramble(size, in.data(), base.data());
    for (size_t j = 0; j < size; ++j) {
      std::vector<unsigned char> other = in;
      other[j] = 0x42;
      s.scramble(size, other.data(), changed.data());
      for (size_t i = 0; i < size; ++i) {
        // With 37 bytes, input byte 0 of a record must change output byte 36 alone; for the other
        // two it must change byte 0.
        const bool source = s.reversed ? i == size - 1 - j : i == j;
        EXPECT_EQ(base[i] != changed[i], source) << s.name << " input " << j << " output " << i;
      }
    }
  }
}

TEST(Scramble, ZeroSizeOrNullFailsAndLeavesTheOutputAlone) {
  for (const auto& s : kScramblers) {
    unsigned char in[4] = {1, 2, 3, 4};
    unsigned char out[4] = {9, 9, 9, 9};
    for (Fn fn : {s.scramble, s.unscramble}) {
      EXPECT_EQ(fn(0, in, out), -1) << s.name;
      EXPECT_EQ(fn(4, nullptr, out), -1) << s.name;
      EXPECT_EQ(fn(4, in, nullptr), -1) << s.name;
      // The 9s must survive all three refused calls in both directions.
      for (unsigned char b : out) EXPECT_EQ(b, 9) << s.name;
    }
  }
}

uint64_t Fnv1a(const std::vector<unsigned char>& bytes) {
  uint64_t h = 1469598103934665603ull;
  // Multiplying after each xor makes the result depend on byte order too; overflow wraps, as
  // defined for unsigned types.
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The tables are the storage format: a changed value makes every stored database unreadable.
TEST(Scramble, TablesMatchTheGoldenChecksums) {
  // Each byte value goes in once, so the output shows what every value turns into.
  std::vector<unsigned char> identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<unsigned char>(i);
  // In the order of kScramblers; a reordered or extended list needs the same change here.
  const uint64_t golden[] = {0x3981d8c69b1a6036ull, 0x5d06fdd2b1abee8aull, 0x81b7093a51c7fdbaull};
  for (size_t k = 0; k < std::size(kScramblers); ++k) {
    std::vector<unsigned char> table(256), inverse(256);
    kScramblers[k].scramble(256, identity.data(), table.data());
    kScramblers[k].unscramble(256, identity.data(), inverse.data());
    // The factor 31 keeps two equal hashes from cancelling to zero and makes a swap of the two
    // directions visible.
    uint64_t sum = Fnv1a(table) ^ (Fnv1a(inverse) * 31);
    EXPECT_EQ(sum, golden[k]) << kScramblers[k].name << std::hex << " 0x" << sum;
  }
}

}  // namespace
