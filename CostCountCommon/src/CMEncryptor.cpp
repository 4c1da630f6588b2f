/*
 * Encrypts passwords to Base64 text and back, with PasswordStoreCipher doing the cipher work. Both
 * string methods go through operation, where 0 encrypts and 1 decrypts. They return an empty
 * string for empty input and for failure alike, so a caller cannot tell the two apart.
 */
#include "CMEncryptor.h"

#include <openssl/crypto.h>

#include "MacUtility.h"
#include "PasswordStoreForm.h"

namespace {
// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not read
// again.
void Wipe(std::vector<uint8_t>* bytes) {
  if (!bytes->empty()) OPENSSL_cleanse(bytes->data(), bytes->size());
}
}  // namespace

std::optional<std::vector<uint8_t>> CMEncryptor::operation(int operation, const std::vector<uint8_t>& data) {
  if (operation != 0 && operation != 1) return std::nullopt;
  std::vector<uint8_t> out;
  if (!PasswordStoreCipher(operation == 0, data.data(), data.size(), &out)) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> CMEncryptor::encryptWithData(const std::vector<uint8_t>& data) {
  return operation(0, data);
}

std::optional<std::vector<uint8_t>> CMEncryptor::decryptWithData(const std::vector<uint8_t>& data) {
  return operation(1, data);
}

std::string CMEncryptor::base64EncryptWithString(const std::string& password) {
  if (password.empty()) return {};
  std::vector<uint8_t> plain(password.begin(), password.end());
  // Decryption drops the last byte without looking at it, so this NUL has to be there: "abc" is
  // encrypted as four bytes.
  plain.push_back(0);
  auto cipher = encryptWithData(plain);
  Wipe(&plain);
  if (!cipher) return {};
  return PasswordStoreBase64Encode(cipher->data(), cipher->size());
}

std::string CMEncryptor::decryptWithBase64String(const std::string& stored) {
  if (stored.empty()) return {};
  std::vector<uint8_t> cipher;
  if (!PasswordStoreBase64Decode(stored, &cipher) || cipher.empty()) return {};
  auto plain = decryptWithData(cipher);
  if (!plain || plain->empty()) return {};
  // The NUL encrypted with the text ends it.
  std::string password(plain->begin(), plain->end() - 1);
  Wipe(&*plain);
  // Decrypted bytes that are not UTF-8 cannot be the text of a password and count as a failure.
  if (!IsValidUtf8(password)) {
    OPENSSL_cleanse(password.data(), password.size());
    return {};
  }
  return password;
}
