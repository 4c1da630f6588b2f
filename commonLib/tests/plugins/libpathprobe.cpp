// Test plug-in linking its own copy of the protocol library: reports where getLibPath looks from
// inside a plug-in and sends one command through its own transport binding.
#include <cstring>

#include "CVeruduMng.h"
#include "PluginExport.h"
#include "admbase.h"
#include "zeph_rules.h"

ZARVET_EXPORT bool ProbeLibPath(const char* name, char* dst, unsigned size) {
  return admbase::getLibPath(name, dst, size);
}

// The transport code of one GetStatus sent through this plug-in's CVeruduMng.
ZARVET_EXPORT uint32_t ProbeSend() {
  CVeruduMng mng;
  _tagConnectInfo info{};
  _tagCmdSpec spec{};
  std::strcpy(spec.service, "print");
  std::strcpy(spec.operation, "GetStatus");
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  uint32_t code = mng.SendCommand(&info, nullptr, nullptr, 0, 0, &spec, nullptr, 0, &responses, &count, nullptr, 0);
  if (code == 0) CVeruduMng::FreeCommandResponse(responses, count);
  return code;
}

ZARVET_EXPORT int ProbeOrderIndex(const char* name) { return findOrderIndex(name); }
