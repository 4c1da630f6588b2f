// The record cipher: parameters the printer announces, their hash, the key derivation from the
// printer's identity, and AES-128-CBC in both directions.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "zephsec.h"
#include "zephsec_internal.h"
#include "zephsec_tables.h"

using namespace zephsec_internal;

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

bool ParseHex32(const std::string& text, uint32_t* value) {
  uint32_t result = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    result = result << 4 | static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  *value = result;
  return true;
}

bool ParameterHash(uint32_t row, const char* jobDescription, const char* jobId, const char* cipherParams,
                   std::string* hash) {
  std::string input = std::string(jobDescription) + jobId + cipherParams + zephsec_tables::ADDITIONAL_CRYPT_PARAM[row];
  uint8_t digest[32];
  if (!Sha256(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest)) return false;
  *hash = ToHex(digest, sizeof digest);
  return true;
}

// After an "=" the rest is the key text as written; otherwise only the hexadecimal digits in
// lower case, so every spelling of one MAC address gives the same key.
std::string DeviceKeyText(const char* device) {
  if (const char* equals = std::strchr(device, '=')) return equals + 1;
  std::string text;
  for (const char* c = device; *c; ++c)
    if (std::isxdigit(static_cast<unsigned char>(*c))) text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
  return text;
}

uint32_t DeriveKey(const char* device, uint32_t keyRow, uint8_t key[16], const uint8_t** iv) {
  const std::string keyText = DeviceKeyText(device);
  uint8_t block[48];
  if (!Sha256(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), block)) return ZEPHSEC_CIPHER_FAILURE;
  const uint32_t* index = zephsec_tables::KEY_AND_IV_INDEX[keyRow];
  std::memcpy(block + 32, zephsec_tables::COMMON_KEY[index[0]], 16);
  uint8_t k2[32];
  const bool ok = Sha256(block, sizeof block, k2);
  if (ok) std::memcpy(key, k2 + 16, 16);
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(k2, sizeof k2);
  *iv = zephsec_tables::INITIALIZATION_VECTOR[index[1]];
  return ok ? ZEPHSEC_OK : ZEPHSEC_CIPHER_FAILURE;
}

// Runs the record cipher over the data; mode 0 copies.
uint32_t RunCipher(bool encrypt, uint32_t mode, uint32_t keyRow, const char* device, const uint8_t* data,
                   uint64_t size, Bytes* result) {
  if (mode != ZEPHSEC_CIPHER_NONE && mode != ZEPHSEC_CIPHER_AES128_CBC) return ZEPHSEC_UNKNOWN_PARAMETER;
  if (keyRow > 15) return ZEPHSEC_UNKNOWN_PARAMETER;
  if (mode == ZEPHSEC_CIPHER_NONE) {
    result->assign(data, data + size);
    return ZEPHSEC_OK;
  }
  if (size > INT32_MAX - 32) return ZEPHSEC_INVALID_ARGUMENT;
  uint8_t key[16];
  const uint8_t* iv = nullptr;
  uint32_t code = DeriveKey(device, keyRow, key, &iv);
  if (code != ZEPHSEC_OK) return code;
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  result->assign(size + 16, 0);
  int written = 0;
  int tail = 0;
  const bool ok = context && EVP_CipherInit_ex(context.get(), Aes128Cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
                  EVP_CipherUpdate(context.get(), result->data(), &written, data, static_cast<int>(size)) == 1 &&
                  EVP_CipherFinal_ex(context.get(), result->data() + written, &tail) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) {
    result->clear();
    return ZEPHSEC_CIPHER_FAILURE;
  }
  result->resize(static_cast<size_t>(written + tail));
  return ZEPHSEC_OK;
}

}  // namespace

