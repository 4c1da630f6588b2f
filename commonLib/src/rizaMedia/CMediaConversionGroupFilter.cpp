/*
 * Fetches one value by name and parses it as a decimal number, logging each kind of failure with a
 * code of its own.
 */
#include "CMediaConversionGroupFilter.h"

#include "MediaResultCodes.h"
#include "admbase.h"
#include "comlog.h"

using namespace media;

int CMediaConversionGroupFilter::get(unsigned int* value) {
  constexpr const char* kName = "zeph:media_conversion_group";
  if (!value) {
    COMLOG('e', kParameterError, "invalid parameter.");
    return kParameterError;
  }
  const char* text = getValueOf(kName);
  if (!text) {
    COMLOG('e', kMissing, "[%s] is not found.", kName);
    return kMissing;
  }
  if (!*text) {
    COMLOG('e', kEmpty, "value of [%s] is empty.", kName);
    return kEmpty;
  }
  // A local keeps the caller's value unchanged when the parse fails.
  uint32_t number = 0;
  if (!admbase::string10_to_uint32(text, &number)) {
    COMLOG('e', kFailure, "admbase::string10_to_uint32() failed.");
    return kFailure;
  }
  *value = number;
  return kDone;
}
