// The printer login: challenge request, challenge, login code and its check.
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "zephsec.h"
#include "zephsec_internal.h"
#include "zephsec_tables.h"

using namespace zephsec_internal;

namespace {

constexpr const char* kChallengeRequestName = "vcn:kwdatakey3";
constexpr const char* kChallengeName = "vcn:kwdatakey4";
constexpr const char* kUserName = "vcn:kwdatakey1";
constexpr const char* kCodeName = "vcn:kwdatakey2";
constexpr const char* kJobDescriptionName = "zeph:job_description";
constexpr const char* kAdmin = "ADMIN";

// An empty text passes, so callers test for that themselves.
bool IsLowerHex(const char* text) {
  for (const char* c = text; *c; ++c)
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
  return true;
}

// One mixing pass. The intermediate block holds password-derived bytes and is wiped.
uint32_t makeAuthCode(const std::string& input, const char* challenge, const char* const* texts, size_t textCount,
                      uint32_t row, std::string* result) {
  // Byte 0 of the recipe is the salt position, byte 1 the number of steps, and the bytes from 2 on
  // choose a shuffle for each step.
  const uint8_t* recipe = zephsec_tables::MIXING_TABLE[row];
  const size_t saltPosition = recipe[0];
  const int steps = std::clamp<int>(recipe[1], 1, 8);
  // Both uses in createAuthCode pass 64 hexadecimal digits, so the block starts with 32 bytes. The
  // shuffled bytes, at most 32, then fit when copied back over it.
  Bytes block = FromHex(input, 64);
  Bytes shuffled;
  uint32_t code = ZEPHSEC_OK;
  for (int step = 0; step < steps && code == ZEPHSEC_OK; ++step) {
    const uint8_t* shuffle = zephsec_tables::SHUFFLE_TABLE[recipe[2 + step] & 0xF];
    shuffled.clear();
    for (int i = 0; i < 32; ++i)
      if (shuffle[i] < block.size()) shuffled.push_back(block[shuffle[i]]);
    std::copy(shuffled.begin(), shuffled.end(), block.begin());
    // Challenge and texts enter only in the first step; later steps rework the 32-byte digest. The
    // challenge goes in as decoded bytes, at most 64, the texts as they are, without separator or
    // NUL, so their order is part of the result.
    if (step == 0) {
      if (challenge) {
        Bytes decoded = FromHex(challenge, 64);
        block.insert(block.end(), decoded.begin(), decoded.end());
      }
      for (size_t t = 0; t < textCount; ++t)
        if (texts[t]) block.insert(block.end(), texts[t], texts[t] + std::strlen(texts[t]));
    }
    // Checked after the texts were added, because the position may lie in them. From the second
    // step on the block has 32 bytes, so the position must then be below 32. The break still
    // reaches the wiping below.
    if (saltPosition >= block.size()) {
      code = ZEPHSEC_INTERNAL;
      break;
    }
    // The low five bits of the chosen byte select one of 32 salts: 0x47 gives row 7.
    const uint8_t* salt = zephsec_tables::SALT_TABLE[block[saltPosition] & 31];
    block.insert(block.end(), salt, salt + 32);
    uint8_t digest[32];
    if (!Sha256(block.data(), block.size(), digest)) code = ZEPHSEC_CIPHER_FAILURE;
    // Wiped before the assignment, which shortens the block to 32 bytes and would leave the longer
    // contents behind in its storage.
    OPENSSL_cleanse(block.data(), block.size());
    block.assign(digest, digest + 32);
    OPENSSL_cleanse(digest, sizeof digest);
  }
  // `result` is written on success only; on failure it keeps what the caller had in it.
  if (code == ZEPHSEC_OK) *result = ToHex(block.data(), block.size());
  OPENSSL_cleanse(block.data(), block.size());
  if (!shuffled.empty()) OPENSSL_cleanse(shuffled.data(), shuffled.size());
  return code;
}

}  // namespace

