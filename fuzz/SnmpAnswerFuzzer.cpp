// A datagram any host may send to the network search's socket, read as the answer to one request.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "SnmpSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static void* session = OpenSnmpSession("127.0.0.1", 9, "public", 1000);
  if (!session) __builtin_trap();
  tagSearchPrinterInfo info{};
  if (ParseSnmpAnswer(session, data, size, 1, &info)) {
    // Whatever the peer sent, each text ends inside its field.
    if (!std::memchr(info.deviceId, 0, sizeof info.deviceId) || !std::memchr(info.modelName, 0, sizeof info.modelName) ||
        !std::memchr(info.serialNumber, 0, sizeof info.serialNumber))
      __builtin_trap();
  }
  return 0;
}
