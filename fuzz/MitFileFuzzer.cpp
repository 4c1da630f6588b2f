// An MIT map and an MIT file both come from a printer: one input is split in two at its first
// NUL byte (map before, block after), and the map is also framed so that its items are laid out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "MediaFuzzSupport.h"
#include "rizaMedia.h"

namespace {

// Uses a file name of its own because the block and the map from ScratchFile must exist at the
// same time.
std::string BlockFile(const uint8_t* data, size_t size) {
  static const std::string path = "fuzz-mit-" + std::to_string(getpid()) + ".bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

void ReadAndWrite(const std::string& map, const std::string& block) {
  // Both words have all bits set, so no item is masked out on input. The write gets a fresh mask
  // because the read receives this one through a writable pointer.
  unsigned long long mask[2] = {~0ull, ~0ull};
  mitData* record = nullptr;
  uint32_t rc = ReadMitFile(block.c_str(), map.c_str(), &record, mask);
  if ((rc == 0) != (record != nullptr)) __builtin_trap();
  if (!record) return;
  unsigned long long writeMask[2] = {~0ull, ~0ull};
  // Writes the record back to the path it was read from. The result is not checked, so a refused
  // write is no failure.
  WriteMitFile(block.c_str(), map.c_str(), record, writeMask);
  if (ReleaseMitData(record) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  media_fuzz::PlaceParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // For the bytes a, b, 0, c the map is ab and the block is c: mapSize is 2 and blockSize is 4 - 2
  // - 1 = 1. Without a NUL the whole input is map and the block is empty.
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t mapSize = split ? static_cast<size_t>(split - data) : size;
  const uint8_t* block = split ? split + 1 : data + size;
  size_t blockSize = size - mapSize - (split ? 1 : 0);
  std::string blockPath = BlockFile(block, blockSize);
  if (blockPath.empty()) return 0;
  std::string map = media_fuzz::ScratchFile(data, mapSize);
  if (!map.empty()) ReadAndWrite(map, blockPath);
  // Many fragments close the previous attribute's quote and leave their own open, so they chain:
  // 0x80 0x8F 0x81 0x89 gives <param id="MIT_MEDIA_LENGTH" type="integer"/>.
  std::string tokens = media_fuzz::FromTokens(
      data, mapSize,
      {"<param id=\"", "\" type=\"integer", "\" type=\"string", "\" element_signed=\"unsigned",
       "\" element_type=\"long", "\" element_type=\"char", "\" size=\"", "\" offset=\"", "\" encoding=\"UTF-8",
       "\"/>", "MIT_MECHA_DEF_LF", "MIT_ENGINE_FEEDADJ_ALL", "MIT_MEDIA_GUID_GUID", "MIT_MEDIA_THICKNESS",
       "MIT_MECHA_DEF_LF_MIDDLE_ROLL", "MIT_MEDIA_LENGTH", "4294967295", "0"});
  map = media_fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size(), "<mit>", "</mit>");
  // The block file is not written again, so this pass starts from whatever the first one left
  // there.
  if (!map.empty()) ReadAndWrite(map, blockPath);
  return 0;
}
