// A background-task conversation over a real pipe pair between two processes: the client's
// requests arrive whole and typed, each is answered, and the per-printer result reaches the client.
#include <sys/wait.h>

#include <string>
#include <thread>

#include "BntMessage.h"
#include "CNamedPipeServer.h"
#include "ChildProcess.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

class BntConversation : public StagedXmlTest {
 protected:
  static std::string PipePath(const std::string& name) {
    std::string path;
    EXPECT_TRUE(CCommonUtility::CreatePipeName(name, &path));
    return path;
  }
  // The next command from the client, answered "ok" when `answer` says so. A pipe is a byte stream:
  // two writes in a row may arrive as one read, so each side reads before it writes again.
  CBntMessage ReceiveCommand(CNamedPipeServer& server, bool answer) {
    CPipeData data(kBntMessageMaxBytes);
    CBntMessage command;
    EXPECT_TRUE(server.Receive(&data));
    std::string text(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
    EXPECT_TRUE(command.DeserializeCommand(text, &xml_)) << text;
    if (answer) {
      CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
      reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
      Send(server, reply);
    }
    return command;
  }
  void Send(CNamedPipeServer& server, const CBntMessage& message) {
    std::string text;
    ASSERT_TRUE(message.Serialize(&text, &xml_));
    CPipeData data(kBntMessageMaxBytes);
    ASSERT_TRUE(data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())));
    unsigned written = 0;
    ASSERT_TRUE(server.Send(data, &written));
    EXPECT_EQ(written, text.size());
  }
};

TEST_F(BntConversation, RequestsAreAnsweredAndTheResultReachesTheClient) {
  const std::string in = PipePath("msgTestIn"), out = PipePath("msgTestOut");
  CNamedPipeServer server(in.c_str(), out.c_str(), true, kBntMessageMaxBytes, kBntMessageMaxBytes, nullptr, 600000,
                          600000, 1, 0);
  ASSERT_TRUE(server.Create());
  Child client(TEST_HELPERS_DIR "/bntclient", {ZARVET_STAGE_CONTENTS, XMLPXD_COUNTING_PLUGIN, out, in});
  ASSERT_TRUE(server.Listen());

  CBntMessage start = ReceiveCommand(server, true);
  EXPECT_EQ(start.GetMessageType(), BNT_MESSAGE_TYPE_REQUEST_START);
  EXPECT_TRUE(start.GetIsReply());
  EXPECT_EQ(start.GetEventName(), "session-1");
  EXPECT_EQ(start.GetProcessId(), std::to_string(client.Pid()));

  CBntMessage get = ReceiveCommand(server, true);
  EXPECT_EQ(get.GetMessageType(), BNT_MESSAGE_TYPE_GET);
  EXPECT_EQ(get.GetPrinterId(), "SN-0042");
  EXPECT_EQ(get.GetAddress(), "192.0.2.5");
  EXPECT_EQ(get.GetIfType(), BNT_PRINTER_INTERFACE_IPV4);
  EXPECT_EQ(get.GetLocationId(), 7u);

  CBntMessage end = ReceiveCommand(server, false);
  EXPECT_EQ(end.GetMessageType(), BNT_MESSAGE_TYPE_REQUEST_END);
  EXPECT_FALSE(end.GetIsReply());

  CBntMessage result(BNT_MESSAGE_TYPE_RETURN_RESULT, false);
  result.SetPrinterId(get.GetPrinterId());
  result.SetMessageResult(BNT_MESSAGE_RESULT_SUCCESS_NEW);
  result.SetIsLastResult(true);
  result.SetIsIpChanged(false);
  Send(server, result);
  CPipeData answer(kBntMessageMaxBytes);
  ASSERT_TRUE(server.Receive(&answer));
  CBntMessage reply;
  ASSERT_TRUE(reply.DeserializeReply(
      std::string(reinterpret_cast<const char*>(answer.GetData()), answer.GetNumberOfEffectiveBytes()), &xml_));
  EXPECT_EQ(reply.GetReplyResult(), BNT_MESSAGE_RETURN_OK);

  int status = client.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step at which the client failed";
}

}  // namespace
}  // namespace zarvet::test
