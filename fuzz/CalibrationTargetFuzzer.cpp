// A calibration-target result and the item layouts laid over printer data: the lengths inside
// come from the printer and must never lead past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CCalibrationTarget.h"
#include "CDataDomain.h"

namespace {

// Touches every byte a pointer and length claim, so the sanitizer sees a read past the block.
unsigned Sum(const unsigned char* bytes, unsigned long size) {
  unsigned sum = 0;
  for (unsigned long i = 0; bytes && i < size; ++i) sum += bytes[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCalibrationTarget target;
  if (target.Read(data, size)) {
    unsigned long targetSize = 0, inkSize = 0;
    const unsigned char* t = target.GetTargetData(&targetSize);
    const unsigned char* ink = target.GetInkSpectrumData(&inkSize);
    if (!t || !ink || 8 + targetSize + inkSize > size) __builtin_trap();
    volatile unsigned sink = Sum(t, targetSize) + Sum(ink, inkSize);
    (void)sink;
  }
  // The first bytes describe a layout (type, element and size per item) for the rest.
  if (size < 2) return 0;
  const size_t items = data[0] % 8 + 1;
  if (size < 1 + 2 * items) return 0;
  std::vector<tagItemTemplate> templates;
  for (size_t i = 0; i < items; ++i) {
    const uint8_t kind = data[1 + 2 * i], length = data[2 + 2 * i];
    templates.emplace_back("i" + std::to_string(i), kind & 1 ? DATAITEM_STRING : DATAITEM_INTEGER, length,
                           ELEMENT_UNSIGNED, static_cast<ElementType>((kind >> 1) % 4), 0,
                           kind & 8 ? "utf-16" : "");
  }
  const uint8_t* block = data + 1 + 2 * items;
  const size_t blockSize = size - 1 - 2 * items;
  CDataDomain domain;
  if (!domain.Read(block, blockSize, templates)) return 0;
  CDataDomain copy(domain);
  if (copy != domain) __builtin_trap();
  for (size_t i = 0; i < items; ++i) {
    const std::string name = "I" + std::to_string(i);
    INTEGER value{};
    copy.GetIntegerValue(name.c_str(), value);
    copy.SetIntegerValue(name.c_str(), value);
    std::string text;
    copy.GetStringValue(name.c_str(), text);
    unsigned long needed = 0;
    copy.SetStringValue(name.c_str(), "text", &needed);
    unsigned char out[256];
    copy.GetBinaryValue(name.c_str(), out, sizeof out);
    unsigned long itemSize = 0;
    if (copy.GetItemSize(name.c_str(), &itemSize)) {
      volatile unsigned sink = Sum(copy.GetItemData(name.c_str()), itemSize);
      (void)sink;
    }
  }
  return 0;
}
