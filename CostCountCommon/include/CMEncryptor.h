// The application's side of the stored printer password (see PasswordStoreForm.h): encrypts what
// the user types before it goes into a printer record and reads it back for the password field.
// Class methods only; no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMEncryptor {
 public:
  CMEncryptor() = delete;

  // Operation 0 encrypts, 1 decrypts; nothing when the cipher fails (or for another operation).
  static std::optional<std::vector<uint8_t>> operation(int operation, const std::vector<uint8_t>& data);
  static std::optional<std::vector<uint8_t>> encryptWithData(const std::vector<uint8_t>& data);
  static std::optional<std::vector<uint8_t>> decryptWithData(const std::vector<uint8_t>& data);
  // "" for an empty password and when encryption fails.
  static std::string base64EncryptWithString(const std::string& password);
  // "" for an empty text and whenever decoding, decryption or the UTF-8 check fails.
  static std::string decryptWithBase64String(const std::string& stored);
};
