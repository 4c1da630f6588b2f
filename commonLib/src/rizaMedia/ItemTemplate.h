// One item of a binary block layout, and the 64-bit storage integer items are read into.
#pragma once

#include <cstdint>
#include <string>

enum DataItemType : uint32_t { DATAITEM_INTEGER = 0, DATAITEM_STRING = 1 };
enum ElementSigned : uint32_t { ELEMENT_SIGNED = 0, ELEMENT_UNSIGNED = 1 };  // recorded, not used in arithmetic
enum ElementType : uint32_t { ELEMENT_CHAR = 0, ELEMENT_SHORT = 1, ELEMENT_LONG = 2, ELEMENT_LONGLONG = 3 };

struct tagItemTemplate {
  tagItemTemplate(std::string name, DataItemType itemType, uint64_t size, ElementSigned signedness,
                  ElementType elementType, uint64_t offset, std::string encoding)
      : name(std::move(name)), itemType(itemType), size(size), signedness(signedness), elementType(elementType),
        offset(offset), encoding(std::move(encoding)) {}

  std::string name;  // looked up ignoring case
  DataItemType itemType;
  uint64_t size;  // bytes the item occupies
  ElementSigned signedness;
  ElementType elementType;
  uint64_t offset;  // as the layout declares it; items are placed back to back regardless
  std::string encoding;
};

// An integer item fills or reads only the part of its element width; values are not sign-extended.
union INTEGER {
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
};
static_assert(sizeof(INTEGER) == 8);

// Bytes of one integer element of the type; 0 for a type outside the enum.
inline unsigned ElementWidth(ElementType type) {
  switch (type) {
    case ELEMENT_CHAR: return 1;
    case ELEMENT_SHORT: return 2;
    case ELEMENT_LONG: return 4;
    case ELEMENT_LONGLONG: return 8;
  }
  return 0;
}
