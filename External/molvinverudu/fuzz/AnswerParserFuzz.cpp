// Feeds arbitrary bytes to the answer side of the transport: the frame reader and the XML parser,
// in pieces split at the first byte, as they arrive from a network peer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZephWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % (size + 1);
  zephwire::CFrameReader reader;
  reader.Feed(data + 1, split > 0 ? split - 1 : 0);
  for (int round = 0; round < 2; ++round) {
    for (;;) {
      auto status = reader.Next();
      if (status != zephwire::CFrameReader::kFrame) break;
      std::vector<_tagCmdSpec> specs;
      if (zephwire::Parse(reader.Xml().data(), reader.Xml().size(), zephwire::kAnswerRoot, nullptr, &specs))
        for (auto& s : specs) {
          // What the transport charges a frame against its memory cap.
          if (zephwire::StoredSize(s) < sizeof s) __builtin_trap();
          zephwire::FreeSpecContents(&s);
        }
    }
    if (round == 0 && split < size) reader.Feed(data + (split ? split : 1), size - (split ? split : 1));
  }
  // The same bytes as a bare document, with and without items.
  std::vector<_tagCmdSpec> specs;
  if (zephwire::Parse(reinterpret_cast<const char*>(data), size, zephwire::kAnswerRoot, nullptr, &specs))
    for (auto& s : specs) zephwire::FreeSpecContents(&s);
  if (zephwire::Parse(reinterpret_cast<const char*>(data), size, "script", "response", &specs))
    for (auto& s : specs) zephwire::FreeSpecContents(&s);
  return 0;
}
