// Helpers shared by the parts of the security library.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zephsec.h"

namespace zephsec_internal {

using Bytes = std::vector<uint8_t>;

// Row of the per-application tables; false for an identifier not in APP_PARAMS.
bool AppRow(uint32_t app, uint32_t* row);
bool Sha256(const uint8_t* data, size_t size, uint8_t digest[32]);
// AES-128-CBC, fetched once for the process.
const EVP_CIPHER* Aes128Cbc();
std::string ToHex(const uint8_t* data, size_t size);
// Two characters per byte, at most `maxBytes` bytes; a trailing odd character is ignored.
Bytes FromHex(const std::string& hex, size_t maxBytes);
// The value of the first pair so named, or null.
const char* FindValue(const tag_zephsec_kv_pair_t* pairs, uint32_t count, const char* name);
// Hands out the pairs as a library array; 1 on memory shortage.
uint32_t MakePairs(const IVSEC_KV_VECTOR& pairs, tag_zephsec_kv_pair_t** out, uint32_t* count);
// Overwrites the bytes before the memory is given back.
void Wipe(std::string* text);

}  // namespace zephsec_internal
