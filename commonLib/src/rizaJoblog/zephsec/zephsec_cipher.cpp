// The record cipher: parameters the printer announces, their hash, the key derivation from the
// printer's identity, and AES-128-CBC in both directions.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "zephsec.h"
#include "zephsec_internal.h"
#include "zephsec_tables.h"

using namespace zephsec_internal;

namespace {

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

uint32_t DeriveKey(const std::string& keyText, uint32_t keyRow, uint8_t key[16], const uint8_t** iv) {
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

// Every record of one fetch carries the same hints and is read with one device key, so the
// parameter check and the key derivation (three SHA-256 runs) and the cipher set-up are done once
// and kept: they were most of a record's decryption. Keys are wiped when the plug-in goes.
class CipherCache {
 public:
  static CipherCache& Get() {
    static CipherCache cache;
    return cache;
  }
  ~CipherCache() {
    OPENSSL_cleanse(m_key, sizeof m_key);
    for (auto& entry : m_contexts) {
      EVP_CIPHER_CTX_free(entry.context);
      OPENSSL_cleanse(entry.key, sizeof entry.key);
    }
  }
  CipherCache(const CipherCache&) = delete;
  CipherCache& operator=(const CipherCache&) = delete;

  // The verdict on a fetch's cipher hints: ZEPHSEC_OK with the mode and key row they announce.
  uint32_t CheckParams(uint32_t row, const char* jobDescription, const char* jobId, const char* cipherParams,
                       const char* paramHash, uint32_t* mode, uint32_t* keyRow) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_paramsHeld && m_row == row && m_jobDescription == jobDescription && m_jobId == jobId &&
          m_cipherParams == cipherParams && m_paramHash == paramHash) {
        *mode = m_mode;
        *keyRow = m_keyRow;
        return ZEPHSEC_OK;
      }
    }
    try {
      const std::string params = cipherParams;
      if (params.size() < 16 || !ParseHex32(params.substr(0, 8), mode) || !ParseHex32(params.substr(8, 8), keyRow))
        return ZEPHSEC_MALFORMED;
      std::string hash;
      if (!ParameterHash(row, jobDescription, jobId, cipherParams, &hash)) return ZEPHSEC_CIPHER_FAILURE;
      if (hash != paramHash) return ZEPHSEC_MALFORMED;
    } catch (const std::bad_alloc&) {
      return ZEPHSEC_NO_MEMORY;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paramsHeld = false;  // until every part is in place
    try {
      m_row = row;
      m_jobDescription = jobDescription;
      m_jobId = jobId;
      m_cipherParams = cipherParams;
      m_paramHash = paramHash;
      m_mode = *mode;
      m_keyRow = *keyRow;
      m_paramsHeld = true;
    } catch (const std::bad_alloc&) {
      // Not kept: the next record is checked in full again.
    }
    return ZEPHSEC_OK;
  }

