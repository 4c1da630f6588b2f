// The MIT parameters the plug-in knows and their selection bits in the parameter mask.
#pragma once

#include <cstdint>

class CMitParam {
 public:
  virtual ~CMitParam() = default;
  // The name's bit (looked up ignoring case); 0 for an unknown name. The two second-word
  // parameters give their bit in the second word.
  static uint64_t GetParamID(const char* name);

  struct Row {
    const char* name;
    uint64_t bit;
  };
  static const Row ms_mitParamTable[86];
};

// Shared bits of several rows, and the second word's.
constexpr uint64_t kMitPageDelayBit = 1ull << 33;
constexpr uint64_t kMitFeedAdjustBit = 1ull << 34;
constexpr uint64_t kMitSecondWordBit = 1ull << 63;
constexpr uint64_t kMitMediaLengthBit = 1ull << 0;
constexpr uint64_t kMitMdtDropBit = 1ull << 1;
constexpr int kMitFeedAdjustItemCount = 20;
// The 20 feed-adjustment items, in the order their bytes are packed.
extern const char* const kMitFeedAdjustItems[kMitFeedAdjustItemCount];
