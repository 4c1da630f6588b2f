/*
 * Runs CVeruduMng against a scripted transport and checks how it loads the module, opens and
 * closes connections, packs the option words and hands codes and answers back. A typical test
 * places the transport in the plug-in folder, then creates a Script, which sets the transport's
 * answers and reads back the commands and counters it recorded, and then sends through the
 * fixture. Instances share one loaded transport but hold a connection each. The remaining cases
 * check the tables that turn transport and accessor codes into library codes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CVeruduMng.h"
#include "ProtocolTestSupport.h"
#include "ZephNamespace.h"
#include "admbase.h"
#include "pipico.h"

namespace {

using protocol_test::CatLogger;
using protocol_test::Script;

const _tagXmlNameSpace kVendorNamespace{kZephVendorPrefix, kZephVendorNamespaceUri};

// Zeroing the spec first leaves its other fields empty. The copies are unchecked, so both names
// must fit their fields with the terminator.
_tagCmdSpec Command(const char* service, const char* operation) {
  _tagCmdSpec spec{};
  std::strcpy(spec.service, service);
  std::strcpy(spec.operation, operation);
  return spec;
}

_tagConnectInfo Printer() {
  _tagConnectInfo info{};
  info.portType = 1;
  std::strcpy(info.portName, "127.0.0.1");
  info.locationId = 9;
  return info;
}

class TransportBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    protocol_test::UseMainBundle();
    plugins_ = protocol_test::UsePluginFolder();
  }
  void PlaceTransport() { protocol_test::PlacePlugin(plugins_, "molvinverudu", TEST_SCRIPTED_TRANSPORT); }
  // Sends one command with the options of a sequence; the transport's code.
  uint32_t Send(CVeruduMng& mng, const _tagCommRetry* retry2, uint32_t attempt, uint32_t overrideValue,
                _tagCmdSpec** responses, uint32_t* count) {
    _tagConnectInfo info = Printer();
    _tagCommRetry commRetry{2, 1000};
    _tagCmdSpec spec = Command("print", "GetStatus");
    return mng.SendCommand(&info, &commRetry, retry2, attempt, overrideValue, &spec, &kVendorNamespace, 1,
                           responses, count, nullptr, 0);
  }
  std::string plugins_;
};

TEST_F(TransportBinding, MissingTransportFailsEveryCallAndRetriesTheLoad) {
  CatLogger logger(plugins_);
  CVeruduMng mng;
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  // The log accumulates, so one load attempt per call gives one error after the first call and two
  // after the second; a remembered failure would stop at one.
  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(Send(mng, nullptr, 0, 0, &responses, &count), 1u);
    int loadErrors = 0;
    for (const auto& c : logger.Calls()) loadErrors += c.message == "dll load error." ? 1 : 0;
    EXPECT_EQ(loadErrors, call);
  }
  // Nothing was cached: a transport that appears now is used by the next call.
  PlaceTransport();
  Script script;
  EXPECT_EQ(Send(mng, nullptr, 0, 0, &responses, &count), 0u);
  EXPECT_EQ(script.commandCount(), 1u);
  CVeruduMng::FreeCommandResponse(responses, count);
}

// The first option word keeps the upper 16 bits of retry2's count and fills the lower ones with
// the override value shifted left by 6 and the attempt's low 6 bits. Attempt 65 with override 3
// gives 0xC0 | 1 = 0xC1, and count 0x0001FFFF with attempt 63 gives 0x0001003F. The second word is
// retry2's interval. Without retry2 both words are zero, whatever attempt and override say.
TEST_F(TransportBinding, OptionsWordPacksRetryModeOverrideAndAttempt) {
  PlaceTransport();
  Script script;
  struct Case {
    bool withRetry2;
    _tagCommRetry retry2;
    uint32_t attempt, overrideValue;
    uint32_t word0, word1;
  } cases[] = {
      {false, {0xFFFFFFFF, 7}, 5, 2, 0, 0},
      {true, {0, 0}, 65, 3, 0xC1, 0},
      {true, {0x00030000, 250}, 1, 0, 0x00030001, 250},
      {true, {0x0001FFFF, 9}, 63, 0, 0x0001003F, 9},
  };
  CVeruduMng mng;
  uint32_t i = 0;
  for (const auto& c : cases) {
    _tagCmdSpec* responses = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(Send(mng, c.withRetry2 ? &c.retry2 : nullptr, c.attempt, c.overrideValue, &responses, &count), 0u);
    CVeruduMng::FreeCommandResponse(responses, count);
    // Commands are numbered from 0 in the order sent. The index is already advanced for the
    // messages below, so a failure in the first case is reported as 1.
    ScriptedCommand sent = script.Command(i++);
    EXPECT_EQ(+sent.options.count, c.word0) << i;
    EXPECT_EQ(+sent.options.interval, c.word1) << i;
    EXPECT_EQ(+sent.commRetry.count, 2u);
    EXPECT_EQ(+sent.commRetry.interval, 1000u);
    EXPECT_STREQ(sent.connectInfo.portName, "127.0.0.1");
    EXPECT_EQ(+sent.connectInfo.locationId, 9u);
    EXPECT_STREQ(sent.operation, "GetStatus");
    EXPECT_EQ(+sent.namespaceCount, 1u);
  }
}

TEST_F(TransportBinding, ConnectionOpensOnceAndClosesWithTheInstance) {
  PlaceTransport();
  // The script outlives the inner block so that the counters can still be read after the instance
  // is destroyed.
  Script script;
  {
    CVeruduMng mng;
    for (int i = 0; i < 3; ++i) {
      _tagCmdSpec* responses = nullptr;
      uint32_t count = 0;
      ASSERT_EQ(Send(mng, nullptr, 0, 0, &responses, &count), 0u);
      CVeruduMng::FreeCommandResponse(responses, count);
    }
    EXPECT_EQ(script.counter("Initialize"), 1u);
    EXPECT_EQ(+script.Command(0).handle, 1u);
    EXPECT_EQ(+script.Command(2).handle, 1u);
    EXPECT_EQ(script.counter("Terminate"), 0u);
  }
  EXPECT_EQ(script.counter("Terminate"), 1u);
  EXPECT_EQ(script.counter("liveResponses"), 0u);
}

TEST_F(TransportBinding, AnswersComeBackWithTheBidirectionalFlag) {
  PlaceTransport();
  Script script;
  // Two answers are queued and used up in order; the bool in each is the bidirectional state the
  // instance must report after that send.
  ASSERT_TRUE(script.queue(0, false,
                           "<response service='print' operation='GetStatus'>"
                           "<zeph:response>OK</zeph:response><zeph:status>idle</zeph:status></response>",
                           "AB", 2));
  ASSERT_TRUE(script.queue(4, true, "", nullptr, 0));
  CVeruduMng mng;
  EXPECT_TRUE(mng.IsBidiOn());
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(Send(mng, nullptr, 0, 0, &responses, &count), 0u);
  EXPECT_FALSE(mng.IsBidiOn());
  ASSERT_EQ(count, 1u);
  bool found = false;
  EXPECT_STREQ(CVeruduMng::GetFirstElementValue(&responses[0], "zeph:status", &found), "idle");
  EXPECT_TRUE(found);
  ASSERT_EQ(+responses[0].appDataSize, 2u);
  EXPECT_EQ(std::memcmp(responses[0].appData, "AB", 2), 0);
  CVeruduMng::FreeCommandResponse(responses, count);
  EXPECT_EQ(Send(mng, nullptr, 0, 0, &responses, &count), 4u);  // time-out passed through
  // The flag is taken over even when the command fails: code 4 came with true, which replaces the
  // false of the first answer.
  EXPECT_TRUE(mng.IsBidiOn());
}

TEST_F(TransportBinding, FailingInitializeUnloadsOnlyWhenNoOtherInstanceRemains) {
  PlaceTransport();
  Script script;
  CatLogger logger(plugins_);
  // A result of 0 makes the transport's Initialize fail; the -1 set further down lets it succeed.
  script.setInitializeResult(0);
  _tagConnectInfo info = Printer();
  {
    CVeruduMng alone;
    EXPECT_FALSE(alone.Initialize(&info));
    EXPECT_TRUE(logger.Logged("pInitialize() failed."));
    _tagCmdSpec* responses = nullptr;
    uint32_t count = 0;
    // Send opens the connection itself when none is open, so this is the second Initialize the
    // counter sees.
    EXPECT_EQ(Send(alone, nullptr, 0, 0, &responses, &count), 1u);
    EXPECT_TRUE(logger.Logged("Initialize() failed."));
  }
  // The bundle was released after each failure; dlclose dropped the script's state only if no one
  // else held the module, and the test's own handle keeps it, so the counter keeps counting.
  EXPECT_EQ(script.counter("Initialize"), 2u);

  script.setInitializeResult(-1);
  CVeruduMng holder;
  ASSERT_TRUE(holder.Initialize(&info));
  // The setting belongs to the shared transport and not to an instance, so it changes only after
  // holder has its connection.
  script.setInitializeResult(0);
  CVeruduMng failing;
  EXPECT_FALSE(failing.Initialize(&info));
  // The holder's connection still works: the bundle stayed loaded.
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(Send(holder, nullptr, 0, 0, &responses, &count), 0u);
  CVeruduMng::FreeCommandResponse(responses, count);
}

TEST_F(TransportBinding, TransportStaysLoadedAfterTheLastInstanceWithoutTheLoadLock) {
  PlaceTransport();
  Script script;
  _tagConnectInfo info = Printer();
  {
    CVeruduMng first;
    ASSERT_TRUE(first.Initialize(&info));
  }
  // Another process of the application holds the load lock, and the transport file is gone:
  // only a reload would notice either, and a healthy command must not wait for one.
  void* held = nullptr;
  ASSERT_EQ(admbase::lock("verudu", &held, 1000), 0);
  std::filesystem::remove_all(plugins_ + "/molvinverudu.plugin");
  auto begin = std::chrono::steady_clock::now();
  {
    CVeruduMng second;
    _tagCmdSpec* responses = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(Send(second, nullptr, 0, 0, &responses, &count), 0u);
    CVeruduMng::FreeCommandResponse(responses, count);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200));
  admbase::unlock(held);
  EXPECT_EQ(script.counter("Initialize"), 2u);
}

TEST_F(TransportBinding, TransportWithoutInitializeIsReleased) {
  // The category logger has none of the transport functions.
  protocol_test::PlacePlugin(plugins_, "molvinverudu", TEST_PLUGINS_DIR "/catlogger.so");
  CatLogger logger(plugins_);
  _tagConnectInfo info = Printer();
  CVeruduMng mng;
  EXPECT_FALSE(mng.Initialize(&info));
  EXPECT_TRUE(logger.Logged("GetProcAddress(DLL_FUNC_INITIALIZE) failed."));
  // The message logged here shows that the failed Initialize left no module handle behind in the
  // instance.
  mng.Terminate();
  EXPECT_TRUE(logger.Logged("m_dllHandle is NULL."));
  uint32_t needed = 0;
  _tagCmdSpec spec = Command("print", "GetStatus");
  EXPECT_EQ(CVeruduMng::CreateXMLfromCmdSpec(&spec, nullptr, 0, &needed, nullptr, 0), 1u);
}

TEST_F(TransportBinding, ConcurrentFirstUseGivesEveryInstanceItsConnection) {
  PlaceTransport();
  Script script;
  std::vector<std::thread> threads;
  // The preset 99 differs from the expected 0, so a thread that never stored its result shows up
  // as a failure.
  std::vector<uint32_t> results(8, 99);
  for (size_t t = 0; t < results.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element, so the vector needs no lock.
    threads.emplace_back([&, t] {
      CVeruduMng mng;
      _tagCmdSpec* responses = nullptr;
      uint32_t count = 0;
      results[t] = Send(mng, nullptr, 0, 0, &responses, &count);
      if (results[t] == 0) CVeruduMng::FreeCommandResponse(responses, count);
    });
  }
  for (auto& t : threads) t.join();
  for (uint32_t r : results) EXPECT_EQ(r, 0u);
  EXPECT_EQ(script.commandCount(), results.size());
  EXPECT_EQ(script.counter("Initialize"), results.size());
  EXPECT_EQ(script.counter("Terminate"), results.size());
  EXPECT_EQ(script.counter("liveResponses"), 0u);
}

// Codes 0, 3, 4 and 8 keep their value, 9 to 12 become 12, 27, 30 and 32, and the unknown 13 and
// -1 become 1 with known set to false.
TEST(ResultCodes, TransportCodesMapIntoLibraryCodes) {
  struct Case {
    int code, result;
    bool known;
  } cases[] = {{0, 0, true},  {3, 3, true},   {4, 4, true},   {8, 8, true},  {9, 12, true},
               {10, 27, true}, {11, 30, true}, {12, 32, true}, {13, 1, false}, {-1, 1, false}};
  for (const auto& c : cases) {
    // The flag starts as the opposite of what is expected, so a conversion that leaves it
    // unwritten fails the test.
    bool known = !c.known;
    EXPECT_EQ(pipico::errorCodeConvertVerudu2Riza(c.code, &known), c.result) << c.code;
    EXPECT_EQ(known, c.known) << c.code;
  }
  EXPECT_EQ(pipico::errorCodeConvertVerudu2Riza(12, nullptr), 32);
}

// Accessor codes have a numbering of their own: 4 becomes 8 here, while the transport's 4 stays 4,
// so the two conversions cannot be exchanged.
TEST(ResultCodes, AccessorCodesMapIntoLibraryCodes) {
  struct Case {
    int code, result;
    bool known;
  } cases[] = {{0, 0, true}, {1, 2, true},  {2, 7, true},   {3, 10, true},
               {4, 8, true}, {5, 6, true},  {6, 11, true},  {7, 1, false}, {-3, 1, false}};
  for (const auto& c : cases) {
    bool known = !c.known;
    EXPECT_EQ(pipico::errorCodeConvertPipico2Riza(c.code, &known), c.result) << c.code;
    EXPECT_EQ(known, c.known) << c.code;
  }
}

}  // namespace

namespace {

TEST_F(TransportBinding, UnknownCodesAreLogged) {
  CatLogger logger(plugins_);
  pipico::errorCodeConvertVerudu2Riza(13, nullptr);
  pipico::errorCodeConvertPipico2Riza(9, nullptr);
  EXPECT_TRUE(logger.Logged("Illegal veruduErrorCode. [13]"));
  EXPECT_TRUE(logger.Logged("Illegal pipicoErrorCode. [9]"));
}

}  // namespace
