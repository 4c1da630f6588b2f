/*
 * Holds the shared groundwork of the library: looking up an application's table row, hashing,
 * hexadecimal conversion, and building, searching and freeing pair arrays. The login code builds
 * on these helpers, and the public conversion functions are thin layers over them. Pair arrays are
 * made by MakePairs and released by zephsecFreeKv, both with the C allocator, so the two must
 * change together. The only state kept is the pair of algorithm objects fetched at first use.
 */
#include "zephsec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>

#include "zephsec_internal.h"
#include "zephsec_tables.h"

namespace zephsec_internal {

// The table only decides whether the application is known; the row is the low four bits of its
// identifier, not its place in the table. A listed 0x23 would give row 3. For an unknown one `row`
// is left unset.
bool AppRow(uint32_t app, uint32_t* row) {
  for (const auto& entry : zephsec_tables::APP_PARAMS) {
    if (entry[0] == app) {
      *row = app & 0xF;
      return true;
    }
  }
  return false;
}

namespace {

// Fetched once: EVP_sha256() and EVP_aes_128_cbc() look the algorithm up again on every use,
// which took a quarter of a long fetch's time. Given back when the plug-in is unloaded.
struct Algorithms {
  Algorithms()
      : sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr)),
        aes128cbc(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)) {}
  ~Algorithms() {
    EVP_MD_free(sha256);
    EVP_CIPHER_free(aes128cbc);
  }
  Algorithms(const Algorithms&) = delete;
  Algorithms& operator=(const Algorithms&) = delete;
  EVP_MD* sha256;
  EVP_CIPHER* aes128cbc;
};

const Algorithms& Fetched() {
  // Constructed at the first call, and only once even when several threads arrive together.
  static const Algorithms algorithms;
  return algorithms;
}

}  // namespace

const EVP_CIPHER* Aes128Cbc() {
  const EVP_CIPHER* cipher = Fetched().aes128cbc;
  // If the fetch failed, the built-in object still serves; Sha256 falls back the same way.
  return cipher ? cipher : EVP_aes_128_cbc();
}

bool Sha256(const uint8_t* data, size_t size, uint8_t digest[32]) {
  const EVP_MD* md = Fetched().sha256;
  unsigned int length = 0;
  return EVP_Digest(data, size, digest, &length, md ? md : EVP_sha256(), nullptr) == 1 && length == 32;
}

std::string ToHex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  // Filled in place: appending a character at a time was a tenth of a long fetch's time.
  std::string hex(size * 2, '\0');
  for (size_t i = 0; i < size; ++i) {
    hex[2 * i] = kDigits[data[i] >> 4];
    hex[2 * i + 1] = kDigits[data[i] & 0xF];
  }
  return hex;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any other character counts as 0, so a caller that must reject bad digits has to check the text
  // first.
  return 0;
}
}  // namespace

Bytes FromHex(const std::string& hex, size_t maxBytes) {
  Bytes bytes;
  // An odd last digit is dropped and the rest beyond `maxBytes` ignored: "4a6" gives one byte,
  // 0x4a.
  for (size_t i = 0; i + 1 < hex.size() && bytes.size() < maxBytes; i += 2)
    bytes.push_back(static_cast<uint8_t>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1])));
  return bytes;
}

// The first pair of that name wins. The pointer still belongs to the array, and a pair with a null
// value looks the same as a missing one.
const char* FindValue(const tag_zephsec_kv_pair_t* pairs, uint32_t count, const char* name) {
  if (!pairs) return nullptr;
  for (uint32_t i = 0; i < count; ++i)
    if (pairs[i].name && std::strcmp(pairs[i].name, name) == 0) return pairs[i].value;
  return nullptr;
}

uint32_t MakePairs(const IVSEC_KV_VECTOR& pairs, tag_zephsec_kv_pair_t** out, uint32_t* count) {
  *out = nullptr;
  *count = 0;
  // Zeroed memory lets a half-filled array be freed over its full length, as freeing null does
  // nothing. At least one element is requested, so an empty list still gives a non-null array.
  auto* array = static_cast<tag_zephsec_kv_pair_t*>(std::calloc(pairs.size() ? pairs.size() : 1, sizeof **out));
  if (!array) return ZEPHSEC_NO_MEMORY;
  for (size_t i = 0; i < pairs.size(); ++i) {
    array[i].name = strdup(pairs[i].first.c_str());
    array[i].value = strdup(pairs[i].second.c_str());
    if (!array[i].name || !array[i].value) {
      zephsecFreeKv(array, static_cast<uint32_t>(pairs.size()));
      return ZEPHSEC_NO_MEMORY;
    }
  }
  *out = array;
  *count = static_cast<uint32_t>(pairs.size());
  return ZEPHSEC_OK;
}

void Wipe(std::string* text) {
  // Must come before clear(), which sets the size to zero; OPENSSL_cleanse is used because a plain
  // memset may be optimised away.
  if (!text->empty()) OPENSSL_cleanse(text->data(), text->size());
  text->clear();
}

}  // namespace zephsec_internal

uint32_t zephsecJoblogAppId() { return zephsec_tables::JOBLOG_APP_ID; }

void zephsecFreeKv(tag_zephsec_kv_pair_t* array, uint32_t count) {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(array[i].name);
    std::free(array[i].value);
  }
  std::free(array);
}

void zephsecFreeBs(tag_zephsec_byte_stream_t* array, uint32_t count) {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) std::free(array[i].data);
  std::free(array);
}

IVSEC_KV_VECTOR IVSEC_KVtoWideCharVector(const tag_zephsec_kv_pair_t* array, uint32_t count) {
  IVSEC_KV_VECTOR pairs;
  if (!array) return pairs;
  for (uint32_t i = 0; i < count; ++i)
    pairs.emplace_back(array[i].name ? array[i].name : "", array[i].value ? array[i].value : "");
  return pairs;
}

uint32_t IVSEC_KVfrom(const IVSEC_KV_VECTOR& pairs, tag_zephsec_kv_pair_t** out, uint32_t* count) {
  if (!out || !count) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *count = 0;
  // Names are checked before anything is allocated, and the outputs are already null and zero, so
  // a refusal leaves nothing to free.
  for (const auto& pair : pairs)
    if (pair.first.empty()) return ZEPHSEC_MALFORMED;
  return zephsec_internal::MakePairs(pairs, out, count);
}

void freeIVSEC_KV(tag_zephsec_kv_pair_t* array, uint32_t count) { zephsecFreeKv(array, count); }
