/*
 * Checks how CAuthRequest turns a printer's refusal into a login. addAuthData takes the refusal's
 * name/value pairs, a password and an optional decoder, and leaves a user and a code in a list
 * kept apart from the ordinary parameters. The expected code comes from createAuthCode over the
 * same challenge and job description, so two paths must reach one value. Error codes, thin copies
 * and the challenge query are covered as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CAuthRequest.h"
#include "zephsec.h"

namespace {

constexpr const char* kChallenge = "0123456789abcdef00112233445566778899aabbccddeefffedcba9876543210";

const keyvalue_list kRefusal = {{"zeph:response", "NG"},
                                {"zeph:response_detail", ""},
                                {"vcn:kwdatakey4", kChallenge},
                                {"zeph:job_description", "JD-1"}};

std::string ExpectedCode(const char* password) {
  // Zeroed, so the function still returns a terminated string when the call fails without writing.
  char code[65] = {};
  EXPECT_EQ(createAuthCode(zephsecJoblogAppId(), password, kChallenge, "JD-1", "ADMIN", code), 0u);
  return code;
}

keyvalue_list AuthParams(const CRequest& request) {
  keyvalue_list out;
  for (const auto& node : request.getAuthParams()) out.emplace_back(node.getName(), node.getValue());
  return out;
}

// Accepts one exact text, which proves that the stored password reaches the decoder unchanged. The
// result comes from strdup, so it has to be released with free.
int DecodeToSecret(const char* stored, char** clear) {
  if (std::strcmp(stored, "stored-form") != 0) return -1;
  *clear = strdup("secret");
  return 0;
}
int DecodeFailsNegative(const char*, char**) { return -1; }
int DecodeFailsPositive(const char*, char**) { return 3; }

TEST(CAuthRequest, LoginParametersFromTheRefusalAndThePassword) {
  struct Case {
    const char* what;
    PASSWORD_DECODER decoder;
    const char* password;
  } cases[] = {{"decoded stored form", DecodeToSecret, "stored-form"}, {"clear text without decoder", nullptr, "secret"}};
  for (const auto& c : cases) {
    CAuthRequest request("joblog", ZEPHOP_RESOURCE, "JD-1", ZEPHSEQ_BODY);
    ASSERT_EQ(request.addAuthData(kRefusal, c.password, c.decoder), 0) << c.what;
    EXPECT_EQ(AuthParams(request), (keyvalue_list{{"vcn:kwdatakey1", "ADMIN"}, {"vcn:kwdatakey2", ExpectedCode("secret")}}))
        << c.what;
  }
}

TEST(CAuthRequest, FailureCodes) {
  keyvalue_list upperCase = kRefusal;
  // Index 2 is the challenge pair of kRefusal; reordering that list would change what this case
  // tests.
  upperCase[2].second = "0123456789ABCDEF00112233445566778899aabbccddeefffedcba9876543210";
  keyvalue_list unnamed = kRefusal;
  unnamed.emplace_back("", "x");
  // The sign of the decoder's result picks the code: -1 becomes 13, 3 becomes 14. A missing
  // password without a decoder shares 13 with the negative result.
  struct Case {
    const char* what;
    keyvalue_list pairs;
    const char* password;
    PASSWORD_DECODER decoder;
    int code;
  } cases[] = {
      {"decoder fails negative", kRefusal, "stored-form", DecodeFailsNegative, 13},
      {"decoder fails positive", kRefusal, "stored-form", DecodeFailsPositive, 14},
      {"no password without decoder", kRefusal, nullptr, nullptr, 13},
      {"pair without a name", unnamed, "secret", nullptr, 7},
      {"upper-case challenge", upperCase, "secret", nullptr, 1},
      {"no challenge", {{"zeph:response", "NG"}}, "secret", nullptr, 1},
  };
  for (const auto& c : cases) {
    CAuthRequest request("joblog", ZEPHOP_RESOURCE, "JD-1", ZEPHSEQ_BODY);
    EXPECT_EQ(request.addAuthData(c.pairs, c.password, c.decoder), c.code) << c.what;
    // A failed call must not leave half a login behind, such as a user without a code.
    EXPECT_TRUE(request.getAuthParams().empty()) << c.what;
  }
}

TEST(CAuthRequest, ThinCopiesCarryTheLoginButNoOtherParameters) {
  CAuthRequest request("joblog", ZEPHOP_RESOURCE, "JD-1", ZEPHSEQ_BODY);
  ASSERT_EQ(request.addAuthData(kRefusal, "secret", nullptr), 0);
  ASSERT_TRUE(request.addParam("zeph:format", "PrintJobLog"));
  std::unique_ptr<CRequest> copy(request.ThinReplication());
  // The copy has to keep the derived type, since its own ThinReplication is called below and must
  // carry the login on.
  ASSERT_NE(dynamic_cast<CAuthRequest*>(copy.get()), nullptr);
  EXPECT_EQ(AuthParams(*copy), AuthParams(request));
  // findParam gives an index, and the size of the list when the name is absent.
  EXPECT_EQ(copy->findParam("zeph:format"), copy->getParams().size());
  EXPECT_EQ(copy->getService(), std::string("joblog"));
  // A copy of the copy still logs in.
  std::unique_ptr<CRequest> second(copy->ThinReplication());
  EXPECT_EQ(AuthParams(*second), AuthParams(request));
}

TEST(CAuthRequest, ChallengeQueryIsAnOrdinaryParameter) {
  CAuthRequest request("joblog", ZEPHOP_RESOURCE, "JD-1", ZEPHSEQ_START);
  ASSERT_TRUE(request.addChallengeDataQuery());
  ASSERT_LT(request.findParam("vcn:kwdatakey3"), request.getParams().size());
  EXPECT_TRUE(request.getAuthParams().empty());
}

}  // namespace