uint32_t zephsecDecrypt(uint32_t app, const tag_zephsec_byte_stream_t* record, const char* device,
                        const tag_zephsec_kv_pair_t* hints, uint32_t count, char* buffer, uint64_t* size) {
  if (!record || !record->data || !record->size || !device || !hints || !size) return ZEPHSEC_INVALID_ARGUMENT;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const char* cipherParams = FindValue(hints, count, "vcn:kwdatakey7");
  const char* paramHash = FindValue(hints, count, "vcn:kwdatakey8");
  const char* jobId = FindValue(hints, count, "zeph:jobID");
  const char* jobDescription = FindValue(hints, count, "zeph:job_description");
  if (!cipherParams || !paramHash || !jobId || !jobDescription) return ZEPHSEC_MISSING_ELEMENT;
  const std::string params = cipherParams;
  uint32_t mode = 0;
  uint32_t keyRow = 0;
  if (params.size() < 16 || !ParseHex32(params.substr(0, 8), &mode) || !ParseHex32(params.substr(8, 8), &keyRow))
    return ZEPHSEC_MALFORMED;
  std::string hash;
  if (!ParameterHash(row, jobDescription, jobId, cipherParams, &hash)) return ZEPHSEC_CIPHER_FAILURE;
  if (hash != paramHash) return ZEPHSEC_MALFORMED;
  Bytes plain;
  const uint32_t code = RunCipher(false, mode, keyRow, device, record->data, record->size, &plain);
  if (code != ZEPHSEC_OK) return code;
  const uint64_t needed = plain.size() + 1;
  const bool fits = buffer && *size >= needed;
  if (fits) {
    if (!plain.empty()) std::memcpy(buffer, plain.data(), plain.size());
    buffer[plain.size()] = '\0';
  }
  if (!plain.empty()) OPENSSL_cleanse(plain.data(), plain.size());
  *size = needed;
  return fits ? ZEPHSEC_OK : ZEPHSEC_BUFFER_TOO_SMALL;
}

uint32_t zephsecEncrypt(uint32_t app, const tag_zephsec_byte_stream_t* block, const char* device,
                        const uint32_t* values, uint32_t count, tag_zephsec_byte_stream_t* out) {
  if (!block || (!block->data && block->size) || !device || !values || count < 2 || !out)
    return ZEPHSEC_INVALID_ARGUMENT;
  *out = {};
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  Bytes cipher;
  const uint32_t code = RunCipher(true, values[0], values[1], device, block->data, block->size, &cipher);
  if (code != ZEPHSEC_OK) return code;
  out->data = static_cast<uint8_t*>(std::malloc(cipher.empty() ? 1 : cipher.size()));
  if (!out->data) return ZEPHSEC_NO_MEMORY;
  if (!cipher.empty()) std::memcpy(out->data, cipher.data(), cipher.size());
  out->size = cipher.size();
  return ZEPHSEC_OK;
}

uint32_t zephsecGetEncryptionParam(uint32_t app, uint32_t selectionMode, uint32_t* values, uint32_t* count) {
  if (!values || !count) return ZEPHSEC_INVALID_ARGUMENT;
  const uint32_t* entry = nullptr;
  for (const auto& candidate : zephsec_tables::APP_PARAMS)
    if (candidate[0] == app) entry = candidate;
  if (!entry) return ZEPHSEC_UNKNOWN_PARAMETER;
  if (*count < 2) {
    *count = 2;
    return ZEPHSEC_BUFFER_TOO_SMALL;
  }
  uint32_t keyRow = 0;
  if (selectionMode == ZEPHSEC_PARAM_DEFAULT_ROW) {
    keyRow = entry[2];
  } else if (selectionMode == ZEPHSEC_PARAM_RANDOM_ROW) {
    uint8_t random = 0;
    if (RAND_bytes(&random, 1) != 1) return ZEPHSEC_CIPHER_FAILURE;
    keyRow = random & 0xF;
  } else {
    return ZEPHSEC_UNKNOWN_PARAMETER;
  }
  values[0] = entry[1];
  values[1] = keyRow;
  *count = 2;
  return ZEPHSEC_OK;
}

uint32_t zephsecCreateEncryptionParamKv(uint32_t app, const uint32_t* values, uint32_t valueCount,
                                        const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                                        tag_zephsec_kv_pair_t** out, uint32_t* outCount) {
  if (!values || valueCount < 2 || !pairs || !out || !outCount) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const char* jobDescription = FindValue(pairs, count, "zeph:job_description");
  const char* jobId = FindValue(pairs, count, "zeph:jobID");
  if (!jobDescription || !jobId) return ZEPHSEC_MISSING_ELEMENT;
  char cipherParams[17];
  std::snprintf(cipherParams, sizeof cipherParams, "%08x%08x", values[0], values[1]);
  std::string hash;
  if (!ParameterHash(row, jobDescription, jobId, cipherParams, &hash)) return ZEPHSEC_CIPHER_FAILURE;
  return MakePairs({{"vcn:kwdatakey7", cipherParams}, {"vcn:kwdatakey8", hash}}, out, outCount);
}
