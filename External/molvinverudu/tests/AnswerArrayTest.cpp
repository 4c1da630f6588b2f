// The answer array handed out by the transport: answers keep their order and contents across its
// growth, and the array handed out is the one gathered.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../src/CAnswerArray.h"

namespace {

_tagCmdSpec Answer(size_t i) {
  _tagCmdSpec answer{};
  std::snprintf(answer.operation, sizeof answer.operation, "answer%zu", i);
  answer.appDataSize = static_cast<uint32_t>(i);
  return answer;
}

TEST(AnswerArray, AnswersKeepTheirOrderAcrossGrowthAndAreHandedOutAsGathered) {
  for (size_t count : {0u, 1u, 16u, 17u, 1000u}) {
    SCOPED_TRACE(count);
    CAnswerArray answers;
    for (size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(answers.Push(Answer(i)));
      EXPECT_EQ(answers.Back().appDataSize, i);  // the last one taken, as a callback sees it
    }
    EXPECT_EQ(answers.Size(), count);
    EXPECT_EQ(answers.Empty(), count == 0);
    _tagCmdSpec* out = answers.Release();
    EXPECT_EQ(out == nullptr, count == 0);
    EXPECT_TRUE(answers.Empty());
    for (size_t i = 0; i < count; ++i) {
      EXPECT_STREQ(out[i].operation, Answer(i).operation);
      EXPECT_EQ(out[i].appDataSize, i);
    }
    std::free(out);
  }
}

}  // namespace
