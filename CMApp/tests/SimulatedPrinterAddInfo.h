// The registration record of a simulated printer (the simulator's model and serial, reached over
// IPv4 at `address`), as the printer management window hands it to the core.
#pragma once

#include <cstring>

#include "zarvetCoreIF.h"

namespace zarvet::test {

inline tagPRINTER_ADD_INFO_t SimulatedPrinterAddInfo(const char* id, const char* name, const char* address) {
  tagPRINTER_ADD_INFO_t info{};
  std::strcpy(info.printerId, id);
  std::strcpy(info.name, name);
  std::strcpy(info.language, "EN");
  std::strcpy(info.serialNumber, "SIM0000001");
  std::strcpy(info.modelName, "ZX-2400");
  std::strcpy(info.connectionIF, "ipv4");
  std::strcpy(info.portName, address);
  std::strcpy(info.supportCommand, "joblog;media");
  info.regist = 1;
  return info;
}

}  // namespace zarvet::test
