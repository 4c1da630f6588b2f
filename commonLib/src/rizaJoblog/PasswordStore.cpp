#include "PasswordStore.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PasswordStoreForm.h"

int Encrypt(const char* clear, char** stored) {
  if (!clear || !stored) return -1;
  std::vector<uint8_t> cipher;
  // The NUL goes into the ciphertext so that the reader gets a terminated text back.
  if (!PasswordStoreCipher(true, reinterpret_cast<const uint8_t*>(clear), std::strlen(clear) + 1, &cipher))
    return -1;
  const std::string text = PasswordStoreBase64Encode(cipher.data(), cipher.size());
  char* copy = strdup(text.c_str());
  if (!copy) return -1;
  *stored = copy;
  return 0;
}

int Decrypt(const char* stored, char** clear) {
  if (!stored || !clear) return -1;
  std::vector<uint8_t> cipher;
  // No valid padding fits in an empty text or one that is not whole blocks.
  if (!PasswordStoreBase64Decode(stored, &cipher) || cipher.empty() || cipher.size() % 16 != 0) return -1;
  std::vector<uint8_t> plain;
  if (!PasswordStoreCipher(false, cipher.data(), cipher.size(), &plain)) return -1;
  auto* block = static_cast<char*>(std::calloc(cipher.size() + 16, 1));
  if (block) std::memcpy(block, plain.data(), plain.size());
  if (!plain.empty()) OPENSSL_cleanse(plain.data(), plain.size());
  if (!block) return -1;
  *clear = block;
  return 0;
}

int decodePassword(const char* stored, char** clear) { return Decrypt(stored, clear); }
