/*
 * Turns the printer's default-mode text into a number, ignoring letter case. A missing or empty
 * text counts as not reported; an unknown one leaves *mode untouched.
 */
#include "CJoblogDisclosureFilter.h"

#include <strings.h>

#include "JoblogReaderCodes.h"
#include "pipico.h"

int CJoblogDisclosureFilter::get(uint32_t* mode) {
  if (!mode) return pipico::RIZA_FAILURE;
  const char* text = getValueOf("zeph:joblog_default_mode", kJoblogFormatAttr, kJoblogFormat);
  if (!text || !*text) {
    *mode = 2;
  } else if (strcasecmp(text, "on") == 0) {
    *mode = 0;
  } else if (strcasecmp(text, "off") == 0) {
    *mode = 1;
  } else {
    return pipico::RIZA_NO_RESPONSE;
  }
  return pipico::RIZA_OK;
}
