// IEEE 1284 device ids as printers send them: the USB answer with its length prefix, then the
// parser and the record built for the search callback.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CDeviceID1284.h"
#include "CUsbPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string id = CUsbPrinter::DeviceIdFromAnswer(data, static_cast<int>(size > 4096 ? 4096 : size));
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string* input : {&id, &text}) {
    CDeviceID1284 parser;
    DeviceIdMap map = parser.ParseDeviceID(input->c_str());
    parser.FindCommandValue("ZEPH");
    parser.GetModelName();
    parser.GetSerialNo();
    _tagPDDeviceId* record = CDeviceID1284::CreatePDDeviceId(map);
    if (record && record->count != map.size()) __builtin_trap();
    CDeviceID1284::DeletePDDeviceId(&record);
  }
  return 0;
}
