/*
 * Frees a four-level tree of colour modes, borderless prints, print purposes and print qualities
 * from the leaves up. Each public release gives its array to ReleaseArray with a step for one
 * entry; on the upper three levels that step is ReleaseNested, which calls the release one level
 * down. A false from a lower level passes up through all of them, and no array above the failure
 * is freed.
 */
#include "HmiRelease.h"

#include <cstdlib>
#include <cstring>

namespace {

// The inner step runs over the entries before the array goes, because they hold the pointers to
// the level below. Success leaves null and 0, so a repeated call finds an empty array and
// succeeds.
template <typename T, typename Inner>
bool ReleaseArray(T*& array, uint32_t& count, Inner inner) {
  // Null with 0 passes as an empty array; 3 with null is refused before an entry is touched.
  if ((count != 0) != (array != nullptr)) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!inner(array[i])) return false;
  std::free(array);
  array = nullptr;
  count = 0;
  return true;
}

// Releases the nested array of one entry through the next level's release. The records are
// packed, so the array and count are copied out and back as bytes, never loaded in place.
template <typename Entry, typename Next, Next* Entry::*Array, uint32_t Entry::*Count,
          bool (*Release)(Next*&, uint32_t&)>
bool ReleaseNested(Entry& entry) {
  unsigned char* arrayBytes = reinterpret_cast<unsigned char*>(&(entry.*Array));
  unsigned char* countBytes = reinterpret_cast<unsigned char*>(&(entry.*Count));
  Next* array;
  uint32_t count;
  std::memcpy(&array, arrayBytes, sizeof array);
  std::memcpy(&count, countBytes, sizeof count);
  bool ok = Release(array, count);
  // Written back even after a failure, so entries already released hold null and 0 and a second
  // walk does not free them again.
  std::memcpy(arrayBytes, &array, sizeof array);
  std::memcpy(countBytes, &count, sizeof count);
  return ok;
}

}  // namespace

bool ReleasePrintQualities(printQuality*& array, uint32_t& count) {
  return ReleaseArray(array, count, [](printQuality& q) {
    std::free(q.outputIcc);
    q.outputIcc = nullptr;
    return true;
  });
}

bool ReleasePrintPurposes(printPurpose*& array, uint32_t& count) {
  return ReleaseArray(array, count,
                      ReleaseNested<printPurpose, printQuality, &printPurpose::printQualities,
                                    &printPurpose::printQualityCount, ReleasePrintQualities>);
}

bool ReleaseBorderlessPrints(borderlessPrint*& array, uint32_t& count) {
  return ReleaseArray(array, count,
                      ReleaseNested<borderlessPrint, printPurpose, &borderlessPrint::printPurposes,
                                    &borderlessPrint::printPurposeCount, ReleasePrintPurposes>);
}

// Top of the walk: for one mode with one borderless entry, one purpose and two qualities, both
// outputIcc blocks go first, then the quality, purpose, borderless and mode arrays.
bool ReleasePrintColorModes(printColorMode*& array, uint32_t& count) {
  return ReleaseArray(array, count,
                      ReleaseNested<printColorMode, borderlessPrint, &printColorMode::borderlessPrints,
                                    &printColorMode::borderlessPrintCount, ReleaseBorderlessPrints>);
}
