// A stand-in of zarvetBnt for the agent's tests: it serves the agent's pipe pair named in its
// start command, answers every request "ok" and appends one line per request to $RECORD_OUT
// ("ReqSatrt", "get <printer id> <port type> <port>", "ReqEnd", "ScheduledExport <ids>", "end").
// It ends after "end". With RECORD_SILENT_AFTER=get it records the first printer request and then
// never answers again (a task that hangs in the middle of a request).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "BntMessage.h"
#include "CCommonBNTUtility.h"
#include "CNamedPipeServer.h"
#include "CommonXmlPxd.h"

namespace {

std::string Line(const CBntMessage& m) {
  switch (m.GetMessageType()) {
    case BNT_MESSAGE_TYPE_REQUEST_START: return "ReqSatrt";
    case BNT_MESSAGE_TYPE_GET: return "get " + m.GetPrinterId() + " " + m.GetIfTypeString(m.GetIfType()) + " " +
                                      m.GetAddress() + " auth=" + m.GetAuthInfo();
    case BNT_MESSAGE_TYPE_REQUEST_END: return "ReqEnd";
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT: return "ScheduledExport " + m.GetPrinterId();
    case BNT_MESSAGE_TYPE_END: return "end";
    default: return "other";
  }
}

bool Reply(CNamedPipeServer& server, CCommonXmlPxd* xml) {
  CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
  reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
  std::string text;
  CPipeData data(kBntMessageMaxBytes);
  unsigned written = 0;
  return reply.Serialize(&text, xml) &&
         data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
         server.Send(data, &written);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = std::getenv("RECORD_OUT");
  CBntStartCommandValue start;
  if (argc < 2 || !out || !CCommonBNTUtility::ParseBNTStartCommand(start, argv[1])) return 64;
  CCommonXmlPxd* created = nullptr;
  if (!CCommonBNTUtility::CreateXmlPxd(&created)) return 65;
  std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)> xml(created, &CCommonBNTUtility::DeleteXmlPxd);
  CNamedPipeServer server(start.communame_cmsIn.c_str(), start.communame_cmsOut.c_str(), true, kBntMessageMaxBytes,
                          kBntMessageMaxBytes, nullptr, 5000, 5000, 1, 0);
  if (!server.Create()) return 66;
  for (;;) {
    if (!server.Listen()) return 67;
    CPipeData data(kBntMessageMaxBytes);
    while (server.Receive(&data)) {
      const std::string text(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
      CBntMessage message;
      if (!message.DeserializeCommand(text, xml.get())) return 68;
      {
        std::ofstream record(out, std::ios::app);
        record << Line(message) << "\n";
      }
      const char* silent = std::getenv("RECORD_SILENT_AFTER");
      if (silent && std::string(silent) == "get" && message.GetMessageType() == BNT_MESSAGE_TYPE_GET)
        for (;;) pause();
      if (!Reply(server, xml.get())) return 69;
      if (message.GetMessageType() == BNT_MESSAGE_TYPE_END) return 0;
    }
    server.Disconnect();
  }
}