// The password is hashed, mixed once with recipe row 0 and nothing added, then mixed again with
// the application's own row, the challenge and the texts. Login and verification both come through
// here, so any change to the steps must reach both ends at once. `code` is left untouched on
// failure.
uint32_t createAuthCode(uint32_t app, const char* password, const char* challenge, const char* jobDescription,
                        const char* user, char code[65]) {
  if (!password || !challenge || !jobDescription || !user || !code) return ZEPHSEC_INVALID_ARGUMENT;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  uint8_t digest[32];
  if (!Sha256(reinterpret_cast<const uint8_t*>(password), std::strlen(password), digest))
    return ZEPHSEC_CIPHER_FAILURE;
  std::string d = ToHex(digest, sizeof digest);
  OPENSSL_cleanse(digest, sizeof digest);

  std::string p;
  uint32_t result = ZEPHSEC_OK;
  const bool skipFirstMix = std::find(std::begin(zephsec_tables::SKIP_FIRST_MIX_APP_IDS),
                                      std::end(zephsec_tables::SKIP_FIRST_MIX_APP_IDS),
                                      app) != std::end(zephsec_tables::SKIP_FIRST_MIX_APP_IDS);
  // Applications on the skip list go straight from the password's digest to the second pass.
  if (!skipFirstMix) result = makeAuthCode(d, nullptr, nullptr, 0, 0, &p);
  std::string mixed;
  if (result == ZEPHSEC_OK) {
    // The order is fixed string, job description, user; another order gives another code.
    const char* texts[] = {zephsec_tables::ADDITIONAL_FIXED_STRINGS[row], jobDescription, user};
    result = makeAuthCode(skipFirstMix ? d : p, challenge, texts, 3, row, &mixed);
  }
  // Copies the 64 digits and the closing NUL.
  if (result == ZEPHSEC_OK) std::memcpy(code, mixed.c_str(), 65);
  Wipe(&d);
  Wipe(&p);
  Wipe(&mixed);
  return result;
}

uint32_t zephsecGetChallengeDataRequest(uint32_t app, tag_zephsec_kv_pair_t** out, uint32_t* count) {
  if (!out || !count) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *count = 0;
  // The row is not used here; the lookup only turns away unknown applications.
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  return MakePairs({{kChallengeRequestName, zephsec_tables::CHALLENGE_REQUEST_VALUE}}, out, count);
}

// Answers a printer's challenge: takes challenge and job description from its pairs, computes the
// login code for the fixed user and hands out user and code as new pairs. The outputs stay null
// and zero on every failure after the argument check.
uint32_t zephsecGenerateAuthData(uint32_t app, const char* password, const tag_zephsec_kv_pair_t* pairs,
                                 uint32_t count, tag_zephsec_kv_pair_t** out, uint32_t* outCount) {
  if (!password || !pairs || !out || !outCount) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const char* challenge = FindValue(pairs, count, kChallengeName);
  const char* jobDescription = FindValue(pairs, count, kJobDescriptionName);
  // An empty value counts as missing, which also covers the empty text that IsLowerHex would let
  // through.
  if (!challenge || !*challenge || !jobDescription || !*jobDescription) return ZEPHSEC_MISSING_ELEMENT;
  // FromHex would silently drop an odd digit and read a wrong character as 0, giving a code for a
  // different challenge, so such text is refused first.
  if (std::strlen(challenge) % 2 != 0 || !IsLowerHex(challenge)) return ZEPHSEC_MALFORMED;
  char code[65];
  uint32_t result = createAuthCode(app, password, challenge, jobDescription, kAdmin, code);
  if (result == ZEPHSEC_OK) result = MakePairs({{kUserName, kAdmin}, {kCodeName, code}}, out, outCount);
  // Done on failure too, since the buffer belongs to this function alone.
  OPENSSL_cleanse(code, sizeof code);
  return result;
}

uint32_t zephsecCreateChallengeData(uint32_t app, const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                                    tag_zephsec_kv_pair_t** out, uint32_t* outCount, char* text,
                                    uint32_t* size) {
  if (!pairs || !out || !outCount || (text && !size)) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  const char* request = FindValue(pairs, count, kChallengeRequestName);
  // The request must carry the exact value that zephsecGetChallengeDataRequest sends; a different
  // value is treated like a missing one.
  if (!request || std::strcmp(request, zephsec_tables::CHALLENGE_REQUEST_VALUE) != 0)
    return ZEPHSEC_MISSING_ELEMENT;
  // Settled before any random bytes are drawn: a size of 64 is refused and 65 reported, as the NUL
  // needs room too. No pairs are made in that case.
  if (text && *size <= 64) {
    *size = 65;
    return ZEPHSEC_BUFFER_TOO_SMALL;
  }
  uint8_t random[32];
  if (RAND_bytes(random, sizeof random) != 1) return ZEPHSEC_CIPHER_FAILURE;
  const std::string challenge = ToHex(random, sizeof random);
  const uint32_t result = MakePairs(
      {{"zeph:response", "NG"}, {"zeph:response_detail", ""}, {kChallengeName, challenge}}, out, outCount);
  // The separate text is filled only once the pairs exist, so the caller gets the challenge in
  // both places or in neither.
  if (result == ZEPHSEC_OK && text) {
    std::memcpy(text, challenge.c_str(), 65);
    *size = 65;
  }
  return result;
}

