// A pipe session of the background task handles whatever a client of the user writes. The first
// byte picks the session's status; with its high bit set the rest is the received text as it is,
// otherwise the second byte picks a message type that is written properly around the rest as its
// printer id (so the accepted paths are reached too).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "BntMessage.h"
#include "CBntCommThread.h"
#include "CNamedPipeServer.h"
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
  if (size == 0) return 0;
  CNamedPipeServer server("in", "out", true, 2048, 2048, nullptr, 0, 0, 1, 0);
  CMessageQueue queue;
  CJobLogGetResultManager results;
  std::atomic<bool> end{false};
  tagEXIT_EVENT_t exitEvent{nullptr};
  CBntCommThread session(&server, &results, &queue, &exitEvent, &end);
  const int steps = data[0] % 4;
  for (int s = 1; s <= steps; ++s) session.ChangeStatus(static_cast<CBntCommThread::STATUS>(s));
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!(data[0] & 0x80) && !text.empty()) {
    CBntMessage message(static_cast<BNT_MESSAGE_TYPE>(static_cast<uint8_t>(text[0]) % 8), text.size() % 2 == 0);
    message.SetPrinterId(text.substr(1));
    message.SetIfTypeString("ipv4");
    message.SetEventName("fuzz");
    message.SetMessagePriority(text.size() % 3 == 0 ? BNT_MESSAGE_PRIORITY_HIGH : BNT_MESSAGE_PRIORITY_NORMAL);
    std::string written;
    if (message.Serialize(&written, g_xml)) text = written;
  }
  // Twice: a message that is accepted once may be refused the second time.
  session.ParseMessageCommand(text, g_xml);
  session.ParseMessageCommand(text, g_xml);
  return 0;
}
