// The built-in tables of the login and record protocol (values in zephsec_tables.cpp, the one
// place every party takes them from). Read-only; never logged.
#pragma once

#include <cstdint>

namespace zephsec_tables {

extern const char CHALLENGE_REQUEST_VALUE[];  // 32 hexadecimal characters
extern const char CHECK_WORD_LAST[];          // 10 ASCII characters each
extern const char CHECK_WORD_OTHER[];
extern const uint32_t JOBLOG_APP_ID;
extern const uint32_t SKIP_FIRST_MIX_APP_IDS[2];

extern const uint32_t APP_PARAMS[16][3];
extern const uint8_t MIXING_TABLE[16][10];
extern const uint8_t SHUFFLE_TABLE[16][32];
extern const uint8_t SALT_TABLE[32][32];
extern const char* const ADDITIONAL_FIXED_STRINGS[16];
extern const char* const ADDITIONAL_CRYPT_PARAM[16];
extern const uint32_t KEY_AND_IV_INDEX[16][2];
extern const uint8_t COMMON_KEY[8][16];
extern const uint8_t INITIALIZATION_VECTOR[8][16];

}  // namespace zephsec_tables
