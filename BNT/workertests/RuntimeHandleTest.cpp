// The runtime's CBnt with the staged zarvetBnt: it starts the real program, finds it running,
// and the program serves its pipes until "end".
#include <gtest/gtest.h>

#include "BntTestSupport.h"
#include "CBnt.h"
#include "CCommonBNTUtility.h"

namespace zarvet::test::bnt {
namespace {

TEST(StagedTask, OpenStartsItSecondHandleFindsItAndEndStopsIt) {
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
  ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
  std::string arguments, program;
  ASSERT_TRUE(CCommonBNTUtility::CreateBNTCommand(&arguments, program));
  EXPECT_EQ(program, STAGED_BNT);
  CBntStartCommandValue start;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(start, arguments));

  CBnt first(5000);
  bool already = true;
  ASSERT_EQ(first.Open(&already), 0);
  EXPECT_FALSE(already);
  const int pid = first.GetProcessId();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Eventually([] { return CCommonBNTUtility::IsRunningBNT(); }));

  CBnt second;
  ASSERT_EQ(second.Open(&already), 0);
  EXPECT_TRUE(already);
  EXPECT_EQ(second.GetProcessId(), pid);

  // The staged fetch helper finds no printer at the address: the client receives the failure.
  Client app(start.communame_cmaIn, start.communame_cmaOut, 20000);
  ASSERT_TRUE(app.Open());
  ASSERT_EQ(app.Ask(Start(true)), "ok");
  ASSERT_EQ(app.Ask(Get("00:11:22:33:44:55")), "ok");
  ASSERT_EQ(app.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_END)), "ok");
  ASSERT_EQ(app.Ask(Of(BNT_MESSAGE_TYPE_REQUEST_RESULT)), "ok");
  CBntMessage result;
  ASSERT_TRUE(app.ReceiveResult(&result));
  EXPECT_EQ(result.GetMessageResult(), BNT_MESSAGE_RESULT_FAILURE);
  EXPECT_TRUE(result.IsLastResult());
  ASSERT_TRUE(app.Answer(BNT_MESSAGE_RETURN_OK));

  Client agent(start.communame_cmsIn, start.communame_cmsOut);
  ASSERT_TRUE(agent.Open());
  EXPECT_EQ(agent.Ask(Of(BNT_MESSAGE_TYPE_END)), "ok");
  EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); })) << "the task ends after end";
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT());
  first.Close();
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test::bnt
