#include "CMediaMitFormatVersionFilter.h"

#include <cstring>

#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

int CMediaMitFormatVersionFilter::get(char* buffer, unsigned int* length) {
  constexpr const char* kName = "zeph:mit_format_version";
  if (!buffer || !length) return kParameterError;
  const char* text = getValueOf(kName);
  if (!text) {
    COMLOG('d', 0, "%s = %s", kName, "not found");
    return kMissing;
  }
  if (!*text) return kEmpty;
  const size_t size = std::strlen(text);
  if (size < *length) {
    std::memcpy(buffer, text, size + 1);
    COMLOG('d', 0, "%s = %s", kName, text);
    return kDone;
  }
  // A printer's text that long cannot be asked for again; the length stays what fits 32 bits.
  *length = size < UINT32_MAX ? static_cast<unsigned int>(size + 1) : UINT32_MAX;
  return kBufferTooSmall;
}
