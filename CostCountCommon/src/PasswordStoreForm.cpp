/*
 * Converts a secret to its stored form and back with AES-128-CBC, and carries the bytes as Base64
 * text. The key is derived anew for each call from the machine's serial number, or from a fallback
 * seed when that fails, so stored data can be read only where the same key is derived again.
 * Encryption and decryption share one routine, and the Base64 functions are separate steps for the
 * caller to combine.
 */
#include "PasswordStoreForm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "MacUtility.h"

namespace {

// Fixed values of the stored form; the writer and every reader must use the same ones.
constexpr uint8_t kIv[16] = {0x3b, 0x91, 0x5e, 0x0c, 0xd4, 0x27, 0x8a, 0x66,
                             0xf1, 0x12, 0x4d, 0xb9, 0x70, 0xe3, 0x05, 0xa8};
constexpr uint8_t kScramble[16] = {0x5a, 0xc3, 0x17, 0x9e, 0x62, 0x0f, 0xb4, 0x38,
                                   0xe1, 0x4c, 0x86, 0x2d, 0x73, 0xfa, 0x09, 0xd5};

// Depends only on the byte's value and its position.
uint8_t ScrambleByte(uint8_t value, size_t position) {
  const uint8_t mixed = value ^ kScramble[position % 16];
  // The shift runs from 1 to 7 and restarts at position 7, so both halves of the rotation stay
  // within the byte. At position 1 the shift is 2: a mixed value of 0x81 rotates to 0x06, and
  // adding 29 gives 0x23.
  const unsigned shift = 1 + position % 7;
  const uint8_t rotated = static_cast<uint8_t>((mixed << shift) | (mixed >> (8 - shift)));
  return static_cast<uint8_t>(rotated + position * 29);
}

bool Md5(const uint8_t* data, size_t size, uint8_t digest[16]) {
  unsigned int length = 0;
  return EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) == 1 && length == 16;
}

// Any failure of GetEncryptionKey leads to the seed, not just a missing serial number. Data
// encrypted under one key does not decrypt under the other, so changing either derivation makes
// existing data unreadable.
bool StoreKey(uint8_t key[16]) {
  uint8_t* machine = nullptr;
  if (GetEncryptionKey(&machine)) {
    std::memcpy(key, machine, 16);
    FreeEncryptionKey(machine);
    return true;
  }
  const std::string seed = GetPasswordFallbackSeed();
  return Md5(reinterpret_cast<const uint8_t*>(seed.data()), seed.size(), key);
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// On success the caller owns the 16 bytes and must release them with FreeEncryptionKey; on failure
// *out is left as it was.
bool GetEncryptionKey(uint8_t** out) {
  if (!out) return false;
  std::string serial;
  if (!GetPlatformSerialNumber(&serial)) return false;
  std::vector<uint8_t> scrambled(serial.size());
  for (size_t i = 0; i < serial.size(); ++i) scrambled[i] = ScrambleByte(static_cast<uint8_t>(serial[i]), i);
  auto* key = static_cast<uint8_t*>(std::malloc(16));
  const bool ok = key && Md5(scrambled.data(), scrambled.size(), key);
  OPENSSL_cleanse(scrambled.data(), scrambled.size());
  if (!ok) {
    FreeEncryptionKey(key);
    return false;
  }
  *out = key;
  return true;
}

void FreeEncryptionKey(uint8_t* key) {
  // GetEncryptionKey relies on this when its allocation fails.
  if (!key) return;
  OPENSSL_cleanse(key, 16);
  std::free(key);
}

bool PasswordStoreCipher(bool encrypt, const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  // OpenSSL takes the length as an int, and the bound also leaves room for the padding added
  // below.
  if (!out || (!data && size) || size > INT32_MAX - 32) return false;
  out->clear();
  uint8_t key[16];
  if (!StoreKey(key)) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32.
  std::vector<uint8_t> buffer(size + 16, 0);
  int written = 0;
  int tail = 0;
  const bool ok = context && EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, kIv, encrypt) == 1 &&
                  EVP_CipherUpdate(context.get(), buffer.data(), &written, data, static_cast<int>(size)) == 1 &&
                  EVP_CipherFinal_ex(context.get(), buffer.data() + written, &tail) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (ok) out->assign(buffer.begin(), buffer.begin() + written + tail);
  // When decrypting, this buffer held the plain text, even if the final step failed.
  OPENSSL_cleanse(buffer.data(), buffer.size());
  return ok;
}

std::string PasswordStoreBase64Encode(const uint8_t* data, size_t size) {
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Missing bytes count as zero: "Hi" gives 0x486900, whose first three 6-bit groups are 18, 6
    // and 36, so the text is "SGk=".
    const uint32_t chunk = static_cast<uint32_t>(data[i]) << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
    text.push_back(kAlphabet[chunk >> 18 & 63]);
    text.push_back(kAlphabet[chunk >> 12 & 63]);
    text.push_back(i + 1 < size ? kAlphabet[chunk >> 6 & 63] : '=');
    text.push_back(i + 2 < size ? kAlphabet[chunk & 63] : '=');
  }
  return text;
}

bool PasswordStoreBase64Decode(const std::string& text, std::vector<uint8_t>* out) {
  if (!out || text.size() % 4 != 0) return false;
  out->clear();
  size_t padding = 0;
  // The length is a multiple of four here, so non-empty text has a second-last character.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t chunk = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      const bool isPadding = i + 4 == text.size() && j >= 4 - padding;
      const char* found = isPadding ? nullptr : std::strchr(kAlphabet, c);
      // strchr also finds the terminator, so a NUL needs its own test. An '=' outside the final
      // padding is refused as well, and bytes of earlier groups then remain in *out.
      if (!isPadding && (!found || c == '\0')) return false;
      chunk = chunk << 6 | (isPadding ? 0 : static_cast<uint32_t>(found - kAlphabet));
    }
    out->push_back(static_cast<uint8_t>(chunk >> 16));
    // For "SGk=" padding is 1, so the last group yields two bytes instead of three.
    if (i + 4 < text.size() || padding < 2) out->push_back(static_cast<uint8_t>(chunk >> 8));
    if (i + 4 < text.size() || padding < 1) out->push_back(static_cast<uint8_t>(chunk));
  }
  return true;
}
