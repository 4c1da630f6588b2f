/*
 * Runs the whole records job against a model of the printer and checks the commands it received.
 * Fetch stores the password, builds the sequence and its request, and lets startAll do the
 * exchange: a first start asks for the challenge, a second one carries the login, then data is
 * received and the job is ended. The success test goes on to do the reader's work by hand, from
 * checksums through joining and separating to decrypting. The refusal test checks that a failed
 * login stops after the second start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CAuthRequest.h"
#include "CSequenceGenerator.h"
#include "ModelTransportTestSupport.h"
#include "PasswordStore.h"
#include "ProtocolTestSupport.h"
#include "zephsec.h"

namespace {

using printer_model::Message;
using printer_model::PrinterModel;
using printer_model::PrinterState;

_tagRizaConfig Config() {
  _tagRizaConfig config{};
  config.connectInfo.portType = 1;
  std::strcpy(config.connectInfo.portName, "127.0.0.1");
  return config;
}

// Each record is 29 characters long, as in "1,poster-1.pdf,20240131235959", so five make 145. With
// a chunk size of 64 they cannot arrive in one answer, and the chunk handling gets exercised.
PrinterState Printer(const std::string& password) {
  PrinterState state;
  state.adminPassword = password;
  state.chunkSize = 64;
  for (int i = 1; i <= 5; ++i) state.addRecord(std::to_string(i) + ",poster-" + std::to_string(i) + ".pdf,20240131235959");
  return state;
}

class JoblogLoginSequence : public model_transport_test::ModelTransportTest {
 protected:
  // Runs the records job as the job-log export does when a password is stored.
  unsigned Fetch(PrinterModel* printer, const char* password, const char* range, CResponseFilter* filter) {
    use_(printer);
    char* stored = nullptr;
    EXPECT_EQ(Encrypt(password, &stored), 0);
    // The sequence is handed pointers into this string, so it is a member that outlives the run.
    // The log check later searches for the same text.
    stored_ = stored;
    std::free(stored);
    std::unique_ptr<CSequence> seq(CSequenceGenerator::generate(ZEPHOP_RESOURCE, stored_.c_str(), true));
    seq->setParam(stored_.c_str());
    // The sequence holds the stored form only; this decoder turns it back into clear text when the
    // login is computed.
    seq->setPasswordDecodeLogic(decodePassword);
    // The request takes its job description from the sequence, so both name the same job. The
    // login code is computed over that description, and a different one would not match.
    CAuthRequest request("joblog", ZEPHOP_RESOURCE, seq->getJobDescription(), ZEPHSEQ_BODY);
    EXPECT_TRUE(request.addParam("zeph:format", "PrintJobLog"));
    EXPECT_TRUE(request.addParam("zeph:joblog_range", range));
    _tagRizaConfig config = Config();
    return seq->startAll(&request, &config, filter);
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> out;
    for (const auto& command : *commands_()) out.push_back(command.operation);
    return out;
  }

  std::string stored_;
};

TEST_F(JoblogLoginSequence, LogsInThenFetchesAndDecryptsTheRecords) {
  PrinterState state = Printer("secret");
  const auto records = state.records;
  PrinterModel printer(state);
  CResponseFilter filter;
  ASSERT_EQ(Fetch(&printer, "secret", "1:5", &filter), 0u);

  ASSERT_EQ(Operations(), (std::vector<std::string>{"StartResource", "StartResource", "ReceiveData", "EndResource"}));
  const auto& commands = *commands_();
  // The first start can only ask for a challenge. No code can exist yet, because the code depends
  // on the challenge in the answer.
  EXPECT_NE(commands[0].find("vcn:kwdatakey3"), nullptr);
  EXPECT_EQ(commands[0].find("vcn:kwdatakey2"), nullptr);
  ASSERT_NE(commands[1].find("vcn:kwdatakey2"), nullptr);
  EXPECT_EQ(*commands[1].find("vcn:kwdatakey1"), "ADMIN");
  const std::string code = *commands[1].find("vcn:kwdatakey2");
  EXPECT_EQ(commands[2].find("vcn:kwdatakey2"), nullptr) << "the login goes with the start only";
  EXPECT_EQ(*commands[2].find("zeph:jobID"), *commands[3].find("zeph:jobID"));
  // An empty id shows that EndResource closed the job the second start had opened.
  EXPECT_TRUE(printer.openJobId().empty());

  // The chunked answers pass their checks and decrypt with the start answer's parameters.
  ASSERT_GT(filter.getResponseCount(), 1u);
  // The sum is carried from one call to the next, so the answers must be checked in order with
  // this one variable. Resetting it inside the loop would break the check from the second answer
  // on.
  uint32_t runningSum = 0;
  for (uint32_t i = 0; i < filter.getResponseCount(); ++i) {
    keyvalue_list pairs;
    filter.retrieveParamSet(&pairs, i);
    tag_zephsec_kv_pair_t* kv = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(IVSEC_KVfrom(pairs, &kv, &count), 0u);
    const _tagCmdSpec* response = filter.getResponse(i);
    tag_zephsec_byte_stream_t data{response->appData, response->appDataSize};
    uint32_t verdict = 0;
    EXPECT_EQ(zephsecValidateCheckSum(zephsecJoblogAppId(), &data, kv, count, &verdict, &runningSum), 0u);
    // The verdict tells whether more data follows: 259 for each answer before the last, 258 for
    // the last. With three answers the loop expects 259, 259, 258.
    EXPECT_EQ(verdict, i + 1 == filter.getResponseCount() ? 258u : 259u);
    zephsecFreeKv(kv, count);
  }
  uint32_t size = 0;
  unsigned char* joined = filter.getJoinedAppData(&size);
  tag_zephsec_byte_stream_t block{joined, size};
  tag_zephsec_byte_stream_t* framed = nullptr;
  uint32_t framedCount = 0;
  ASSERT_EQ(zephsecSeparateEncrypted(zephsecJoblogAppId(), &block, 1, &framed, &framedCount), 0u);
  // The joined block can go here although the framed records are decrypted further down, so these
  // must own their data. They are released separately by zephsecFreeBs.
  std::free(joined);
  ASSERT_EQ(framedCount, records.size());
  ASSERT_NE(filter.getMemorizedParamSet(), nullptr);
  tag_zephsec_kv_pair_t* hints = nullptr;
  uint32_t hintCount = 0;
  ASSERT_EQ(IVSEC_KVfrom(*filter.getMemorizedParamSet(), &hints, &hintCount), 0u);
  for (uint32_t i = 0; i < framedCount; ++i) {
    // One byte more than the encrypted record, for the NUL that the decryption appends. The
    // comparison below relies on that NUL to find the end of the text.
    std::vector<char> plain(framed[i].size + 1);
    uint64_t plainSize = plain.size();
    ASSERT_EQ(zephsecDecrypt(zephsecJoblogAppId(), &framed[i], "00:1b:a9:12:34:56", hints, hintCount, plain.data(),
                             &plainSize),
              0u);
    EXPECT_EQ(std::string(plain.data()), records[i]);
  }
  zephsecFreeKv(hints, hintCount);
  zephsecFreeBs(framed, framedCount);

  // No log message may contain the login code, the challenge, the stored password or the clear
  // one. A new log line that prints parameters unmasked would fail here.
  for (const auto& call : log_->Calls()) {
    for (const std::string& secret : {code, printer.lastChallenge(), stored_, std::string("secret")})
      EXPECT_EQ(call.message.find(secret), std::string::npos) << call.message;
  }
}

TEST_F(JoblogLoginSequence, RefusedLoginEndsTheSequenceWithTheDetailCode) {
  // The two refusals reach the caller as different codes, so it can tell a wrong password (17)
  // from a printer on which none is set (18).
  struct Case {
    const char* what;
    std::string printerPassword;
    unsigned code;
  } cases[] = {{"wrong password", "other", 17}, {"printer without password", "", 18}};
  for (const auto& c : cases) {
    PrinterModel printer(Printer(c.printerPassword));
    CResponseFilter filter;
    EXPECT_EQ(Fetch(&printer, "secret", "1:5", &filter), c.code) << c.what;
    // No job was opened, so there is nothing to receive or to end.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"StartResource", "StartResource"})) << c.what;
  }
}

}  // namespace
