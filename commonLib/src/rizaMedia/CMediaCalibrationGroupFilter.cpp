/*
 * Looks up one value by name, tells absent from empty text, and parses the rest as a decimal
 * number.
 */
#include "CMediaCalibrationGroupFilter.h"

#include "MediaResultCodes.h"
#include "admbase.h"
#include "comlog.h"

using namespace media;

int CMediaCalibrationGroupFilter::get(unsigned int* value) {
  constexpr const char* kName = "zeph:calibration_group";
  if (!value) return kFailure;
  const char* text = getValueOf(kName);
  if (!text) {
    COMLOG('d', 0, "%s = %s", kName, "not found");
    return kMissing;
  }
  if (!*text) return kEmpty;
  COMLOG('d', 0, "%s = %s", kName, text);
  // Parsed into a local, so a failure leaves the caller's value alone.
  uint32_t number = 0;
  if (!admbase::string10_to_uint32(text, &number)) return kFailure;
  *value = number;
  return kDone;
}
