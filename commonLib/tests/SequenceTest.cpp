/*
 * Runs the sequence classes against a scripted printer and checks which commands they send, in
 * what order, and which result they report. A typical test queues answers, obtains a sequence
 * directly or from CSequenceGenerator, and calls startAll with a request, a configuration and a
 * response filter. It then compares the result code with the operations and XML that the script
 * recorded. Answers are used in the order they were queued, so they must follow the expected order
 * of commands, and tests that loop over cases reset the script before each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CJobSeq.h"
#include "CSequenceGenerator.h"
#include "CSimpleAuthSeq.h"
#include "CSimpleRequest.h"
#include "CJobAuthWithEncryptSeq.h"
#include "ProtocolTestSupport.h"

namespace {

using protocol_test::Script;
using Clock = std::chrono::steady_clock;

// Value initialisation leaves the unset fields at zero, so no retry override is present unless a
// test sets one. With the default of 0 retries a timeout is not repeated.
_tagRizaConfig Config(uint32_t portType = 1, uint32_t retries = 0) {
  _tagRizaConfig config{};
  config.connectInfo.portType = portType;
  std::strcpy(config.connectInfo.portName, "127.0.0.1");
  config.nicIndex = 3;
  config.commRetryCount = retries;
  config.commRetryInterval = 50;
  return config;
}

std::string Ok(const std::string& more = "") {
  return "<response><zeph:response>OK</zeph:response>" + more + "</response>";
}
std::string Ng(const std::string& detail, const std::string& more = "") {
  return "<response><zeph:response>NG</zeph:response><zeph:response_detail>" + detail + "</zeph:response_detail>" +
         more + "</response>";
}

class Sequence : public protocol_test::ScriptedTransportTest {
 protected:
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void Answer(const std::string& xml, uint32_t code = 0, bool bidi = true) {
    ASSERT_TRUE(script.queue(code, bidi, xml.c_str(), nullptr, 0)) << xml;
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < script.commandCount(); ++i) out.push_back(script.Command(i).operation);
    return out;
  }
  // Counts messages rather than occurrences: the comparison adds 0 or 1 for each message.
  size_t LogCount(const std::string& text) const {
    size_t n = 0;
    for (const auto& c : log_->Calls()) n += c.message.find(text) != std::string::npos;
    return n;
  }
  // gtest builds a new fixture for each test, but the cases inside one test share this script.
  // Without a reset, recorded commands and unused answers would carry over into the next case.
  Script script;
};

TEST_F(Sequence, TimeoutsRetryTheWholeOperationWithPauses) {
  // The first case makes 1 + 2 = 3 attempts at least 1000 ms apart, although Config asks for an
  // interval of 50. In the second the override record wins over the single configured retry:
  // 0x00030000 has 3 in its upper 16 bits, giving 1 + 3 = 4 attempts, and its second field sets
  // the 250 ms pause.
  struct Case {
    uint32_t retries;
    _tagRizaRetryOverride override_;
    bool present;
    uint32_t attempts;
    long pauseMs;
  } cases[] = {
      {2, {0, 0}, false, 3, 1000},
      {1, {0x00030000, 250}, true, 4, 250},
  };
  for (const Case& c : cases) {
    script.reset();
    // Eight timeouts are more than either case uses, so the attempts end because of the retry
    // limit and not because the script runs out.
    for (int i = 0; i < 8; ++i) Answer("", 4);
    _tagRizaConfig config = Config(1, c.retries);
    _tagRizaRetryOverride record = c.override_;
    // The record pointer is set in both cases. The first case shows that the pointer alone has no
    // effect while this flag is false.
    config.retryOverridePresent = c.present;
    config.retryOverride = &record;
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_GETCAPABILITY, nullptr, false));
    CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
    CResponseFilter filter;
    // The log keeps growing from case to case, so the number of earlier retry messages is
    // subtracted below.
    size_t retryLogs = LogCount("[[RETRY]] by timeout");
    EXPECT_EQ(seq->startAll(&request, &config, &filter), 4u);
    ASSERT_EQ(script.commandCount(), c.attempts);
    // Each pause, as the transport saw the attempts arrive: the pause and little more.
    for (uint32_t i = 1; i < c.attempts; ++i) {
      const long gapMs = static_cast<long>((script.Command(i).receivedUs - script.Command(i - 1).receivedUs) / 1000);
      EXPECT_GE(gapMs, c.pauseMs) << "before attempt " << i;
      EXPECT_LT(gapMs, c.pauseMs + 100) << "before attempt " << i;
    }
    EXPECT_EQ(LogCount("[[RETRY]] by timeout") - retryLogs, c.attempts - 1);
    for (uint32_t i = 0; i < c.attempts; ++i) {
      ScriptedCommand command = script.Command(i);
      // One field packs two values: bits 0 to 5 hold the attempt index, counted from 0, and the
      // next 16 bits are expected to be zero in both cases.
      EXPECT_EQ(command.options.count & 0x3F, i) << "attempt number passed on";
      EXPECT_EQ((command.options.count >> 6) & 0xFFFF, 0u) << "override value of 0x00030000";
      EXPECT_EQ(command.handle, script.Command(0).handle) << "one connection for all attempts";
    }
  }
}

TEST_F(Sequence, SendResultCodes) {
  // The same empty answer is an error, 8, on a bidirectional connection and a success without one.
  // Transport codes may be translated: 12 becomes 32 and 9 becomes 12. An NG without a detail
  // gives 15, while an unknown detail gives 1.
  struct Case {
    std::string xml;
    uint32_t transport;
    bool bidi;
    unsigned result;
  } cases[] = {
      {"", 0, true, 8},  {"", 0, false, 0},  {Ng("suspended"), 0, true, 20}, {Ng(""), 0, true, 15},
      {Ng("NoSuchDetail"), 0, true, 1}, {"<response><zeph:response>Maybe</zeph:response></response>", 0, true, 8},
      {Ok(), 0, true, 0}, {"", 12, true, 32}, {"", 9, true, 12},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(c.xml, c.transport, c.bidi);
    CSimpleSeq seq(false);
    CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
    CResponseFilter filter;
    _tagRizaConfig config = Config();
    EXPECT_EQ(seq.startAll(&request, &config, &filter), c.result) << c.xml << " " << c.transport;
    EXPECT_EQ(script.commandCount(), 1u);
  }
  CSimpleSeq seq(false);
  CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
  CResponseFilter filter;
  // A missing configuration or request is reported as 1 instead of being dereferenced.
  EXPECT_EQ(seq.startAll(&request, nullptr, &filter), 1u);
  EXPECT_EQ(seq.startAll(nullptr, nullptr, &filter), 1u);
}

TEST_F(Sequence, SendDataJobCarriesHostIdThenThePrintersId) {
  Answer(Ok("<zeph:jobID>PJ-7</zeph:jobID>"));
  Answer(Ok());
  Answer(Ok());
  // The last argument asks for a generated job description of 36 characters; with false it stays
  // empty.
  std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_SENDDATA, nullptr, true));
  ASSERT_NE(dynamic_cast<CJobSeq*>(seq.get()), nullptr);
  ASSERT_EQ(std::strlen(seq->getJobDescription()), 36u);
  // The caller supplies only the body command; the sequence puts StartJob before it and EndJob
  // after it.
  CSimpleRequest request("print", ZEPHOP_SENDDATA, seq->getJobDescription(), ZEPHSEQ_BODY);
  const unsigned char data[] = "payload";
  // Seven bytes leave out the terminating null of the literal, and the size recorded for SendData
  // must match.
  request.copyAppData(data, 7);
  CResponseFilter filter;
  _tagRizaConfig config = Config();
  ASSERT_EQ(seq->startAll(&request, &config, &filter), 0u);
  ASSERT_EQ(Operations(), (std::vector<std::string>{"StartJob", "SendData", "EndJob"}));

  std::string start = script.Xml(0);
  size_t id = start.find("<zeph:jobID>"), bidi = start.find("<zeph:bidi>0</zeph:bidi>"),
         description = start.find("<zeph:job_description><![CDATA[" + std::string(seq->getJobDescription()));
  ASSERT_NE(id, std::string::npos) << start;
  ASSERT_NE(bidi, std::string::npos) << start;
  ASSERT_NE(description, std::string::npos) << start;
  EXPECT_LT(id, bidi);
  EXPECT_LT(bidi, description);
  // The opening tag is 12 characters long, so the eight digits of the host's own ID start at id +
  // 12. These IDs lie above 100, which fits the wrap-around to 101 in the retry test.
  std::string hostId = start.substr(id + 12, 8);
  EXPECT_EQ(hostId.find_first_not_of("0123456789"), std::string::npos) << hostId;
  EXPECT_GT(std::stoul(hostId), 100u);
  EXPECT_EQ(script.Command(0).appDataSize, 0u);
  // Once the printer has answered with PJ-7, that ID replaces the host's number in the commands
  // that follow, and the bidi element is sent with the start only.
  for (uint32_t i : {1u, 2u}) {
    EXPECT_NE(script.Xml(i).find("<zeph:jobID>PJ-7</zeph:jobID>"), std::string::npos) << script.Xml(i);
    EXPECT_EQ(script.Xml(i).find("zeph:bidi"), std::string::npos);
  }
  EXPECT_EQ(script.Command(1).appDataSize, 7u);
  ASSERT_NE(filter.getMemorizedParamSet(), nullptr);
  // Two is the number of elements in the StartJob answer, the response and the job ID; the later
  // answers hold one each.
  EXPECT_EQ(filter.getMemorizedParamSet()->size(), 2u);
}

TEST_F(Sequence, JobStepFailures) {
  // The result comes from the step that failed, not from the last command. With OutOfRange in the
  // body, EndJob is still sent and answered OK, yet startAll returns 19. A body timeout is the
  // exception that sends no EndJob. In the last case no ID is available, so the sequence stops
  // after the start but still returns 0.
  struct Case {
    const char* name;
    uint32_t op;
    std::vector<std::pair<std::string, uint32_t>> answers;
    unsigned result;
    std::vector<std::string> operations;
  } cases[] = {
      {"body time-out sends no end", ZEPHOP_SENDDATA, {{Ok("<zeph:jobID>J</zeph:jobID>"), 0}, {"", 4}}, 4,
       {"StartJob", "SendData"}},
      {"other body failure still ends the job", ZEPHOP_SENDDATA,
       {{Ok("<zeph:jobID>J</zeph:jobID>"), 0}, {Ng("OutOfRange"), 0}, {Ok(), 0}}, 19,
       {"StartJob", "SendData", "EndJob"}},
      {"end failure is reported", ZEPHOP_SENDDATA,
       {{Ok("<zeph:jobID>J</zeph:jobID>"), 0}, {Ok(), 0}, {Ng("IllegalJobID"), 0}}, 23,
       {"StartJob", "SendData", "EndJob"}},
      {"negative start stops", ZEPHOP_SENDDATA, {{Ng("DeviceUseOtherJob"), 0}}, 21, {"StartJob"}},
      {"no job id anywhere: nothing follows", ZEPHOP_RESOURCE, {{Ok(), 0}}, 0, {"StartResource"}},
  };
  for (const Case& c : cases) {
    script.reset();
    // Each case queues exactly one answer per expected command.
    for (const auto& [xml, code] : c.answers) Answer(xml, code);
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(static_cast<E_ZEPHOP_TYPE>(c.op), nullptr, false));
    CSimpleRequest request("print", static_cast<E_ZEPHOP_TYPE>(c.op), "", ZEPHSEQ_BODY);
    CResponseFilter filter;
    _tagRizaConfig config = Config();
    EXPECT_EQ(seq->startAll(&request, &config, &filter), c.result) << c.name;
    EXPECT_EQ(Operations(), c.operations) << c.name;
  }
}

TEST_F(Sequence, EachRetryMovesTheHostJobIdOnByOne) {
  Answer("", 4);
  Answer("", 4);
  std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_SENDDATA, nullptr, false));
  CSimpleRequest request("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  CResponseFilter filter;
  _tagRizaConfig config = Config(1, 1);
  // A count of 0 in the record leaves the configured single retry in force, so two attempts are
  // made; only the pause is shortened to 20.
  _tagRizaRetryOverride fast{0, 20};
  config.retryOverridePresent = 1;
  config.retryOverride = &fast;
  EXPECT_EQ(seq->startAll(&request, &config, &filter), 4u);
  ASSERT_EQ(script.commandCount(), 2u);
  // Cuts out the eight digits after the 12-character opening tag; stoul drops the leading zeros,
  // so 00000123 becomes 123.
  auto idOf = [&](uint32_t i) {
    std::string xml = script.Xml(i);
    return std::stoul(xml.substr(xml.find("<zeph:jobID>") + 12, 8));
  };
  // After 500 the retry must use 501. Past kHostJobIdMax the numbering starts again at 101, so the
  // test also holds if the first attempt happened to get the highest ID.
  EXPECT_EQ(idOf(1), idOf(0) + 1 > kHostJobIdMax ? 101 : idOf(0) + 1);
}

TEST_F(Sequence, StatusCheckBeforeTheOperation) {
  // The low 16 bits of portType are the type and the higher bits are flags. In mode 1 only type 3
  // is checked first, and 0x20000 turns that off; modes 2 and 3 check on the other types as well.
  // A failed status send is ignored with 0x10000 in portType or 8 in the mode. A printer reporting
  // "printing" blocks with 2, and an answer without a status gives 1.
  struct Case {
    const char* name;
    uint32_t mode, portType;
    std::vector<std::pair<std::string, uint32_t>> answers;
    unsigned result;
    std::vector<std::string> operations;
  } cases[] = {
      {"busy printer blocks", 3, 1, {{Ok("<zeph:status>printing</zeph:status>"), 0}}, 2, {"GetStatus"}},
      {"idle printer lets it go", 3, 1, {{Ok("<zeph:status>IDLE</zeph:status>"), 0}, {Ok(), 0}}, 0,
       {"GetStatus", "GetCapability"}},
      {"default mode on a network type", 1, 1, {{Ok(), 0}}, 0, {"GetCapability"}},
      {"usb type with the skip bit", 1, 3 | 0x20000, {{Ok(), 0}}, 0, {"GetCapability"}},
      {"usb type in default mode", 1, 3, {{Ok("<zeph:status>sleep</zeph:status>"), 0}, {Ok(), 0}}, 0,
       {"GetStatus", "GetCapability"}},
      {"no status in the answer", 2, 2, {{Ok(), 0}}, 1, {"GetStatus"}},
      {"negative answer", 2, 4, {{Ng("Wakeup"), 0}}, 22, {"GetStatus"}},
      {"failed send ignored by the port bit", 2, 1 | 0x10000, {{"", 5}, {Ok(), 0}}, 0,
       {"GetStatus", "GetCapability"}},
      {"failed send ignored by the mode", 2 | 8, 1, {{"", 5}, {Ok(), 0}}, 0, {"GetStatus", "GetCapability"}},
      {"failed send reported", 2, 1, {{"", 5}}, 5, {"GetStatus"}},
  };
  for (const Case& c : cases) {
    script.reset();
    for (const auto& [xml, code] : c.answers) Answer(xml, code);
    CSimpleSeq seq(false);
    seq.setMode(c.mode);
    CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
    CResponseFilter filter;
    _tagRizaConfig config = Config(c.portType);
    EXPECT_EQ(seq.startAll(&request, &config, &filter), c.result) << c.name;
    EXPECT_EQ(Operations(), c.operations) << c.name;
    // The status query takes its service from the request, and the flags are stripped before the
    // transport sees the port type: 0x10001 arrives as 1.
    if (!c.operations.empty() && c.operations[0] == "GetStatus") {
      EXPECT_STREQ(script.Command(0).service, "print");
      EXPECT_EQ(script.Command(0).connectInfo.portType, c.portType & 0xFFFF) << c.name;
    }
  }
  // The status query itself and the maintenance cancel are never checked first.
  for (auto [service, op] : {std::pair{"PRINT", ZEPHOP_GETSTATUS}, std::pair{"maintenance", ZEPHOP_CANCELJOB}}) {
    script.reset();
    Answer(Ok());
    CSimpleSeq seq(false);
    // Mode 3 makes GetCapability wait for a status query in the cases above, so a single recorded
    // command shows that the check was skipped here.
    seq.setMode(3);
    CSimpleRequest request(service, op, "", ZEPHSEQ_START);
    CResponseFilter filter;
    _tagRizaConfig config = Config(1);
    EXPECT_EQ(seq.startAll(&request, &config, &filter), 0u);
    EXPECT_EQ(script.commandCount(), 1u);
  }
}

// A login request as the job-log plug-in makes it: a challenge query, and login parameters
// computed from the printer's challenge.
class LoginRequest : public CSimpleRequest {
 public:
  using CSimpleRequest::CSimpleRequest;
  // Builds another LoginRequest, so the overridden login hooks also work on the copy. It carries
  // over the constructor fields, the login parameters and the job ID, but not the recorded pairs.
  CRequest* ThinReplication() const override {
    auto* copy = new LoginRequest(m_service, m_operation, m_jobDescription, m_step);
    for (const node_t& n : m_authParams) copy->addAuthParam(n);
    if (!thinJobIdInto(copy)) return nullptr;
    return copy;
  }
  bool addChallengeDataQuery() override { return addParam("vcn:challenge_query", "1"); }
  // Returns 0 once a login parameter has been added, and 1 when there is no challenge or adding
  // fails. The first vcn:challenge decides: password s3cret and challenge C-4711 give
  // s3cret@C-4711.
  int addAuthData(const keyvalue_list& pairs, const char* password, PASSWORD_DECODER) override {
    handed = pairs;
    for (const auto& [name, text] : pairs)
      if (name == "vcn:challenge") return addAuthParam(node_t("vcn:login", std::string(password) + "@" + text)) ? 0 : 1;
    return 1;
  }
  // Filled before the search for a challenge, so an empty list means that the hook never ran.
  keyvalue_list handed;
};

TEST_F(Sequence, LoginExchangeBeforeTheStart) {
  // The negative answer is the expected first half of the login: it carries the challenge, and the
  // sequence goes on to the real command instead of reporting a failure.
  Answer(Ng("", "<vcn:challenge>C-4711</vcn:challenge>"));
  Answer(Ok("<zeph:status>idle</zeph:status>"));
  std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_GETSTATUS, "s3cret", false));
  ASSERT_NE(dynamic_cast<CSimpleAuthSeq*>(seq.get()), nullptr);
  // The password given to generate selects the class; the one the login uses is set here.
  seq->setParam("s3cret");
  LoginRequest request("print", ZEPHOP_GETSTATUS, "", ZEPHSEQ_START);
  CResponseFilter filter;
  _tagRizaConfig config = Config();
  ASSERT_EQ(seq->startAll(&request, &config, &filter), 0u);
  ASSERT_EQ(script.commandCount(), 2u);
  EXPECT_NE(script.Xml(0).find("<vcn:challenge_query>1</vcn:challenge_query>"), std::string::npos) << script.Xml(0);
  EXPECT_EQ(script.Xml(0).find("vcn:login"), std::string::npos);
  // The hook receives every element of the answer in document order, including the detail with
  // empty text.
  EXPECT_EQ(request.handed, (keyvalue_list{{"zeph:response", "NG"}, {"zeph:response_detail", ""},
                                           {"vcn:challenge", "C-4711"}}));
  EXPECT_NE(script.Xml(1).find("<vcn:login>s3cret@C-4711</vcn:login>"), std::string::npos) << script.Xml(1);
  EXPECT_STREQ(filter.getValueOf("zeph:status"), "idle");
  // Neither the challenge nor the password may appear in any captured log message.
  for (const auto& call : log_->Calls()) {
    EXPECT_EQ(call.message.find("C-4711"), std::string::npos) << call.message;
    EXPECT_EQ(call.message.find("s3cret"), std::string::npos) << call.message;
  }
}

TEST_F(Sequence, UnexpectedOkToTheChallengeEndsTheOpenedJob) {
  // An OK where a challenge was expected fails the sequence with 1. StartResource has by then
  // opened job J9 on the printer, so EndResource must still close it under that ID; GetStatus
  // opens nothing and needs no second command.
  struct Case {
    uint32_t op;
    std::vector<std::string> operations;
  } cases[] = {
      {ZEPHOP_GETSTATUS, {"GetStatus"}},
      {ZEPHOP_RESOURCE, {"StartResource", "EndResource"}},
  };
  for (const Case& c : cases) {
    script.reset();
    Answer(Ok("<zeph:jobID>J9</zeph:jobID>"));
    Answer(Ok());
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(static_cast<E_ZEPHOP_TYPE>(c.op), "pw", false));
    seq->setParam("pw");
    LoginRequest request("print", static_cast<E_ZEPHOP_TYPE>(c.op), "", ZEPHSEQ_BODY);
    CResponseFilter filter;
    _tagRizaConfig config = Config();
    EXPECT_EQ(seq->startAll(&request, &config, &filter), 1u) << c.op;
    EXPECT_EQ(Operations(), c.operations) << c.op;
    if (c.operations.size() == 2) {
      EXPECT_NE(script.Xml(1).find("<zeph:jobID>J9</zeph:jobID>"), std::string::npos);
    }
    EXPECT_TRUE(request.handed.empty());
  }
}

TEST_F(Sequence, GeneratorPicksTheClassByOperationAndPassword) {
  // An empty password counts as none: operation 1 with "" gives CSimpleSeq, with "pw"
  // CSimpleAuthSeq. Operations 0, 8 and 13 get a class without login even when a password is
  // present.
  struct Case {
    uint32_t op;
    const char* password;
    std::string kind;
  } cases[] = {
      {0, "pw", "CSimpleSeq"},   {1, nullptr, "CSimpleSeq"},   {1, "", "CSimpleSeq"},
      {1, "pw", "CSimpleAuthSeq"}, {2, "pw", "CJobAuthSeq"},   {3, nullptr, "CJobSeq"},
      {4, "", "CJobWithEncryptSeq"}, {5, "pw", "CJobAuthWithEncryptSeq"}, {8, "pw", "CJobSeq"},
      {22, nullptr, "CJobSeq"},  {13, "pw", "CSimpleSeq"},  {40, nullptr, "CSimpleSeq"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(static_cast<E_ZEPHOP_TYPE>(c.op), c.password, false));
    ASSERT_NE(seq, nullptr);
    // GCC and Clang put the length before the class name, so CSimpleSeq reads 10CSimpleSeq.
    // Checking the total size as well rules out any extra text, such as an enclosing namespace.
    std::string name = typeid(*seq).name();
    EXPECT_NE(name.find(std::to_string(c.kind.size()) + c.kind), std::string::npos) << c.op << " " << name;
    EXPECT_EQ(name.size(), std::to_string(c.kind.size()).size() + c.kind.size()) << c.op << " " << name;
    EXPECT_EQ(seq->getMode(), 1u);
    EXPECT_STREQ(seq->getJobDescription(), "");
  }
}

// Records what the progress callbacks were given.
struct Progress {
  // A static function has no object, so the instance arrives through the user pointer. A null text
  // is stored as (null) to keep it apart from an empty one.
  static uint32_t Callback(const char* text, uint32_t value, void* user) {
    auto* self = static_cast<Progress*>(user);
    self->texts.push_back(text ? text : "(null)");
    self->values.push_back(value);
    return self->answer;
  }
  std::vector<std::string> texts;
  std::vector<uint32_t> values;
  // Returned from every callback, so a test can follow the value back to the transport.
  uint32_t answer = 0;
};

// Reports the printer's progress value as a number.
class ProgressFilter : public CResponseFilter {
 public:
  int get(const char** text) override {
    *text = getValueOf("zeph:progress");
    return 0;
  }
  // Missing text and text that does not start with a number both become 0.
  uint32_t convert(const char* text) override { return text ? static_cast<uint32_t>(std::atoi(text)) : 0; }
};

TEST_F(Sequence, BodyCallbacksReadSizesAndReportProgress) {
  Answer(Ok("<zeph:jobID>J</zeph:jobID>"));
  Answer(Ok("<zeph:datasize>12</zeph:datasize><zeph:progress>40</zeph:progress>"));
  Answer(Ok("<zeph:datasize>twelve</zeph:datasize>"));
  Answer(Ok());
  CJobSeq seq(false);
  Progress send, body;
  tagRIZA_PROGRESS_CALLBACK_INFO sendInfo{Progress::Callback, &send, 0};
  tagRIZA_PROGRESS_CALLBACK_INFO bodyInfo{Progress::Callback, &body, 0};
  ProgressFilter bodyFilter;
  seq.setBodySeqCallback(&sendInfo, nullptr);
  seq.setBodyRespCallback(&bodyInfo, &bodyFilter);
  CSimpleRequest request("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  // Chaining a second body request gives two SendData commands within one job. Both requests are
  // locals and must stay alive until startAll returns.
  CSimpleRequest second("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  request.addTail(&second);
  CResponseFilter filter;
  _tagRizaConfig config = Config();
  ASSERT_EQ(seq.startAll(&request, &config, &filter), 0u);
  ASSERT_EQ(Operations(), (std::vector<std::string>{"StartJob", "SendData", "SendData", "EndJob"}));
  // Only body callbacks were set, so the start and end commands carry none.
  EXPECT_EQ(script.Command(0).callbackCount, 0u);
  ScriptedCommand first = script.Command(1), next = script.Command(2);
  EXPECT_EQ(first.callbackCount, 3u);
  EXPECT_EQ(first.callbackResults[0], 0u);            // "12" read
  // A size that cannot be read is refused towards the transport only; the sequence as a whole
  // still returned 0.
  EXPECT_EQ(next.callbackResults[0], 0xFFFFFFFFu);    // "twelve" refused
  EXPECT_EQ(script.Command(3).callbackCount, 0u);
  // Send progress has no response to read from, so the text is null, once for each body command.
  EXPECT_EQ(send.texts, (std::vector<std::string>{"(null)", "(null)"}));
  ASSERT_EQ(body.values.size(), 2u);
  EXPECT_EQ(body.texts[0], "40");
  EXPECT_EQ(body.values[0], 40u);
  // The second answer has no progress element, and the callback gets an empty text rather than
  // null.
  EXPECT_EQ(body.texts[1], "");
  EXPECT_EQ(bodyFilter.getResponseCount(), 0u);  // the filter only borrowed each response
}

TEST_F(Sequence, ACallbackAnswerGoesBackToTheTransport) {
  Answer(Ok());
  CSimpleSeq seq(false);
  Progress start;
  start.answer = 77;
  tagRIZA_PROGRESS_CALLBACK_INFO info{Progress::Callback, &start, 0};
  // Without a filter the response callback is still called, with an empty text.
  seq.setStartRespCallback(&info, nullptr);
  CSimpleRequest request("print", ZEPHOP_GETCAPABILITY, "", ZEPHSEQ_START);
  CResponseFilter filter;
  _tagRizaConfig config = Config();
  EXPECT_EQ(seq.startAll(&request, &config, &filter), 0u);
  EXPECT_EQ(script.Command(0).callbackCount, 1u);
  // The 77 reaches the transport as the callback's result but does not change the result of
  // startAll.
  EXPECT_EQ(script.Command(0).callbackResults[0], 77u);
  EXPECT_EQ(start.texts, (std::vector<std::string>{""}));
}

TEST_F(Sequence, JobConfigurationFollowsTheStart) {
  Answer(Ok("<zeph:jobID>J</zeph:jobID>"));
  Answer(Ng("ParameterError"));  // refused configuration is only logged
  Answer(Ok());
  Answer(Ok());
  CJobSeq seq(false);
  // These nodes go out in a command of their own between the start and the first body command,
  // already under the ID the printer assigned.
  seq.setJobConf({node_t("zeph:papersize", "A4")});
  CSimpleRequest request("print", ZEPHOP_SENDDATA, "", ZEPHSEQ_BODY);
  CResponseFilter filter;
  _tagRizaConfig config = Config();
  EXPECT_EQ(seq.startAll(&request, &config, &filter), 0u);
  ASSERT_EQ(Operations(), (std::vector<std::string>{"StartJob", "SetJobConfiguration", "SendData", "EndJob"}));
  EXPECT_NE(script.Xml(1).find("<zeph:papersize>A4</zeph:papersize>"), std::string::npos);
  EXPECT_NE(script.Xml(1).find("<zeph:jobID>J</zeph:jobID>"), std::string::npos);
  EXPECT_EQ(LogCount("CUnitSeq::fullSequence failed at setjobconf, ignoring."), 1u);
}

// Counts the encryption hook's calls and what it was given.
class EncryptedRequest : public CSimpleRequest {
 public:
  using CSimpleRequest::CSimpleRequest;
  // Notes the job ID, the number of pairs and the key, then returns the result chosen by the test
  // in place of encrypting anything.
  int addEncryptedDataParam(const char* jobId, const keyvalue_list& pairs, const char* key, DATA_ENCRYPTOR) override {
    seen.push_back(std::string(jobId) + "|" + std::to_string(pairs.size()) + "|" + key);
    return result;
  }
  std::vector<std::string> seen;
  int result = 0;
};

TEST_F(Sequence, EncryptedBodyGetsTheStartParametersBeforeEachCommand) {
  // With 0 the body is sent as usual. With 9 the hook refuses: SendData is left out, EndJob still
  // closes the job, and startAll returns the 9. That run sends one command fewer and so needs one
  // answer fewer.
  for (int refuse : {0, 9}) {
    script.reset();
    Answer(Ok("<zeph:jobID>J</zeph:jobID><vcn:kwdatakey7>1</vcn:kwdatakey7>"));
    Answer(Ok());
    if (!refuse) Answer(Ok());
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_SENDDATA_NOBIDI, nullptr, false));
    seq->setEncryptDataLogic(nullptr, "KEY");
    EncryptedRequest request("print", ZEPHOP_SENDDATA_NOBIDI, "", ZEPHSEQ_BODY);
    request.result = refuse;
    CResponseFilter filter;
    _tagRizaConfig config = Config();
    EXPECT_EQ(seq->startAll(&request, &config, &filter), static_cast<unsigned>(refuse));
    // One body command means one call. The 3 counts the elements of the StartJob answer: response,
    // job ID and vcn:kwdatakey7.
    EXPECT_EQ(request.seen, (std::vector<std::string>{"J|3|KEY"}));
    std::vector<std::string> expected = {"StartJob", "SendData", "EndJob"};
    if (refuse) expected = {"StartJob", "EndJob"};
    EXPECT_EQ(Operations(), expected);
  }
}

}  // namespace
