// The client side of a background-task conversation in a second process:
//   bntclient <staged Contents folder> <parser plug-in> <fifo it reads> <fifo it writes>
// Sends "ReqSatrt" (asking for a reply) and "get", expecting "ok" to each, then "ReqEnd", reads one
// "RetResult" and answers it "ok". Exit code 0 when the result is "success_new" for the printer,
// the last one, with no address change; another code names the failed step.
#include <string>

#include "BntMessage.h"
#include "CNamedPipeClient.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"

namespace {

bool SendMessage(CNamedPipeClient& client, const CBntMessage& message, CCommonXmlPxd& xml) {
  std::string text;
  if (!message.Serialize(&text, &xml)) return false;
  CPipeData data(kBntMessageMaxBytes);
  unsigned written = 0;
  return data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
         client.Send(data, &written) && written == text.size();
}

bool ReceiveText(CNamedPipeClient& client, std::string* text) {
  CPipeData data(kBntMessageMaxBytes);
  if (!client.Receive(&data)) return false;
  text->assign(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
  return true;
}

bool RepliedOk(CNamedPipeClient& client, CCommonXmlPxd& xml) {
  std::string text;
  CBntMessage reply;
  return ReceiveText(client, &text) && reply.DeserializeReply(text, &xml) &&
         reply.GetReplyResult() == BNT_MESSAGE_RETURN_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 64;
  SetMainExecutablePathForTesting(std::string(argv[1]) + "/MacOS/zarvet");
  CCommonXmlPxd xml;
  if (!xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", argv[2], false)) return 2;
  CNamedPipeClient client(argv[3], argv[4], true, 10, kBntMessageMaxBytes, kBntMessageMaxBytes, nullptr, 5000, 5000);
  if (!client.Open()) return 3;

  CBntMessage start(BNT_MESSAGE_TYPE_REQUEST_START, true);
  start.SetEventName("session-1");
  if (!SendMessage(client, start, xml) || !RepliedOk(client, xml)) return 4;

  CBntMessage get(BNT_MESSAGE_TYPE_GET, false);
  get.SetPrinterId("SN-0042");
  get.SetIfTypeString("ipv4");
  get.SetPrinterPort("192.0.2.5");
  get.SetLocationId(7);
  if (!SendMessage(client, get, xml) || !RepliedOk(client, xml)) return 5;

  CBntMessage end(BNT_MESSAGE_TYPE_REQUEST_END, false);
  end.SetEventName("session-1");
  if (!SendMessage(client, end, xml)) return 6;

  std::string text;
  CBntMessage result;
  if (!ReceiveText(client, &text) || !result.DeserializeResult(text, &xml)) return 7;
  if (result.GetMessageResult() != BNT_MESSAGE_RESULT_SUCCESS_NEW) return 8;
  if (result.GetPrinterId() != "SN-0042" || !result.IsLastResult() || result.IsIpChanged()) return 9;
  CBntMessage ok(BNT_MESSAGE_TYPE_REPLY, false);
  ok.SetReplyResult(BNT_MESSAGE_RETURN_OK);
  return SendMessage(client, ok, xml) ? 0 : 10;
}
