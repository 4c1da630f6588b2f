// Pipe messages come from other processes of the user; a malformed one must be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BntMessage.h"
#include "CommonXmlPxd.h"

namespace {
CCommonXmlPxd* g_xml = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_xml = new CCommonXmlPxd();
  if (!g_xml->InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CBntMessage command, reply, result;
  command.DeserializeCommand(text, g_xml);
  reply.DeserializeReply(text, g_xml);
  result.DeserializeResult(text, g_xml);
  return 0;
}
