#include "HmiRelease.h"

#include <cstdlib>

namespace {

template <typename T, typename Inner>
bool ReleaseArray(T*& array, uint32_t& count, Inner inner) {
  if ((count != 0) != (array != nullptr)) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!inner(array[i])) return false;
  std::free(array);
  array = nullptr;
  count = 0;
  return true;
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
  return ReleaseArray(array, count, [](printPurpose& p) {
    printQuality* a = p.printQualities;
    uint32_t n = p.printQualityCount;
    bool ok = ReleasePrintQualities(a, n);
    p.printQualities = a;
    p.printQualityCount = n;
    return ok;
  });
}

bool ReleaseBorderlessPrints(borderlessPrint*& array, uint32_t& count) {
  return ReleaseArray(array, count, [](borderlessPrint& b) {
    printPurpose* a = b.printPurposes;
    uint32_t n = b.printPurposeCount;
    bool ok = ReleasePrintPurposes(a, n);
    b.printPurposes = a;
    b.printPurposeCount = n;
    return ok;
  });
}

bool ReleasePrintColorModes(printColorMode*& array, uint32_t& count) {
  return ReleaseArray(array, count, [](printColorMode& c) {
    borderlessPrint* a = c.borderlessPrints;
    uint32_t n = c.borderlessPrintCount;
    bool ok = ReleaseBorderlessPrints(a, n);
    c.borderlessPrints = a;
    c.borderlessPrintCount = n;
    return ok;
  });
}
