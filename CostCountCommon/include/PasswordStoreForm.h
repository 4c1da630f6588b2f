// The stored form of a printer administrator password: Base64 of the AES-128-CBC ciphertext
// (PKCS#7) of the password's UTF-8 bytes and a NUL, under a key derived from this machine's
// serial number. The application writes it (CMEncryptor) and the printer plug-ins read it; both
// take the key, the IV and the cipher from here, so a password stored by one opens the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 16-byte machine key in a new block, freed with FreeEncryptionKey; false (and `out`
// untouched) when the serial number cannot be read or the digest fails.
bool GetEncryptionKey(uint8_t** out);
// Overwrites and frees a key block of GetEncryptionKey.
void FreeEncryptionKey(uint8_t* key);

// AES-128-CBC with PKCS#7 padding under the machine key (the fallback key where there is none)
// and the fixed IV; `out` holds exactly the bytes produced. False when no key can be made or the
// cipher fails (a wrong key or broken padding on decryption).
bool PasswordStoreCipher(bool encrypt, const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// Standard alphabet with "=" padding, no line breaks.
std::string PasswordStoreBase64Encode(const uint8_t* data, size_t size);
// Strict: false for a length not a multiple of 4, a character outside the alphabet, or padding
// anywhere but at the end.
bool PasswordStoreBase64Decode(const std::string& text, std::vector<uint8_t>* out);
