// Texts from printers and printer lists cut into the core's fixed fields: whatever the bytes and
// the field size, the field ends within its size, holds a prefix of the text, and a valid UTF-8
// text stays valid UTF-8 (no character is split).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FixedText.h"

namespace {

bool ValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t fieldSize = data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<char> field(fieldSize + 1, 'X');  // one guard byte past the field
  CopyToField(field.data(), fieldSize, text);
  if (field[fieldSize] != 'X') std::abort();
  if (fieldSize == 0) return 0;
  const std::string kept = FieldText(field.data(), fieldSize);
  if (kept.size() >= fieldSize) std::abort();
  if (text.compare(0, kept.size(), kept) != 0 && text.find('\0') == std::string::npos) std::abort();
  if (text.find('\0') == std::string::npos && ValidUtf8(text) && !ValidUtf8(kept)) std::abort();
  return 0;
}
