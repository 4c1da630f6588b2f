// The languages of media names and the block of 22 names per language, shared by the media-name
// and media-table readers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rizaMedia.h"

// The language's bit from hmnLanguageTable (code compared ignoring case); 0 for any other code.
uint32_t GetLanguageID(const char* code);
// True and *out = the name in that language's slot (possibly null) for one of the 22 bits; false
// with *out = null for any other value or a null record or out.
bool GetMediaName(const hmnData* record, uint32_t bit, char** out);
// Frees every name with free and nulls its slot; null is ignored.
void ReleaseMediaNameData(mediaNameData* names);
// The name of the language at `index` of hmnLanguageTable (null for none or an index out of
// range), and its replacement: the old name is freed, the block takes the new one.
char* MediaNameAt(const mediaNameData* names, size_t index);
void ReplaceMediaNameAt(mediaNameData* names, size_t index, char* name);
// Index of the code in hmnLanguageTable, ignoring case; -1 when it is not there.
int LanguageIndex(const char* code);
