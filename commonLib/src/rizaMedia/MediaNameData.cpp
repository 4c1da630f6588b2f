/*
 * Links language codes, language bits and the text slots of a media name block. The language table
 * and kSlots share one index: a code or a bit is first turned into that index, which then selects
 * the slot. The block owns its texts, and they are released with std::free.
 */
#include "MediaNameData.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "PluginExport.h"

// Each bit is 1 shifted by the row's index: FR at index 2 has 0x4, ID at index 21 has 0x200000. A
// row that moves must move in kSlots too, or codes would reach another language's text.
ZARVET_EXPORT const hmnLanguage hmnLanguageTable[kHmnLanguageCount] = {
    {"JP", 0x1},     {"EN", 0x2},     {"FR", 0x4},      {"DE", 0x8},      {"IT", 0x10},     {"ES", 0x20},
    {"PT", 0x40},    {"NL", 0x80},    {"DA", 0x100},    {"NO", 0x200},    {"SV", 0x400},    {"FI", 0x800},
    {"PL", 0x1000},  {"CS", 0x2000},  {"RU", 0x4000},   {"TR", 0x8000},   {"AR", 0x10000},  {"SC", 0x20000},
    {"TC", 0x40000}, {"KO", 0x80000}, {"TH", 0x100000}, {"ID", 0x200000},
};

namespace {
// The slots in table order (the block's own order differs).
constexpr char* mediaNameData::*kSlots[kHmnLanguageCount] = {
    &mediaNameData::JP, &mediaNameData::EN, &mediaNameData::FR, &mediaNameData::DE, &mediaNameData::IT,
    &mediaNameData::ES, &mediaNameData::PT, &mediaNameData::NL, &mediaNameData::DA, &mediaNameData::NO,
    &mediaNameData::SV, &mediaNameData::FI, &mediaNameData::PL, &mediaNameData::CS, &mediaNameData::RU,
    &mediaNameData::TR, &mediaNameData::AR, &mediaNameData::SC, &mediaNameData::TC, &mediaNameData::KO,
    &mediaNameData::TH, &mediaNameData::ID,
};
}  // namespace

// Case is ignored, so "fr" and "FR" both give 2; null or an unknown code gives -1.
int LanguageIndex(const char* code) {
  if (!code) return -1;
  for (size_t i = 0; i < kHmnLanguageCount; ++i)
    if (strcasecmp(hmnLanguageTable[i].code, code) == 0) return static_cast<int>(i);
  return -1;
}

// 0 can stand for an unknown code because no row uses it as its bit.
uint32_t GetLanguageID(const char* code) {
  int index = LanguageIndex(code);
  return index < 0 ? 0 : hmnLanguageTable[index].bit;
}

// The block may lie at any offset of a packed record, so its slots are copied, never loaded.
char* MediaNameAt(const mediaNameData* names, size_t index) {
  if (!names || index >= kHmnLanguageCount) return nullptr;
  char* name;
  std::memcpy(&name, reinterpret_cast<const unsigned char*>(&(names->*kSlots[index])), sizeof name);
  return name;
}

// The block takes over the pointer itself, so the text must come from the malloc family and must
// not be the one the slot already holds, which is freed first. With a bad index nothing is stored
// and the caller keeps the text.
void ReplaceMediaNameAt(mediaNameData* names, size_t index, char* name) {
  if (!names || index >= kHmnLanguageCount) return;
  std::free(MediaNameAt(names, index));
  std::memcpy(reinterpret_cast<unsigned char*>(&(names->*kSlots[index])), &name, sizeof name);
}

// True means that the bit names a language, even when its text is null. The bit must match one row
// exactly, so a combination such as 0x3 gives false. The text still belongs to the record.
bool GetMediaName(const hmnData* record, uint32_t bit, char** out) {
  if (out) *out = nullptr;
  if (!record || !out) return false;
  for (size_t i = 0; i < kHmnLanguageCount; ++i) {
    if (hmnLanguageTable[i].bit == bit) {
      *out = MediaNameAt(&record->names, i);
      return true;
    }
  }
  return false;
}

// Storing null after each free lets the same block be released again or refilled.
void ReleaseMediaNameData(mediaNameData* names) {
  if (!names) return;
  for (size_t i = 0; i < kHmnLanguageCount; ++i) ReplaceMediaNameAt(names, i, nullptr);
}
