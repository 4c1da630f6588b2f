// Checks of the media-quality parameter data and the MiniPOP type text reader.
#pragma once

#include <cstdint>

#include "rizaMedia.h"

// Fills info from a type text; info->prefix is a new copy (array new) on success, null otherwise.
uint32_t ConvertPrefixToMiniPopInfo(const char* text, miniPOPInfo* info);
bool VerifyMediaQualityParamFilesData(const unsigned char* data, unsigned length);
bool VerifyMediaQualityParamData(const unsigned char* block, unsigned bytesLeft, unsigned* blockLength);
bool VerifyMediaQualityParamDataSize(const unsigned char* block, unsigned blockLength);
// The entry's length in the block (header plus padded data), 0 when it does not fit.
unsigned GetOneFileInfomation(const unsigned char* entry, unsigned bytesLeft, bool* holdsHMN);
unsigned GetPaddingSize(unsigned n);
unsigned SearchFile(const char* path);
