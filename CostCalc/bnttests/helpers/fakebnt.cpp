// A scripted background task for the core's conversation tests. It takes the task's running lock,
// serves the application's pipe pair of its start command (argument 1) and acknowledges every
// message; after "ReqResult" it sends the results of $FAKEBNT_SCRIPT, one per line:
//   result <printer id> <result number> <last 0|1> <ip changed 0|1>
//   raw <message text as it is sent>
// the line "ignoreend" makes it acknowledge "end" and run on, "enddelay <ms>" makes it run on for
// that long after "end", and "refuse <type>" refuses every message of that type. $FAKEBNT_RECORD gets a line per
// message received ("msg <type> <priority> <is-reply> <id> <auth> <interface> <port> <location>
// <nic> <ms>"), per answer to a result ("answer <reply result> <ms>") and "end <ms>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CBntMessage.h"
#include "CBntMessageDictionary.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"
#include "CNamedPipeServer.h"
#include "CommonXmlPxd.h"

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Record(const std::string& line) {
  const char* path = std::getenv("FAKEBNT_RECORD");
  if (!path) return;
  std::ofstream(path, std::ios::app) << line << " " << NowMs() << "\n";
}

std::string Word(const std::string& text) { return text.empty() ? "-" : text; }

bool Send(CNamedPipeServer& server, const std::string& text) {
  CPipeData data(kBntMessageMaxBytes);
  unsigned written = 0;
  return data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
         server.Send(data, &written) && written > 0;
}

bool Receive(CNamedPipeServer& server, std::string* text) {
  CPipeData data(kBntMessageMaxBytes);
  if (!server.Receive(&data)) return false;
  text->assign(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CBntStartCommandValue start;
  if (argc < 2 || !CCommonBNTUtility::ParseBNTStartCommand(start, argv[1])) return 2;
  CNamedLock running;
  if (running.Lock(CCommonBNTUtility::RunningLockName().c_str(), 0) != CNamedLock::kLocked) return 3;
  CCommonXmlPxd* xml = nullptr;
  if (!CCommonBNTUtility::CreateXmlPxd(&xml) || !xml) return 4;

  std::vector<std::string> results;
  bool ignoreEnd = false;
  unsigned endDelayMs = 0;
  std::vector<int> refused;
  if (const char* script = std::getenv("FAKEBNT_SCRIPT")) {
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
      if (line == "ignoreend") {
        ignoreEnd = true;
      } else if (line.rfind("refuse ", 0) == 0) {
        refused.push_back(std::stoi(line.substr(7)));
      } else if (line.rfind("enddelay ", 0) == 0) {
        endDelayMs = static_cast<unsigned>(std::stoul(line.substr(9)));
      } else if (line.rfind("raw ", 0) == 0) {
        results.push_back(line.substr(4));
      } else if (line.rfind("result ", 0) == 0) {
        std::istringstream fields(line.substr(7));
        std::string id;
        int result = 0, last = 1, ip = 0;
        fields >> id >> result >> last >> ip;
        CBntMessage message(BNT_MESSAGE_TYPE_RETURN_RESULT, false);
        message.SetPrinterId(id);
        message.SetMessageResult(static_cast<BNT_MESSAGE_RESULT>(result));
        message.SetIsLastResult(last != 0);
        message.SetIsIpChanged(ip != 0);
        std::string text;
        if (!message.Serialize(&text, xml)) return 5;
        results.push_back(text);
      }
    }
  }

  CNamedPipeServer server(start.communame_cmaIn.c_str(), start.communame_cmaOut.c_str(), true, kBntMessageMaxBytes,
                          kBntMessageMaxBytes, nullptr, 600000, 600000, 1, 0);
  if (!server.Create()) return 6;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    if (!server.IsConnected() && !server.Listen()) return 7;
    std::string text;
    if (!Receive(server, &text)) {
      server.Disconnect();
      continue;
    }
    CBntMessage message;
    const bool read = message.DeserializeCommand(text, xml);
    // Priority and reply flag as sent: the message reads them only for some types.
    CBntCommandValue value;
    unsigned err = 0;
    xml->ParseBNTCommand(value, reinterpret_cast<const unsigned char*>(text.data()), text.size(), &err);
    std::ostringstream line;
    line << "msg " << (read ? message.GetMessageType() : -1) << " "
         << CBntMessageDictionary::ConvertToMessagePriority(value.messagePriority) << " " << value.isReply << " " << Word(message.GetPrinterId()) << " " << Word(message.GetAuthInfo()) << " "
         << Word(message.GetIfTypeString(message.GetIfType())) << " " << Word(message.GetAddress()) << " "
         << message.GetLocationId() << " " << message.GetNicIndex();
    Record(line.str());
    CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
    const bool refuse = std::find(refused.begin(), refused.end(), message.GetMessageType()) != refused.end();
    reply.SetReplyResult(read && !refuse ? BNT_MESSAGE_RETURN_OK : BNT_MESSAGE_RETURN_NGCMD);
    std::string answer;
    if (!reply.Serialize(&answer, xml) || !Send(server, answer)) continue;
    if (!read) continue;
    if (message.GetMessageType() == BNT_MESSAGE_TYPE_REQUEST_RESULT) {
      for (const std::string& result : results) {
        std::string received;
        CBntMessage answered;
        if (!Send(server, result) || !Receive(server, &received)) break;
        Record("answer " + std::to_string(answered.DeserializeReply(received, xml) ? answered.GetReplyResult() : -9));
      }
    }
    if (message.GetMessageType() == BNT_MESSAGE_TYPE_END) {
      Record("end");
      if (!ignoreEnd) break;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(endDelayMs));
  CCommonBNTUtility::DeleteXmlPxd(xml);
  return 0;
}
