// The media-quality data is the printer's answer, and the MiniPOP type text sits in an archive
// the printer sends: both checks take any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MediaQualityParam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  VerifyMediaQualityParamFilesData(data, static_cast<unsigned>(size));
  const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 160));
  miniPOPInfo info{};
  const uint32_t result = ConvertPrefixToMiniPopInfo(text.c_str(), &info);
  if ((result == 0) != (info.prefix != nullptr)) __builtin_trap();
  delete[] info.prefix;
  return 0;
}
