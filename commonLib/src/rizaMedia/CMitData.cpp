/*
 * Reads and overwrites the bytes that follow a length item inside the block. Both public methods
 * let LocateBinaryItem turn the item's name into a start and a length bounded by the block, and
 * copy only after it has succeeded. Reading refuses data larger than the destination, while
 * writing cuts or zero-fills to the stored length.
 */
#include "CMitData.h"

#include <cstdlib>
#include <cstring>

#include "comlog.h"

bool CMitData::LocateBinaryItem(const char* name, uint64_t* start, uint32_t* length) const {
  if (!GetData()) {
    COMLOG('e', 0, "m_pData is NULL.");
    return false;
  }
  unsigned char* item = GetItemData(name);
  unsigned long itemSize = 0;
  if (!item || !GetItemSize(name, &itemSize)) {
    COMLOG('e', 0, "CDataGroup::GetItemById() failed. [%s]", name);
    return false;
  }
  INTEGER value{};
  if (!GetIntegerValue(name, value)) {
    COMLOG('e', 0, "CDataItem::GetIntegerValue() failed. [%s]", name);
    return false;
  }
  // The items are placed back to back, so the data follow the item's own bytes. Offsets, sizes
  // and lengths come from the printer: summed in 64 bits, then bounded by the block.
  const uint64_t dataStart = static_cast<uint64_t>(item - GetData()) + itemSize;
  const uint32_t dataLength = value.u32;
  // The first test keeps the subtraction from wrapping. In a block of 100 bytes, a 4-byte item at
  // offset 8 gives dataStart 12, so a length of 88 passes and 89 fails.
  if (dataStart > GetSize() || dataLength > GetSize() - dataStart) {
    COMLOG('e', 0, "size of data is invalid. offset[%u], dataSize[%u], m_size[%u]",
           static_cast<unsigned>(dataStart), dataLength, static_cast<unsigned>(GetSize()));
    return false;
  }
  *start = dataStart;
  *length = dataLength;
  return true;
}

bool CMitData::GetBinaryItemData(const char* name, unsigned char* destination, unsigned long capacity) const {
  if (!name || !destination || capacity == 0) {
    COMLOG('e', 0, "invalid parameter.");
    return false;
  }
  uint64_t start = 0;
  uint32_t length = 0;
  if (!GetData()) {
    COMLOG('e', 0, "m_pData is NULL.");
    return false;
  }
  // Bounds the copy below by the capacity. An item that cannot be read falls through to
  // LocateBinaryItem, which logs the reason.
  INTEGER value{};
  if (GetItemData(name) && GetIntegerValue(name, value) && value.u32 > capacity) {
    COMLOG('e', 0, "srcSize is larger than destSize. srcSize[%u], destSize[%u]", value.u32,
           static_cast<unsigned>(capacity));
    return false;
  }
  if (!LocateBinaryItem(name, &start, &length)) return false;
  // Zeroed over the whole capacity, so 3 data bytes for a capacity of 8 arrive followed by 5
  // zeros.
  unsigned char* buffer = static_cast<unsigned char*>(std::calloc(capacity, 1));
  if (!buffer) {
    COMLOG('e', 0, "calloc() failed.");
    return false;
  }
  if (length) std::memcpy(buffer, GetData() + start, length);
  std::memcpy(destination, buffer, capacity);
  std::free(buffer);
  return true;
}

bool CMitData::SetBinaryItemData(const char* name, const unsigned char* bytes, unsigned long length) {
  if (!name || !bytes || length == 0) {
    COMLOG('e', 0, "invalid parameter.");
    return false;
  }
  uint64_t start = 0;
  uint32_t stored = 0;
  if (!LocateBinaryItem(name, &start, &stored)) return false;
  // The block is ours; the base hands it out read-only.
  unsigned char* data = const_cast<unsigned char*>(GetData()) + start;
  // With 10 bytes stored, 4 given bytes are followed by 6 zeros, and of 12 given bytes the last 2
  // are dropped.
  const unsigned long copied = length < stored ? length : stored;
  std::memcpy(data, bytes, copied);
  std::memset(data + copied, 0, stored - copied);
  return true;
}
