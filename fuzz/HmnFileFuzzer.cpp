// A media-name file is fetched from a printer and saved unchanged; any bytes may be in it.
#include <cstddef>
#include <cstdint>

#include "MediaFuzzSupport.h"
#include "rizaMedia.h"

namespace {
void Read(const std::string& path) {
  hmnData* names = nullptr;
  // The trap fires when exactly one of the two holds, a return of 0 or a pointer set.
  if ((ReadHmnFile(path.c_str(), &names) == 0) != (names != nullptr)) __builtin_trap();
  if (names && ReleaseHmnData(names) != 0) __builtin_trap();
  hmnData2* names2 = nullptr;
  if ((ReadHmnFile2(path.c_str(), &names2) == 0) != (names2 != nullptr)) __builtin_trap();
  // The count is tested before the release because the record may not be read after it; the short
  // circuit keeps that order.
  if (names2 && (names2->entryCount > kHmnData2Capacity || ReleaseHmnData2(names2) != 0)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  media_fuzz::PlaceParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = media_fuzz::ScratchFile(data, size);
  if (!path.empty()) Read(path);
  std::string tokens = media_fuzz::FromTokens(
      data, size,
      {"<medianame_item language=\"", "<medianame_item_short language=\"", "\">", "</medianame_item>",
       "</medianame_item_short>", "<medianame_item>", "<format_version>", "</format_version>", "EN", "jp", "XX",
       "ABCDEFGHI", "\"/>"});
  // The head already holds one complete EN item, so the readers meet an entry whatever the tokens
  // are, and a further EN item from the input becomes a duplicate. Bytes 0x80 0x89 0x82 x 0x83 add
  // a jp item with the text x.
  path = media_fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size(),
                                 "<medianame><medianame_item language=\"EN\">x</medianame_item>", "</medianame>");
  if (!path.empty()) Read(path);
  return 0;
}