  // AES-128-CBC over `size` bytes into `out` (room for size + 16).
  uint32_t Run(bool encrypt, uint32_t keyRow, const char* device, const uint8_t* data, int size, uint8_t* out,
               int* written) {
    uint8_t key[16];
    const uint8_t* iv = nullptr;
    if (uint32_t code = Key(device, keyRow, key, &iv); code != ZEPHSEC_OK) return code;
    Entry entry = Take(key, encrypt);
    const bool keyed = entry.keyed;
    bool ok = entry.context != nullptr;
    if (ok) {
      // A context set up with this key keeps its key schedule; only the IV starts again.
      ok = keyed ? EVP_CipherInit_ex(entry.context, nullptr, nullptr, nullptr, iv, encrypt ? 1 : 0) == 1
                 : EVP_CipherInit_ex(entry.context, Aes128Cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1;
      entry.keyed = ok;
    }
    int head = 0, tail = 0;
    ok = ok && EVP_CipherUpdate(entry.context, out, &head, data, size) == 1 &&
         EVP_CipherFinal_ex(entry.context, out + head, &tail) == 1;
    std::memcpy(entry.key, key, sizeof key);
    OPENSSL_cleanse(key, sizeof key);
    Give(&entry);
    if (!ok) return ZEPHSEC_CIPHER_FAILURE;
    *written = head + tail;
    return ZEPHSEC_OK;
  }

 private:
  struct Entry {
    EVP_CIPHER_CTX* context = nullptr;
    uint8_t key[16] = {};
    bool encrypt = false;
    bool keyed = false;  // holds `key`'s schedule for `encrypt`
  };
  static constexpr size_t kKeptContexts = 8;

  CipherCache() { (void)Aes128Cbc(); }  // OpenSSL set up first, so it is taken down after this

  // Held by the device text as given: one spelling of it is all a fetch uses.
  uint32_t Key(const char* device, uint32_t keyRow, uint8_t key[16], const uint8_t** iv) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_keyHeld && m_keyKeyRow == keyRow && m_device == device) {
        std::memcpy(key, m_key, sizeof m_key);
        *iv = m_iv;
        return ZEPHSEC_OK;
      }
    }
    try {
      if (uint32_t code = DeriveKey(DeviceKeyText(device), keyRow, key, iv); code != ZEPHSEC_OK) return code;
    } catch (const std::bad_alloc&) {
      return ZEPHSEC_NO_MEMORY;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyHeld = false;  // until every part is in place
    try {
      m_device = device;
      m_keyKeyRow = keyRow;
      std::memcpy(m_key, key, sizeof m_key);
      m_iv = *iv;
      m_keyHeld = true;
    } catch (const std::bad_alloc&) {
      // Not kept: derived again for the next record.
    }
    return ZEPHSEC_OK;
  }

  // A context for this key if one is kept, else any kept one, else a new one (null: no memory).
  Entry Take(const uint8_t key[16], bool encrypt) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = m_contexts.size(); i-- > 0;) {
      Entry& kept = m_contexts[i];
      if (kept.keyed && kept.encrypt == encrypt && CRYPTO_memcmp(kept.key, key, sizeof kept.key) == 0) {
        Entry entry = kept;
        m_contexts.erase(m_contexts.begin() + static_cast<long>(i));
        return entry;
      }
    }
    Entry entry;
    if (!m_contexts.empty()) {
      entry = m_contexts.back();
      m_contexts.pop_back();
    } else {
      entry.context = EVP_CIPHER_CTX_new();
    }
    entry.keyed = false;
    entry.encrypt = encrypt;
    return entry;
  }

  void Give(Entry* entry) {
    if (!entry->context) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_contexts.size() < kKeptContexts) {
        try {
          m_contexts.push_back(*entry);
          return;
        } catch (const std::bad_alloc&) {
        }
      }
    }
    EVP_CIPHER_CTX_free(entry->context);
    OPENSSL_cleanse(entry->key, sizeof entry->key);
  }

  std::mutex m_mutex;
  bool m_paramsHeld = false;
  uint32_t m_row = 0, m_mode = 0, m_keyRow = 0;
  std::string m_jobDescription, m_jobId, m_cipherParams, m_paramHash;
  bool m_keyHeld = false;
  std::string m_device;
  uint32_t m_keyKeyRow = 0;
  uint8_t m_key[16] = {};
  const uint8_t* m_iv = nullptr;
  std::vector<Entry> m_contexts;
};

// ZEPHSEC_OK when the record cipher takes this mode, key row and data size; else why not.
uint32_t CipherAccepts(uint32_t mode, uint32_t keyRow, uint64_t size) {
  if (mode != ZEPHSEC_CIPHER_NONE && mode != ZEPHSEC_CIPHER_AES128_CBC) return ZEPHSEC_UNKNOWN_PARAMETER;
  if (keyRow > 15) return ZEPHSEC_UNKNOWN_PARAMETER;
  if (mode == ZEPHSEC_CIPHER_AES128_CBC && size > INT32_MAX - 32) return ZEPHSEC_INVALID_ARGUMENT;
  return ZEPHSEC_OK;
}

// Runs the record cipher over the data; mode 0 copies.
uint32_t RunCipher(bool encrypt, uint32_t mode, uint32_t keyRow, const char* device, const uint8_t* data,
                   uint64_t size, Bytes* result) {
  if (uint32_t code = CipherAccepts(mode, keyRow, size); code != ZEPHSEC_OK) return code;
  if (mode == ZEPHSEC_CIPHER_NONE) {
    result->assign(data, data + size);
    return ZEPHSEC_OK;
  }
  result->assign(size + 16, 0);
  int written = 0;
  const uint32_t code =
      CipherCache::Get().Run(encrypt, keyRow, device, data, static_cast<int>(size), result->data(), &written);
  if (code != ZEPHSEC_OK) {
    result->clear();
    return code;
  }
  result->resize(static_cast<size_t>(written));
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
  uint32_t mode = 0;
  uint32_t keyRow = 0;
  if (uint32_t code = CipherCache::Get().CheckParams(row, jobDescription, jobId, cipherParams, paramHash, &mode,
                                                     &keyRow);
      code != ZEPHSEC_OK)
    return code;
  // With room for the cipher's block as well, the plain text is made where the caller wants it.
  if (mode == ZEPHSEC_CIPHER_AES128_CBC && CipherAccepts(mode, keyRow, record->size) == ZEPHSEC_OK && buffer &&
      *size >= record->size + 17) {
    int written = 0;
    const uint32_t code = CipherCache::Get().Run(false, keyRow, device, record->data, static_cast<int>(record->size),
                                                 reinterpret_cast<uint8_t*>(buffer), &written);
    if (code != ZEPHSEC_OK) {
      OPENSSL_cleanse(buffer, record->size + 16);
      return code;
    }
    buffer[written] = '\0';
    *size = static_cast<uint64_t>(written) + 1;
    return ZEPHSEC_OK;
  }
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
