/*
 * Joins the data of the responses in two passes: the first adds up the sizes, the second copies
 * into one block of that total.
 */
#include "CMediaApplicationDataFilter.h"

#include <cstdlib>
#include <cstring>

#include "MediaResultCodes.h"

using namespace media;

int CMediaApplicationDataFilter::get(unsigned char** data, unsigned long* length) {
  if (!data || !length) return kFailure;
  const uint32_t count = getResponseCount();
  if (count == 0) return kUnreadable;
  // Summed in 64 bits: each response declares its own 32-bit length.
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (getResponse(i)->appData) total += getResponse(i)->appDataSize;
  if (total == 0) return kMissing;
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (!block) return kFailure;
  uint64_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const _tagCmdSpec* r = getResponse(i);
    // Skips what added nothing to the total, so the copies fill the block exactly: sizes 100, 0
    // and 28 give 128 bytes, written at offsets 0 and 100.
    if (!r->appData || r->appDataSize == 0) continue;
    std::memcpy(block + at, r->appData, r->appDataSize);
    at += r->appDataSize;
  }
  *data = block;
  *length = total;
  return kDone;
}
