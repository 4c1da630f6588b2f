// Pair arrays for the security library's tests, freed with the library's own function.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zephsec.h"

// The reference values of vectors/zephsec_vectors.sh (checked against it by ctest).
namespace vectors {
constexpr const char* kChallenge = "0123456789abcdef00112233445566778899aabbccddeefffedcba9876543210";
constexpr const char* kAuthCode = "9e99b2e068a5c9cc575d8df7308f0cd262e3ef693a91e5a675d0f3c4c2814785";
constexpr const char* kKwdatakey7 = "0000000400000009";
constexpr const char* kKwdatakey8 = "9d2addfb8c84ef1ba4c62ba416230b8706fa7e3fe5f4eb6dedf491e24d249832";
// Key and IV of the job-log application's default key row for the device 001ba9123456.
constexpr const char* kAesKey = "9ee6ae64f9bddec28d63fb86047c8731";
constexpr const char* kAesIv = "e3ff55c95fd55f442a7b230456e779bb";
constexpr const char* kPlainHex = "4a6f624e616d652c50616765732c496e6b0a706f737465722e7064662c332c31322e35";
constexpr const char* kCipherHex =
    "3815b36b1944968512ca2c4d1243a72a4197f5e47063172e99d2ffedd8182f09a0c5f8327d059585db4ff5068e6ccb59";
}  // namespace vectors

// Owns one pair array and frees it at the end of its life. Copying is deleted because two owners
// would free the same array twice.
class KvArray {
 public:
  KvArray() = default;
  // The result code is dropped: on failure IVSEC_KVfrom leaves null and zero, so the array is
  // simply empty.
  explicit KvArray(const IVSEC_KV_VECTOR& pairs) { IVSEC_KVfrom(pairs, &m_pairs, &m_count); }
  ~KvArray() { zephsecFreeKv(m_pairs, m_count); }
  KvArray(const KvArray&) = delete;
  KvArray& operator=(const KvArray&) = delete;

  // Meant for an array that is still empty, since a call writing through it replaces the pointer
  // without freeing the old pairs.
  tag_zephsec_kv_pair_t** out() { return &m_pairs; }
  uint32_t* outCount() { return &m_count; }
  const tag_zephsec_kv_pair_t* get() const { return m_pairs; }
  uint32_t count() const { return m_count; }
  IVSEC_KV_VECTOR pairs() const { return IVSEC_KVtoWideCharVector(m_pairs, m_count); }
  // The first pair of that name wins. The marker text keeps a missing pair apart from one with an
  // empty value.
  std::string value(const std::string& name) const {
    for (const auto& [key, text] : pairs())
      if (key == name) return text;
    return "<absent>";
  }

 private:
  tag_zephsec_kv_pair_t* m_pairs = nullptr;
  uint32_t m_count = 0;
};

inline std::vector<uint8_t> FromHexText(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // A trailing odd digit is ignored, so "4a6" gives the single byte 0x4a.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Borrows the vector's memory: the vector must outlive the view, and the view must not go to
// zephsecFreeBs.
inline tag_zephsec_byte_stream_t View(const std::vector<uint8_t>& bytes) {
  return {const_cast<uint8_t*>(bytes.data()), bytes.size()};
}
