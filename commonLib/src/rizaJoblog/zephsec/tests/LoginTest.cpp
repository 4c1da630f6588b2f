/*
 * Exercises both ends of the login exchange in the zephsec library. One end asks for a challenge
 * and answers it with a user and a code; the other creates the challenge and later judges the
 * code. The code depends on password, challenge, job description and user, and a fixed vector pins
 * its value. Return values below 4096 in these tests are the result of the call itself, while
 * those from 4096 up are verdicts on a login.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "ZephsecTestSupport.h"

namespace {

const uint32_t kApp = zephsecJoblogAppId();

std::string Code(const char* password, const char* challenge, const char* jobDescription, const char* user) {
  char code[65] = {};
  EXPECT_EQ(createAuthCode(kApp, password, challenge, jobDescription, user, code), 0u);
  return code;
}

// A fixed value catches a change that both ends share. A round trip alone would still pass, but
// logins to existing printers would fail.
TEST(LoginCode, MatchesTheIndependentlyComputedVector) {
  EXPECT_EQ(Code("secret", vectors::kChallenge, "JD-1", "ADMIN"), vectors::kAuthCode);
}

TEST(LoginCode, EveryInputChangesTheCode) {
  // Each call changes one input and leaves the others as in the vector. "secreT" and "ADMIn"
  // differ in case only, so neither password nor user may be folded to one case.
  const std::string other = "1123456789abcdef00112233445566778899aabbccddeefffedcba9876543210";
  for (const std::string& code : {Code("secreT", vectors::kChallenge, "JD-1", "ADMIN"),
                                  Code("secret", other.c_str(), "JD-1", "ADMIN"),
                                  Code("secret", vectors::kChallenge, "JD-2", "ADMIN"),
                                  Code("secret", vectors::kChallenge, "JD-1", "ADMIn")})
    EXPECT_NE(code, vectors::kAuthCode);
}

TEST(LoginCode, UnknownApplicationIsRefused) {
  // Left unset because a refused call is judged by its result alone; the buffer is not read.
  char code[65];
  EXPECT_EQ(createAuthCode(0x1234, "secret", vectors::kChallenge, "JD-1", "ADMIN", code), 5u);
}

TEST(GenerateAuthData, AnswersUserThenCode) {
  KvArray answer(IVSEC_KV_VECTOR{{"zeph:response", "NG"}, {"vcn:kwdatakey4", vectors::kChallenge}, {"zeph:job_description", "JD-1"}});
  KvArray login;
  ASSERT_EQ(zephsecGenerateAuthData(kApp, "secret", answer.get(), answer.count(), login.out(), login.outCount()), 0u);
  // The comparison covers the order as well: the user comes first, the code second.
  const IVSEC_KV_VECTOR expected = {{"vcn:kwdatakey1", "ADMIN"}, {"vcn:kwdatakey2", vectors::kAuthCode}};
  EXPECT_EQ(login.pairs(), expected);
}

// A challenge that is present but malformed gives 7; one that is empty or absent gives 3, as does
// a missing job description. "zz" has an even length, so it fails for its characters and not for
// its length.
TEST(GenerateAuthData, RefusesBadChallengeAnswers) {
  const std::string upper = "0123456789ABCDEF00112233445566778899aabbccddeefffedcba9876543210";
  const std::string odd = std::string(vectors::kChallenge).substr(1);
  struct Case {
    const char* what;
    IVSEC_KV_VECTOR pairs;
    uint32_t code;
  } cases[] = {
      {"upper-case challenge", {{"vcn:kwdatakey4", upper}, {"zeph:job_description", "JD-1"}}, 7},
      {"odd-length challenge", {{"vcn:kwdatakey4", odd}, {"zeph:job_description", "JD-1"}}, 7},
      {"non-hex challenge", {{"vcn:kwdatakey4", "zz"}, {"zeph:job_description", "JD-1"}}, 7},
      {"empty challenge", {{"vcn:kwdatakey4", ""}, {"zeph:job_description", "JD-1"}}, 3},
      {"no challenge", {{"zeph:job_description", "JD-1"}}, 3},
      {"no job description", {{"vcn:kwdatakey4", vectors::kChallenge}}, 3},
  };
  for (const auto& c : cases) {
    KvArray answer(c.pairs);
    KvArray login;
    EXPECT_EQ(zephsecGenerateAuthData(kApp, "secret", answer.get(), answer.count(), login.out(), login.outCount()),
              c.code)
        << c.what;
    // Nothing may be handed out on failure, so a caller cannot send an incomplete login by
    // mistake.
    EXPECT_EQ(login.count(), 0u) << c.what;
  }
  KvArray login;
  EXPECT_EQ(zephsecGenerateAuthData(kApp, nullptr, nullptr, 0, login.out(), login.outCount()), 6u);
}

TEST(Challenge, RequestAndAnswerRoundTrip) {
  KvArray request;
  ASSERT_EQ(zephsecGetChallengeDataRequest(kApp, request.out(), request.outCount()), 0u);
  ASSERT_EQ(request.count(), 1u);
  EXPECT_EQ(request.pairs()[0].first, "vcn:kwdatakey3");
  EXPECT_EQ(request.pairs()[0].second.size(), 32u);

  KvArray answer;
  char text[65];
  // The size goes in as the room in the buffer: 64 hex digits and the NUL.
  uint32_t size = sizeof text;
  ASSERT_EQ(zephsecCreateChallengeData(kApp, request.get(), request.count(), answer.out(), answer.outCount(), text, &size), 0u);
  EXPECT_EQ(answer.value("zeph:response"), "NG");
  EXPECT_EQ(answer.value("zeph:response_detail"), "");
  EXPECT_EQ(answer.value("vcn:kwdatakey4"), text);
  EXPECT_EQ(std::string(text).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(std::string(text).size(), 64u);

  // The same request must bring a new challenge each time. If challenges repeated, an old login
  // code would be valid again. The size variable is reused as the first call left it.
  KvArray again;
  char second[65];
  ASSERT_EQ(zephsecCreateChallengeData(kApp, request.get(), request.count(), again.out(), again.outCount(), second, &size), 0u);
  EXPECT_STRNE(text, second);
}

TEST(Challenge, WrongRequestValueOrSmallBufferIsRefused) {
  // The name is right and the length of 32 is too, so the refusal shows that the value itself is
  // compared.
  KvArray wrong(IVSEC_KV_VECTOR{{"vcn:kwdatakey3", "00000000000000000000000000000000"}});
  KvArray answer;
  EXPECT_EQ(zephsecCreateChallengeData(kApp, wrong.get(), wrong.count(), answer.out(), answer.outCount(), nullptr, nullptr), 3u);
  KvArray request;
  ASSERT_EQ(zephsecGetChallengeDataRequest(kApp, request.out(), request.outCount()), 0u);
  // One byte short: the 64 digits would fit, but not the NUL. The call reports 2 and puts the
  // needed 65 into size.
  char text[64];
  uint32_t size = sizeof text;
  EXPECT_EQ(zephsecCreateChallengeData(kApp, request.get(), request.count(), answer.out(), answer.outCount(), text, &size), 2u);
  EXPECT_EQ(size, 65u);
}

class VerifyAuthData : public ::testing::Test {
 protected:
  // The pairs are what the client sent; password, challenge, expected job and issue time are what
  // the printer side knows. The defaults describe a normal check, so a test names only what it
  // changes.
  uint32_t Verify(const IVSEC_KV_VECTOR& pairs, const char* password, int64_t issueTime, KvArray* answer,
                  const char* expectedJob = "JD-1", uint32_t mode = 1) {
    KvArray login(pairs);
    return zephsecVerifyAuthData(kApp, login.get(), login.count(), mode, password, vectors::kChallenge, expectedJob,
                                 issueTime, answer->out(), answer->outCount());
  }
  const IVSEC_KV_VECTOR good = {
      {"zeph:job_description", "JD-1"}, {"vcn:kwdatakey1", "ADMIN"}, {"vcn:kwdatakey2", vectors::kAuthCode}};
};

TEST_F(VerifyAuthData, VerdictsInCheckOrder) {
  // Read once, so that the cases share one reference time. The future case is a full 60 seconds
  // ahead and stays in the future even on a slow run.
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  IVSEC_KV_VECTOR wrongJob = good;
  wrongJob[0].second = "JD-9";
  IVSEC_KV_VECTOR noCode = {good[0], good[1]};
  IVSEC_KV_VECTOR shortCode = good;
  // A code of the wrong length counts as a wrong code (4097). Only an absent code has a verdict of
  // its own (4101).
  shortCode[2].second = "9e99";
  struct Case {
    const char* what;
    // A reference, so the vectors above have to live as long as the table does.
    const IVSEC_KV_VECTOR& pairs;
    const char* password;
    int64_t issueTime;
    uint32_t verdict;
    const char* response;
    // Only the printer without a password names its reason to the client. The other refusals share
    // one detail text, while the verdict still tells the printer side which check failed.
    const char* detail;
  } cases[] = {
      {"right code", good, "secret", now, 4096, "OK", ""},
      {"right code, no time check", good, "secret", 0, 4096, "OK", ""},
      {"wrong password", good, "Secret", now, 4097, "NG", "AuthenticationError"},
      {"truncated code", shortCode, "secret", now, 4097, "NG", "AuthenticationError"},
      {"empty printer password", good, "", now, 4100, "NG", "AuthenticationSettingRequired"},
      {"missing code", noCode, "secret", now, 4101, "NG", "AuthenticationError"},
      {"wrong job description", wrongJob, "secret", now, 4099, "NG", "AuthenticationError"},
      {"issued 21 s ago", good, "secret", now - 21, 4098, "NG", "AuthenticationError"},
      {"issued in the future", good, "secret", now + 60, 4102, "NG", "AuthenticationError"},
  };
  for (const auto& c : cases) {
    KvArray answer;
    EXPECT_EQ(Verify(c.pairs, c.password, c.issueTime, &answer), c.verdict) << c.what;
    EXPECT_EQ(answer.value("zeph:response"), c.response) << c.what;
    EXPECT_EQ(answer.value("zeph:response_detail"), c.detail) << c.what;
  }
}

TEST_F(VerifyAuthData, ModeZeroAcceptsAndOtherModesAreRefused) {
  KvArray accepted;
  // Mode 0 skips the check altogether: no pairs, an empty password and a null job are still
  // answered with OK.
  EXPECT_EQ(Verify(IVSEC_KV_VECTOR{}, "", 0, &accepted, nullptr, 0), 4096u);
  EXPECT_EQ(accepted.value("zeph:response"), "OK");
  KvArray refused;
  EXPECT_EQ(Verify(good, "secret", 0, &refused, "JD-1", 2), 6u);
  // Verify passes the vector's challenge each time, so an empty one needs a direct call. It is an
  // error of the call (6) and not a verdict on the login.
  KvArray login(good);
  KvArray answer;
  EXPECT_EQ(zephsecVerifyAuthData(kApp, login.get(), login.count(), 1, "secret", "", "JD-1", 0, answer.out(),
                                  answer.outCount()),
            6u);
}

}  // namespace
