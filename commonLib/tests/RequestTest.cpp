/*
 * These tests build a CSimpleRequest, render it with get() into a _tagCmdSpec held by a
 * cmdspec_autoptr, and compare the result with expected names, order and texts. Operation and step
 * decide the command name and which parameters are rendered, while addParam, setJobId and
 * addAuthParam supply more of them. Further tests cover the host job id's range, its passing along
 * a chain of requests, the reduced copy made by ThinReplication, and input that get() refuses by
 * returning null. Each rendering gets its own owner, so one spec's content cannot be mistaken for
 * another's.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CSimpleRequest.h"
#include "cmdspec_autoptr.h"

namespace {

// A request whose host job id a test can place.
class PlacedRequest : public CSimpleRequest {
 public:
  using CSimpleRequest::CSimpleRequest;
  // Writes the inherited counter directly, so that a test can start at the upper bound or below
  // the lower one, which initializeHostJobId never yields.
  void place(uint32_t id) { m_hostJobId = id; }
};

// Joins the names in array order, so one string comparison checks count, order and spelling
// together. A spec without parameters gives "".
std::string Names(const _tagCmdSpec* spec) {
  std::string out;
  for (uint32_t i = 0; i < spec->paramCount; ++i) out += std::string(out.empty() ? "" : ",") + spec->params[i].name;
  return out;
}

// Returns the first entry of that name, or null if there is none. The pointer leads into the
// spec's own array, so it is usable only as long as the spec is.
const _tagXmlElemKeyValue* Param(const _tagCmdSpec* spec, const char* name) {
  for (uint32_t i = 0; i < spec->paramCount; ++i)
    if (std::strcmp(spec->params[i].name, name) == 0) return &spec->params[i];
  return nullptr;
}

TEST(Request, CommandNameAndBidiSettingFollowOperationAndStep) {
  // Operation 2 shows the step choosing the name: START, BODY and END give three different
  // commands. For 22, BODY gives TestPrint while the cast step 7 gives StartJob. Operations 23 and
  // 99 have no name and report setting 2.
  struct Case {
    uint32_t op;
    E_ZEPHSEQ_STEP step;
    const char* name;
    uint32_t bidi;
  } cases[] = {
      {0, ZEPHSEQ_START, "GetCapability", 2}, {1, ZEPHSEQ_END, "GetStatus", 2},
      {2, ZEPHSEQ_START, "StartResource", 0}, {2, ZEPHSEQ_BODY, "ReceiveData", 0},
      {2, ZEPHSEQ_END, "EndResource", 0},     {8, ZEPHSEQ_BODY, "SendData", 1},
      {10, ZEPHSEQ_BODY, "SetJobConfiguration", 1}, {13, ZEPHSEQ_BODY, "CancelJob", 2},
      {22, ZEPHSEQ_BODY, "TestPrint", 0},     {22, static_cast<E_ZEPHSEQ_STEP>(7), "StartJob", 0},
      {23, ZEPHSEQ_START, "", 2},             {99, ZEPHSEQ_BODY, "", 2},
  };
  for (const Case& c : cases) {
    CSimpleRequest request("print", static_cast<E_ZEPHOP_TYPE>(c.op), "", c.step);
    // EXPECT_STREQ tells null from "", so an operation without a name must still return an empty
    // string.
    EXPECT_STREQ(request.getOperationString(), c.name) << c.op << "/" << c.step;
    EXPECT_EQ(request.getBidiSetting(), c.bidi) << c.op;
  }
}

TEST(Request, SendDataStartCarriesHostJobIdBidiOffAndDescriptionInThatOrder) {
  CSimpleRequest request("print", ZEPHOP_SENDDATA, "6F1C-desc", ZEPHSEQ_START);
  request.addParam("zeph:format", "X");
  cmdspec_autoptr owner;
  const _tagCmdSpec* spec = request.get(owner);
  ASSERT_NE(spec, nullptr);
  EXPECT_STREQ(spec->service, "print");
  EXPECT_STREQ(spec->operation, "StartJob");
  // This has to be an ASSERT, because the checks below index params[0] to params[2] and rely on
  // this order.
  ASSERT_EQ(Names(spec), "zeph:jobID,zeph:bidi,zeph:job_description,zeph:format");
  std::string id = spec->params[0].text;
  ASSERT_EQ(id.size(), 8u);
  // stoul reads base 10 by default, so the leading zeros of an id such as 00000101 do no harm and
  // it compares as 101.
  EXPECT_GT(std::stoul(id), 100u);
  EXPECT_EQ(id, request.getJobId());
  EXPECT_STREQ(spec->params[1].text, "0");
  EXPECT_STREQ(spec->params[2].text, "6F1C-desc");
  // Unary plus passes a promoted copy, so the macro's reference parameters do not bind to the
  // struct field itself.
  EXPECT_EQ(+spec->params[2].cdata, 1u);
}

TEST(Request, BidiParameterOnlyOnStartAndHostIdOnlyForHostIdOperations) {
  struct Case {
    uint32_t op;
    E_ZEPHSEQ_STEP step;
    const char* names;
  } cases[] = {
      {ZEPHOP_RESOURCE, ZEPHSEQ_START, "zeph:bidi"},
      {ZEPHOP_RESOURCE, ZEPHSEQ_BODY, ""},
      {ZEPHOP_SENDDATA, ZEPHSEQ_BODY, "zeph:jobID"},
      {ZEPHOP_SENDDATA, ZEPHSEQ_END, "zeph:jobID"},
      {ZEPHOP_GETSTATUS, ZEPHSEQ_START, ""},
  };
  for (const Case& c : cases) {
    CSimpleRequest request("print", static_cast<E_ZEPHOP_TYPE>(c.op), "", c.step);
    cmdspec_autoptr owner;
    ASSERT_NE(request.get(owner), nullptr);
    EXPECT_EQ(Names(owner), c.names) << c.op << "/" << c.step;
  }
  CSimpleRequest on("print", ZEPHOP_RESOURCE, "", ZEPHSEQ_START);
  cmdspec_autoptr owner;
  ASSERT_NE(on.get(owner), nullptr);
  // A bidi-on operation sends "1" here, whereas the start of SENDDATA above sends "0".
  EXPECT_STREQ(Param(owner, "zeph:bidi")->text, "1");
  EXPECT_EQ(on.getJobId(), "");  // no host-made id for bidi-on operations
}

TEST(Request, AddParamReplacesSoAPrintersJobIdWinsOverTheHostId) {
  CSimpleRequest request("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  EXPECT_FALSE(request.setJobId(""));
  EXPECT_FALSE(request.setJobId(nullptr));
  // findParam returns an index, and the list's size stands for "not found". After the two refused
  // ids it is 0 of 0, so nothing was stored.
  EXPECT_EQ(request.findParam("zeph:jobID"), request.getParams().size());
  ASSERT_TRUE(request.setJobId("PRN-1"));
  ASSERT_TRUE(request.setJobId("PRN-2"));  // a retry's new id replaces the first
  EXPECT_EQ(request.getParams().size(), 1u);
  EXPECT_EQ(request.getJobId(), "PRN-2");
  cmdspec_autoptr owner;
  ASSERT_NE(request.get(owner), nullptr);
  ASSERT_EQ(Names(owner), "zeph:jobID");
  EXPECT_STREQ(Param(owner, "zeph:jobID")->text, "PRN-2");
  EXPECT_FALSE(request.addParam(nullptr, "x"));
  EXPECT_FALSE(request.addParam(node_list{}));
  EXPECT_TRUE(request.addParam(node_list{node_t("a", "1"), node_t("a", "2")}));
  // The index is 1 because zeph:jobID already holds 0; with equal names the first position is
  // reported.
  EXPECT_EQ(request.findParam("a"), 1u);
  EXPECT_EQ(request.findParam(nullptr), request.getParams().size());
}

TEST(Request, LoginParametersTravelWithTheStartCommandOnly) {
  CSimpleRequest request("print", ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  ASSERT_TRUE(request.addAuthParam(node_t("vcn:login", "a")));
  // Replaces the first login. If both were kept, Names would give "vcn:login,vcn:login" below.
  ASSERT_TRUE(request.addAuthParam(node_t("vcn:login", "b")));
  {
    cmdspec_autoptr owner;
    ASSERT_NE(request.get(owner), nullptr);
    ASSERT_EQ(Names(owner), "vcn:login");
    EXPECT_STREQ(Param(owner, "vcn:login")->text, "b");
  }
  // Only the step changes here, and that alone keeps the login out of the next spec.
  request.setStep(ZEPHSEQ_BODY);
  cmdspec_autoptr owner;
  ASSERT_NE(request.get(owner), nullptr);
  EXPECT_EQ(Names(owner), "");
}

TEST(Request, HostJobIdStaysEightDigitsAndAboveHundred) {
  PlacedRequest request("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_START);
  struct Case {
    uint32_t from, next;
  } cases[] = {{kHostJobIdMax, 101}, {kHostJobIdMax - 1, kHostJobIdMax}, {50, 101}, {101, 102}};
  for (const Case& c : cases) {
    request.place(c.from);
    request.refreshHostJobId();
    EXPECT_EQ(request.getHostJobId(), c.next) << c.from;
  }
  // A single call would say little about a range, so both bounds are checked over 200 fresh ids.
  for (int i = 0; i < 200; ++i) {
    request.initializeHostJobId();
    EXPECT_GT(request.getHostJobId(), 100u);
    EXPECT_LE(request.getHostJobId(), kHostJobIdMax);
  }
  // With no zeph:jobID parameter set, getJobId falls back to the host id and pads it to eight
  // digits. It only formats: 7 is not lifted above 100 here.
  request.place(7);
  EXPECT_EQ(request.getJobId(), "00000007");
}

TEST(Request, ChainTakesTheHostIdOfThePrecedingRequest) {
  PlacedRequest first("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  first.place(4242);
  auto second = std::make_unique<CSimpleRequest>("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  auto third = std::make_unique<CSimpleRequest>("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  // The chain gets plain pointers while the unique_ptrs keep ownership. The second addTail goes to
  // the end of the chain, so third follows second and receives 4242 by way of it.
  first.addTail(second.get());
  first.addTail(third.get());
  EXPECT_EQ(first.getNext(), second.get());
  EXPECT_EQ(second->getNext(), third.get());
  EXPECT_EQ(third->getHostJobId(), 4242u);
}

TEST(Request, ThinCopyKeepsOnlyDescriptionAndJobId) {
  CSimpleRequest request("print", ZEPHOP_RECEIVEDATA, "D-1", ZEPHSEQ_BODY);
  request.setJobId("77");
  request.addParam("zeph:format", "X");
  request.addAuthParam(node_t("vcn:login", "a"));
  const unsigned char data[] = {1, 2, 3};
  ASSERT_TRUE(request.copyAppData(data, sizeof data));
  // The caller owns the copy and must delete it, hence the unique_ptr.
  std::unique_ptr<CRequest> thin(request.ThinReplication());
  ASSERT_NE(thin, nullptr);
  EXPECT_STREQ(thin->getService(), "print");
  EXPECT_EQ(thin->getOperation(), ZEPHOP_RECEIVEDATA);
  EXPECT_TRUE(thin->getAuthParams().empty());
  cmdspec_autoptr owner;
  ASSERT_NE(thin->get(owner), nullptr);
  EXPECT_EQ(Names(owner), "zeph:jobID,zeph:job_description");
  const unsigned char* borrowed = owner.subst()->appData;
  EXPECT_EQ(borrowed, nullptr);
  EXPECT_EQ(thin->getNext(), nullptr);
}

TEST(Request, SpecBorrowsAppDataAndCopiesThePath) {
  CSimpleRequest request("print", ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  const unsigned char data[] = {9, 8};
  ASSERT_TRUE(request.copyAppData(data, sizeof data));
  ASSERT_TRUE(request.setAppDataPath("/tmp/x.bin", 0));
  {
    cmdspec_autoptr owner;
    const _tagCmdSpec* spec = request.get(owner);
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(+spec->appDataSize, 2u);
    EXPECT_EQ(spec->appData[1], 8);
    EXPECT_STREQ(spec->appDataPath, "/tmp/x.bin");
    EXPECT_EQ(+spec->memorySize, 1u);
  }
  // The same request sends again (retries): the data outlived the first spec.
  cmdspec_autoptr again;
  ASSERT_NE(request.get(again), nullptr);
  EXPECT_EQ(again.subst()->appData[0], 9);
  EXPECT_TRUE(request.copyAppData(nullptr, 5));
  // The setter accepts a path of 512 characters; only get() refuses it, by returning null.
  ASSERT_TRUE(request.setAppDataPath(std::string(512, 'p').c_str(), 64));
  cmdspec_autoptr tooLong;
  EXPECT_EQ(request.get(tooLong), nullptr);
  // Clears the overlong path, so that the null result of the last check comes from the null spec
  // and not from the path.
  ASSERT_TRUE(request.setAppDataPath(nullptr, 0));
  CSimpleRequest longService(std::string(256, 's').c_str(), ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  cmdspec_autoptr refused;
  EXPECT_EQ(longService.get(refused), nullptr);
  EXPECT_EQ(request.get(static_cast<_tagCmdSpec*>(nullptr)), nullptr);
}

TEST(Request, LoginHooksOfThePlainRequestSucceedDoingNothing) {
  CSimpleRequest request("print", ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  // The hooks differ in their success value: 0 for those returning a number, true for the query.
  // The empty lists below show that nothing was added.
  EXPECT_EQ(request.addAuthData({{"a", "b"}}, "pw", nullptr), 0);
  EXPECT_TRUE(request.addChallengeDataQuery());
  EXPECT_EQ(request.addEncryptedDataParam("1", {}, "k", nullptr), 0);
  EXPECT_STREQ(request.getFormat(), "");
  EXPECT_TRUE(request.getParams().empty());
  EXPECT_TRUE(request.getAuthParams().empty());
}

}  // namespace