// Mode 1 checks the login, mode 0 makes no check and answers with a match, and other modes are
// refused. The verdict is both returned and turned into response pairs that the caller frees.
uint32_t zephsecVerifyAuthData(uint32_t app, const tag_zephsec_kv_pair_t* pairs, uint32_t count,
                               uint32_t mode, const char* password, const char* challenge,
                               const char* expectedJobDescription, int64_t issueTime,
                               tag_zephsec_kv_pair_t** out, uint32_t* outCount) {
  if (!out || !outCount) return ZEPHSEC_INVALID_ARGUMENT;
  *out = nullptr;
  *outCount = 0;
  uint32_t row = 0;
  if (!AppRow(app, &row)) return ZEPHSEC_UNKNOWN_PARAMETER;
  uint32_t verdict = ZEPHSEC_AUTH_MATCH;
  if (mode == 1) {
    if (!pairs || !challenge || !*challenge) return ZEPHSEC_INVALID_ARGUMENT;
    const char* user = FindValue(pairs, count, kUserName);
    const char* code = FindValue(pairs, count, kCodeName);
    const char* jobDescription = FindValue(pairs, count, kJobDescriptionName);
    // For an issue time of 1000, a clock at 1020 still passes, 1021 is too old and 999 puts the
    // issue in the future.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The first failing check decides the verdict, so a missing password is reported even when the
    // pairs lack elements as well. The code is computed only after all the cheaper checks.
    if (!password || !*password) {
      verdict = ZEPHSEC_AUTH_NO_PASSWORD;
    } else if (!user || !code || !jobDescription) {
      verdict = ZEPHSEC_AUTH_MISSING;
    } else if (expectedJobDescription && std::strcmp(expectedJobDescription, jobDescription) != 0) {
      verdict = ZEPHSEC_AUTH_WRONG_JOB;
    } else if (issueTime != 0 && issueTime > now) {
      verdict = ZEPHSEC_AUTH_IN_FUTURE;
    } else if (issueTime != 0 && now - issueTime > 20) {
      verdict = ZEPHSEC_AUTH_TOO_OLD;
    } else {
      char expected[65];
      // The user comes from the received pairs and is mixed into the code, so a changed user name
      // gives a mismatch. `expected` is read only if this call succeeded, and the length test
      // ensures that 64 bytes can be compared. CRYPTO_memcmp takes the same time wherever the
      // first difference lies.
      const uint32_t result = createAuthCode(app, password, challenge, jobDescription, user, expected);
      // A code that cannot be recomputed is no login.
      verdict = result == ZEPHSEC_OK && std::strlen(code) == 64 && CRYPTO_memcmp(expected, code, 64) == 0
                    ? ZEPHSEC_AUTH_MATCH
                    : ZEPHSEC_AUTH_MISMATCH;
      OPENSSL_cleanse(expected, sizeof expected);
    }
  } else if (mode != 0) {
    return ZEPHSEC_INVALID_ARGUMENT;
  }
  // The pairs name only a missing password separately; every other failure shares one text, while
  // the exact verdict goes to the caller alone.
  const char* detail = verdict == ZEPHSEC_AUTH_MATCH        ? ""
                       : verdict == ZEPHSEC_AUTH_NO_PASSWORD ? "AuthenticationSettingRequired"
                                                             : "AuthenticationError";
  const uint32_t result = MakePairs(
      {{"zeph:response", verdict == ZEPHSEC_AUTH_MATCH ? "OK" : "NG"}, {"zeph:response_detail", detail}}, out,
      outCount);
  // Verdicts start at 4096 and error codes end at 9, so one return value can carry either. If the
  // pairs cannot be made, the error replaces the verdict, even a match.
  return result == ZEPHSEC_OK ? verdict : result;
}
