// A stand-in network-search plug-in: a search would report one printer that speaks the protocol,
// so a test sees whether a search ran at all.
#pragma once

#include <cstring>

#include "PluginExport.h"
#include "QrvidsdInterface.h"

namespace standin {

inline int handleWord;
inline void* Create() { return &handleWord; }
inline void Delete(void*) {}
inline int32_t Opt(void*, uint32_t, uint32_t) { return 0; }
inline int32_t Refuse(void*, const char*) { return QRVNSCH_E_TOO_LONG; }
inline int32_t Search(void*, const char*, QrvidsdSearchCallback callback, void* context) {
  tagSearchPrinterInfo info{};
  std::strcpy(info.address, "127.0.0.2");
  std::strcpy(info.modelName, "STAND-IN");
  std::strcpy(info.deviceId, "CMD:ZEPH;MDL:STAND-IN;");
  callback(context, &info);
  return 1;
}
inline void Cancel(void*) {}
inline int32_t Enum(void*, tagSearchPrinterInfo*, uint32_t*) { return -3; }
inline int32_t Query(void* self, const char* uuid, void** out) {
  *out = self;
  return std::strcmp(uuid, STANDIN_INTERFACE) == 0 ? 0 : -2;
}
inline uint32_t Ref(void*) { return 1; }

inline QrvidsdInterface table = {nullptr, Query,  Ref,    Ref,    Create, Delete,
                                 Opt,     STANDIN_COMMUNITY, Search, Search, Cancel, Enum};
inline QrvidsdInterface* instance = &table;

}  // namespace standin

ZARVET_EXPORT void* QrvidsdFactory(const char*, const char*) { return &standin::instance; }
