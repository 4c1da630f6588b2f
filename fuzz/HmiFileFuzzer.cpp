// An HMI file is fetched from a printer and saved unchanged; the three readers take any bytes.
#include <cstddef>
#include <cstdint>

#include "MediaFuzzSupport.h"
#include "rizaMedia.h"

namespace {
// Runs both structure readers and then the quality lookup on one file. Each reader's output
// pointer starts null, so a pointer found set afterwards came from that call.
void Read(const std::string& path) {
  hmiData* basic = nullptr;
  // Success and a non-null pointer must go together: the trap fires on 0 with no data as well as
  // on an error that still hands some out.
  if ((ReadHmiFile(path.c_str(), &basic) == 0) != (basic != nullptr)) __builtin_trap();
  if (basic && ReleaseHmiData(basic) != 0) __builtin_trap();
  _tagHMI_DATA_EX* extended = nullptr;
  if ((ReadHmiFileEx(path.c_str(), &extended) == 0) != (extended != nullptr)) __builtin_trap();
  // Called without a null check, unlike the basic release above, so the release has to return 0
  // for a null pointer too after a failed read.
  if (ReleaseHmiDataEx(extended) != 0) __builtin_trap();
  uint32_t quality = 0;
  // The result is ignored, since the lookup may find no match; the two calls differ in how many
  // bits their three selectors have set.
  ReadDefaultPrintQuality(path.c_str(), 0x1, 0x1, 0x1, &quality);
  ReadDefaultPrintQuality(path.c_str(), 0xFFFF, 0x3, 0x7, &quality);
}
}  // namespace

// libFuzzer calls this once before the first input, so the parser is in place before any reader
// runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  media_fuzz::PlaceParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = media_fuzz::ScratchFile(data, size);
  if (!path.empty()) Read(path);
  std::string tokens = media_fuzz::FromTokens(
      data, size,
      {"<printcolormode type=\"", "</printcolormode>", "<borderlessprint type=\"", "</borderlessprint>",
       "<print_purpose type=\"", "</print_purpose>", "<printquality_rgb type=\"", "</printquality_rgb>", "\">",
       "<availableprintcolormode default=\"color\">color</availableprintcolormode>",
       "<availableborderlessprint>OFF</availableborderlessprint>",
       "<availableprint_purpose>photo</availableprint_purpose>",
       "<availableprintquality_rgb default=\"3\">3</availableprintquality_rgb>",
       "<availableresolution default=\"600\">600</availableresolution>", "<operationflag>1</operationflag>",
       "<bit>7</bit>", "<availablecartridge>K</availablecartridge>", "<availableduplexprint>A</availableduplexprint>",
       "<output_icc>x</output_icc>", "<format_version>1</format_version>", "<medium_category>3</medium_category>",
       "<availableinputbinid default=\"a\">a,b</availableinputbinid>", "<printarea>1,2,3,4</printarea>",
       "<unsupported_papersize>unconstrained</unsupported_papersize>",
       "<recommended_papersize_25mmmargin>A4</recommended_papersize_25mmmargin>", "color", "all", "OFF", "photo",
       "3"});
  // This overwrites the file of the raw pass, which is why that one is read first. Bytes 0x80 0x99
  // 0x88 pick fragments 0, 25 and 8 and give <printcolormode type="color"> inside the medium
  // element.
  path = media_fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(tokens.data()), tokens.size(), "<medium>",
                                 "</medium>");
  if (!path.empty()) Read(path);
  return 0;
}
