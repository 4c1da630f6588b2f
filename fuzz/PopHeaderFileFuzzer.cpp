// A POP header file is a printer's answer saved as it came; any bytes may be in it.
#include <cstddef>
#include <cstdint>

#include "MediaFuzzSupport.h"
#include "ZephNamespace.h"
#include "rizaMedia.h"

namespace {
void Read(const std::string& path) {
  popHeader* header = nullptr;
  uint32_t result = ReadPopHeaderFile(path.c_str(), &header);
  // Results 10 and 11 also come with a header, which must then be released as after 0; any other
  // result must leave the pointer null.
  if ((result == 0 || result == 10 || result == 11) != (header != nullptr)) __builtin_trap();
  if (header && ReleasePopHeaderData(header) != 0) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  media_fuzz::PlaceParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The head binds the zeph prefix to its namespace. The fragments use the prefix without
  // declaring it, so they depend on this frame.
  static const std::string head = std::string("<zeph:response xmlns:zeph=\"") + kZephCommonNamespaceUri +
                                  "\"><zeph:param_set><zeph:papertype_info_list>";
  static const std::string tail = "</zeph:papertype_info_list></zeph:param_set></zeph:response>";
  std::string path = media_fuzz::ScratchFile(data, size);
  if (!path.empty()) Read(path);
  // The vocabulary also holds the param_set tags, so an input can nest that element or close the
  // frame's early and spoil the document.
  std::string tokens = media_fuzz::FromTokens(
      data, size,
      {"<zeph:papertype_info id=\"", "\">", "</zeph:papertype_info>", "<zeph:visible>", "</zeph:visible>",
       "<zeph:checksum>", "</zeph:checksum>", "ON", "off", "<zeph:db_format_ver>", "</zeph:db_format_ver>",
       "<zeph:product_id>", "</zeph:product_id>", "<zeph:max_medium_num>", "</zeph:max_medium_num>",
       "<zeph:pop-db-time>", "</zeph:pop-db-time>", "<zeph:param_set>", "</zeph:param_set>", "ffff", "-1", "\"/>"});
  // Bytes 0x80 7 0x81 0x82, with 7 as the plain character, give an empty papertype_info element
  // with id 7 inside the list.
  path = media_fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size(), head, tail);
  if (!path.empty()) Read(path);
  return 0;
}
