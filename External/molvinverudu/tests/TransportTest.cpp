/*
 * Drives the real transport plug-in against simulated printers and misbehaving socket peers, and
 * checks result codes, answers, timing and log text. A typical test first sets the time-out and
 * the printer's behaviour, then builds a Command, passes it to Send and examines the Outcome.
 * Commands that must share one handle go through SendOn instead. Callbacks carry the address of a
 * Counter on the test's stack, which therefore has to outlive the exchange. Request counts kept by
 * the simulator show whether a command was sent more than once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TransportFixture.h"
#include "XmlPxdInterface.h"
#include "ZephWire.h"

namespace {

using namespace transport_test;
using Clock = std::chrono::steady_clock;

// A null from ParamText becomes a marker text, so a missing element can be told from an empty one
// and no std::string is built from a null pointer.
std::string Text(const _tagCmdSpec& spec, const char* name) {
  const char* text = zephwire::ParamText(spec, name);
  return text ? text : "<absent>";
}

struct Counter {
  uint32_t calls = 0;
  uint32_t answerFrom = UINT32_MAX;  // answer 1 from this call on
  static uint32_t Call(const _tagCmdSpec*, void* self, void*) {
    auto* c = static_cast<Counter*>(self);
    // The count rises before the comparison, so answerFrom counts from zero: with 0 the first call
    // already answers 1, with 1 the first answers 0 and the second 1. The default UINT32_MAX can't
    // be exceeded, so the answer stays 0.
    return ++c->calls > c->answerFrom ? 1u : 0u;
  }
  tagVERUDU_CALLBACK_INFO Info(uint32_t kind) { return {&Counter::Call, this, nullptr, kind}; }
};

TEST_F(Transport, RenderedCommandReportsItsSizeAndParsesWithTheSuitesParser) {
  // The texts hold markup characters and the sequence ]]>, which may not stand unescaped in XML
  // text, plus one empty element. Each must come back unchanged from the parse below.
  Command command("print", "GetStatus",
                  {{"zeph:job_description", "a<b & \"c\""}, {"vcn:note", ""}, {"zeph:format", "]]> tail"}});
  const _tagXmlNameSpace extra{"x1", "urn:example:extra"};
  struct Case {
    const _tagXmlNameSpace* namespaces;
    uint32_t count;
  } cases[] = {{nullptr, 0}, {&extra, 1}};
  HMODULE parser = LoadLibrary(TEST_XMLPXD_PLUGIN);
  ASSERT_NE(parser, nullptr);
  auto create = reinterpret_cast<XMLPXD_CreateDocByBin>(GetProcAddress(parser, "CreateDocByBin"));
  auto destroy = reinterpret_cast<XMLPXD_DeleteDoc>(GetProcAddress(parser, "DeleteDoc"));
  ASSERT_TRUE(create && destroy);
  for (const Case& c : cases) {
    uint32_t needed = 0;
    // Without a buffer the call succeeds and just reports the size needed, which the later calls
    // then use.
    ASSERT_EQ(render(&command.spec, nullptr, 0, &needed, c.namespaces, c.count), 0u);
    // The non-zero filler makes a missing terminator visible. If the last byte were left
    // unwritten, strlen would run on to the string's own terminator and give needed instead of
    // needed - 1; a zero-filled buffer would hide that.
    std::string text(needed, '\x7f');
    uint32_t again = 0;
    EXPECT_NE(render(&command.spec, text.data(), needed - 1, &again, c.namespaces, c.count), 0u) << "too small";
    ASSERT_EQ(render(&command.spec, text.data(), needed, &again, c.namespaces, c.count), 0u);
    EXPECT_EQ(again, needed);
    EXPECT_EQ(std::strlen(text.c_str()), needed - 1u) << "the size counts the terminator";
    text.resize(needed - 1);
    EXPECT_NE(text.find("xmlns:zeph="), std::string::npos);
    EXPECT_NE(text.find("xmlns:vcn="), std::string::npos);
    unsigned err = 0;
    void* doc = create(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0, &err);
    EXPECT_NE(doc, nullptr) << text;
    if (doc) destroy(doc);
    std::vector<_tagCmdSpec> back;
    ASSERT_TRUE(zephwire::Parse(text.data(), text.size(), zephwire::kCommandRoot, nullptr, &back)) << text;
    EXPECT_EQ(Text(back[0], "zeph:job_description"), "a<b & \"c\"");
    EXPECT_EQ(Text(back[0], "vcn:note"), "") << "an empty element stays empty, not absent";
    EXPECT_EQ(Text(back[0], "zeph:format"), "]]> tail");
    // Parse leaves the contents of each parsed spec to the caller, so they are freed before back
    // goes out of scope.
    zephwire::FreeSpecContents(&back[0]);
  }
  FreeLibrary(parser);
}

TEST_F(Transport, RawStatusWrittenThroughTheRawFilterIsWellFormed) {
  std::string probePath = InstallPlugin(plugins, TEST_PLUGINS_DIR "/ZephProbe.so", "");
  HMODULE probe = LoadLibrary(probePath.c_str());
  ASSERT_NE(probe, nullptr);
  auto write = reinterpret_cast<unsigned (*)(_tagRizaConfig*, const char*)>(GetProcAddress(probe, "ProbeWriteRawStatus"));
  ASSERT_NE(write, nullptr);
  _tagRizaConfig config = Config(kFirst);
  std::string file = zarvet::test::Root() + "/status.xml";
  ASSERT_EQ(write(&config, file.c_str()), 0u);
  std::string text = zarvet::test::ReadFile(file);
  EXPECT_NE(text.find("<zeph:status>idle</zeph:status>"), std::string::npos) << text;
  EXPECT_EQ(text.find('\0'), std::string::npos) << "no terminator written";
  // Needs xmllint on the search path; its exit status is zero for a well-formed document.
  EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0) << text;
  FreeLibrary(probe);
}

TEST_F(Transport, AnswersCarryTheirElementsAndEmptyTextStaysEmpty) {
  Command status("print", "GetStatus");
  Outcome out = Send(kFirst, status.spec);
  ASSERT_EQ(out.code, 0u);
  ASSERT_EQ(out.responses.size(), 1u);
  EXPECT_STREQ(out.responses[0].service, "print");
  EXPECT_STREQ(out.responses[0].operation, "GetStatus");
  EXPECT_EQ(Text(out.responses[0], "zeph:response"), "OK");
  EXPECT_EQ(Text(out.responses[0], "zeph:status"), "idle");
  EXPECT_EQ(Text(out.responses[0], "zeph:status_detail_list"), "") << "empty, not absent";
  const _tagXmlElemKeyValue* markers = nullptr;
  for (uint32_t i = 0; i < out.responses[0].paramCount; ++i)
    if (std::strcmp(out.responses[0].params[i].name, "zeph:marker_info") == 0) markers = &out.responses[0].params[i];
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->childCount, 4u) << "four ink tanks";
}

TEST_F(Transport, SlowPrinterEndsWithTheResponseTimeoutCode) {
  SetResponseTimeout(300);
  sim->Update(0, [](SimPrinterConfig& p) { p.delayMs = 3000; });
  Command status("print", "GetStatus");
  Outcome out = Send(kFirst, status.spec);
  EXPECT_EQ(out.code, VERUDU_RESPONSE_TIMEOUT);
  // The lower bound shows that the transport really waited for about the 300 ms set above. The
  // upper one shows that it gave up by itself, well before the simulator's 3000 ms delay was over.
  EXPECT_GE(out.ms, 250);
  EXPECT_LT(out.ms, 1500);
  EXPECT_EQ(sim->Count(kFirst, "GetStatus"), 1u) << "the transport itself never retries";
}

TEST_F(Transport, TricklingPeerEndsWithTheResponseTimeoutAndOneLogRecordWithoutSecrets) {
  InstallPlugin(plugins, TEST_LOGGER_PLUGIN, "molvinLogger");
  // One byte every 50 ms: never silent for long, but far below the floor rate.
  RawPeer peer([](int fd, const std::atomic<bool>& stop) {
    if (!RawPeer::ReadRequest(fd)) return;
    // A frame header that announces 4000 bytes of XML, which then come one at a time.
    const std::string head =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfa8\r\n" + zephwire::FrameHeader(4000, 0);
    // fa8 is hexadecimal for 4008, 8 more than the 4000 XML bytes, because the frame header
    // travels in the same chunk. MSG_NOSIGNAL turns a closed connection into an error return;
    // otherwise SIGPIPE could end the test process.
    if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) <= 0) return;
    // One byte in 50 ms is about 20 bytes per second, against the floor of 1024 named in the log
    // message. The loop could run for 5 seconds, so ending near 400 ms is the transport's own
    // decision.
    for (int i = 0; i < 100 && !stop; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (::send(fd, "x", 1, MSG_NOSIGNAL) <= 0) return;
    }
  });
  ASSERT_NE(peer.Port(), 0);
  constexpr unsigned kTimeoutMs = 400;
  SetTransport(peer.Port(), kTimeoutMs);
  Command login("joblog", "GetStatus", {{"vcn:kwdatakey2", "S3CRET-LOGIN-CODE"}, {"zeph:password", "hunter2"}});
  Outcome out = Send("127.0.0.1", login.spec);
  EXPECT_EQ(out.code, VERUDU_RESPONSE_TIMEOUT);
  EXPECT_GE(out.ms, static_cast<long>(kTimeoutMs) - 50);
  EXPECT_LT(out.ms, static_cast<long>(kTimeoutMs) + 400);

  std::string log = LibraryLog();
  EXPECT_NE(log.find("exchange with 127.0.0.1 failed: answer slower than 1024 bytes/s for the response time-out "
                     "(transport code 12)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("S3CRET"), std::string::npos);
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  size_t records = 0;
  // Stepping one past each match lets find reach the next one, so the loop counts the occurrences.
  for (size_t at = 0; (at = log.find("exchange with", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, 1u) << log;
}

TEST_F(Transport, EveryFailureKindReachesTheLibraryLog) {
  InstallPlugin(plugins, TEST_LOGGER_PLUGIN, "molvinLogger");
  SetResponseTimeout(300);
  sim->Update(0, [](SimPrinterConfig& p) { p.garbage = true; });
  sim->Update(1, [](SimPrinterConfig& p) { p.delayMs = 2000; });
  Command status("print", "GetStatus");
  struct Case {
    const char* address;
    uint32_t code;
    const char* reason;
  } cases[] = {
      {kFirst, VERUDU_PROTOCOL_ERROR, "malformed answer frame"},
      {kSecond, VERUDU_RESPONSE_TIMEOUT, "within the response time-out"},
      {"127.0.0.9", VERUDU_NO_CONNECTION, "Couldn't connect to server"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.address, status.spec).code, c.code) << c.address;
    std::string prefix = std::string("exchange with ") + c.address + " failed: ";
    std::string suffix = "(transport code " + std::to_string(c.code) + ")";
    std::istringstream lines(LibraryLog());
    bool found = false;
    // The log keeps growing from case to case, so a record is recognised by address, reason and
    // code together. The reason and the code are searched from the prefix onwards, which means
    // that parts spread over different lines don't count as a match.
    for (std::string line; std::getline(lines, line);) {
      size_t at = line.find(prefix);
      found = found || (at != std::string::npos && line.find(c.reason, at) != std::string::npos &&
                        line.find(suffix, at) != std::string::npos);
    }
    EXPECT_TRUE(found) << prefix << c.reason << "\n" << LibraryLog();
  }
}

TEST_F(Transport, PeerThatStopsReadingEndsWithTheSendTimeout) {
  // A small receive buffer and no reads: the upload stalls once the socket buffers are full.
  RawPeer peer(
      [](int, const std::atomic<bool>& stop) {
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      },
      4096);
  ASSERT_NE(peer.Port(), 0);
  SetTransport(peer.Port(), 300);
  // 16 MiB is far more than the socket buffers take in, so the upload is still unfinished when the
  // peer's side is full. The spec borrows this memory, so data has to live until Send returns.
  std::vector<uint8_t> data(16u << 20, 0x5A);
  Command send("print", "SendData");
  send.spec.appData = data.data();
  send.spec.appDataSize = static_cast<uint32_t>(data.size());
  Outcome out = Send("127.0.0.1", send.spec);
  EXPECT_EQ(out.code, VERUDU_SEND_TIMEOUT);
  EXPECT_LT(out.ms, 2000);
}

TEST_F(Transport, NameThatDoesNotResolveGivesTheNameResolutionCode) {
  Command status("print", "GetStatus");
  _tagConnectInfo info = Connect("printer.invalid");
  EXPECT_EQ(Send("printer.invalid", status.spec, {}, &info).code, VERUDU_NAME_NOT_RESOLVED);
}

TEST_F(Transport, LibraryRetriesTimeoutsAsWholeSequences) {
  SetResponseTimeout(200);
  sim->Update(0, [](SimPrinterConfig& p) { p.delayMs = 3000; });
  InstallPlugin(plugins, TEST_DEVICE_PLUGIN, "molvinDevice");
  HMODULE device = LoadLibrary((plugins + "/molvinDevice.plugin").c_str());
  ASSERT_NE(device, nullptr);
  auto timeZone = reinterpret_cast<PD_GETTIMEZONE>(GetProcAddress(device, "PDGetTimeZone"));
  ASSERT_NE(timeZone, nullptr);
  _tagRizaConfig config = Config(kFirst, 2);
  // config holds just the address of pause, so pause has to stay alive during the call.
  _tagRizaRetryOverride pause{0, 100};
  config.retryOverridePresent = 1;
  config.retryOverride = &pause;
  int32_t offset = 0;
  EXPECT_EQ(timeZone(&config, &offset), 32u) << "response time-out, mapped";
  // The simulator counts requests although it answers none in time. A retry count of 2 adds two
  // attempts to the first one, and each meets the same 3000 ms delay with a 200 ms time-out, which
  // gives three.
  EXPECT_EQ(sim->Count(kFirst, "GetConfiguration"), 3u) << "one attempt and two retries";
  FreeLibrary(device);
}

TEST_F(Transport, CancelQueryEndsASlowExchangeWithinASecond) {
  SetResponseTimeout(20000);
  sim->Update(0, [](SimPrinterConfig& p) { p.delayMs = 10000; });
  struct Cancel {
    static int Query(void* context) { return Clock::now() >= *static_cast<Clock::time_point*>(context) ? 1 : 0; }
  };
  // The query answers 0 until this moment and 1 afterwards. At 200 ms it comes long before both
  // the printer's 10 s delay and the 20 s time-out, so neither of those can explain an early end.
  Clock::time_point when = Clock::now() + std::chrono::milliseconds(200);
  _tagConnectInfo info = Connect(kFirst);
  VERUDU_CANCEL_QUERY query = &Cancel::Query;
  void* context = &when;
  // The reserved area is plain bytes, so the pointers are copied in with memcpy, without relying
  // on alignment. Send copies the whole structure, and when has to outlive the exchange.
  std::memcpy(info.reserved + kVeruduCancelQueryOffset, &query, sizeof query);
  std::memcpy(info.reserved + kVeruduCancelContextOffset, &context, sizeof context);
  Command status("print", "GetStatus");
  Outcome out = Send(kFirst, status.spec, {}, &info);
  EXPECT_EQ(out.code, VERUDU_ABORTED);
  EXPECT_LT(out.ms, 1000);
}

TEST_F(Transport, CallbackAnswersEndTheExchangeWithTheAbortCode) {
  struct Case {
    size_t printer;
    const char* address;
    uint32_t kind;
  } cases[] = {{0, kFirst, VERUDU_CALLBACK_RESPONSEWAIT}, {1, kSecond, VERUDU_CALLBACK_DATASIZE}};
  for (const Case& c : cases) {
    // Small chunks split the answer into several responses, so the size callback is reached a
    // second time.
    sim->Update(c.printer, [](SimPrinterConfig& p) { p.chunkSize = 64; });
    uint64_t handle = 0;
    _tagConnectInfo connect{};
    std::string job = OpenJobLog(c.address, &handle, &connect);
    ASSERT_FALSE(job.empty());
    // Set after the job log is open, so that the delay falls on ReceiveData. 400 ms is below the
    // 2000 ms time-out from SetUp, so the abort can't be confused with a time-out.
    sim->Update(c.printer, [](SimPrinterConfig& p) { p.delayMs = 400; });
    Command receive("joblog", "ReceiveData",
                    {{"zeph:jobID", job}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:5"}});
    Counter counter;
    counter.answerFrom = 1;
    Outcome out = SendOn(handle, connect, receive.spec, {counter.Info(c.kind)});
    EXPECT_EQ(out.code, VERUDU_ABORTED) << "kind " << c.kind;
    EXPECT_EQ(counter.calls, 2u) << "the first non-zero answer ends it, kind " << c.kind;
    // In the size case the first call had answered 0 before the abort, yet no partial answer may
    // be handed out.
    EXPECT_TRUE(out.responses.empty());
  }
}

TEST_F(Transport, ChunkedReceiveDataArrivesAsSeveralResponsesOfOneSend) {
  sim->Update(0, [](SimPrinterConfig& p) { p.chunkSize = 64; });
  uint64_t handle = 0;
  _tagConnectInfo connect{};
  std::string job = OpenJobLog(kFirst, &handle, &connect);
  ASSERT_FALSE(job.empty());
  Command receive("joblog", "ReceiveData",
                  {{"zeph:jobID", job}, {"zeph:format", "PrintJobLog"}, {"zeph:joblog_range", "1:5"}});
  // Both kinds are registered for one exchange. With the default answerFrom they answer 0
  // throughout, so neither ends it.
  Counter sizes, waits;
  Outcome out = SendOn(handle, connect, receive.spec,
                       {sizes.Info(VERUDU_CALLBACK_DATASIZE), waits.Info(VERUDU_CALLBACK_RESPONSEWAIT)});
  ASSERT_EQ(out.code, 0u);
  ASSERT_GT(out.responses.size(), 1u);
  EXPECT_EQ(sizes.calls, out.responses.size()) << "one size call per response";
  for (size_t i = 0; i < out.responses.size(); ++i) {
    const _tagCmdSpec& r = out.responses[i];
    EXPECT_EQ(Text(r, "zeph:response"), "OK");
    EXPECT_LE(r.appDataSize, 64u);
    EXPECT_GT(r.appDataSize, 0u);
    EXPECT_NE(Text(r, "zeph:datasize"), "<absent>");
    // The last response must carry vcn:kwdatakey6 and the ones before it vcn:kwdatakey5. With
    // three responses, i = 0 and 1 look for the latter and i = 2 for the former.
    EXPECT_NE(Text(r, i + 1 == out.responses.size() ? "vcn:kwdatakey6" : "vcn:kwdatakey5"), "<absent>") << i;
  }
  EXPECT_EQ(sim->Count(kFirst, "ReceiveData"), 1u) << "one command, several responses";
}

TEST_F(Transport, ApplicationDataFileArrivesByteIdenticalInBlocks) {
  std::string data(3u << 20, '\0');
  // Moving on by 1 MiB adds 2^20 times an odd number, which after the shift by 13 changes the byte
  // by 128 modulo 256. Neighbouring blocks therefore differ everywhere, and swapping or repeating
  // one would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::string file = zarvet::test::Root() + "/firmware.bin";
  ASSERT_TRUE(zarvet::test::WriteFile(file, data));
  Command upload("print", "SendData");
  std::strcpy(upload.spec.appDataPath, file.c_str());
  // This sets the block size: 3 MiB in blocks of 1 MiB gives the three progress calls expected
  // below.
  upload.spec.memorySize = 1u << 20;
  Counter progress;
  Outcome out = Send(kFirst, upload.spec, {progress.Info(VERUDU_CALLBACK_SENDPROGRESS)});
  ASSERT_EQ(out.code, 0u);
  EXPECT_EQ(progress.calls, 3u) << "one call per 1 MiB block";
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print both 3 MiB strings.
  EXPECT_TRUE(sim->LastAppData(kFirst) == data) << "data changed on the way";

  Counter refuse;
  refuse.answerFrom = 0;
  EXPECT_EQ(Send(kFirst, upload.spec, {refuse.Info(VERUDU_CALLBACK_SENDPROGRESS)}).code, VERUDU_ABORTED);

  std::string block = "in memory";
  Command small("print", "SendData");
  small.spec.appData = reinterpret_cast<uint8_t*>(block.data());
  small.spec.appDataSize = static_cast<uint32_t>(block.size());
  ASSERT_EQ(Send(kFirst, small.spec).code, 0u);
  EXPECT_EQ(sim->LastAppData(kFirst), block);
}

TEST_F(Transport, OnlyCommandsOfAOneWayJobAreNotBidirectional) {
  _tagConnectInfo info = Connect(kFirst);
  uint64_t handle = initialize(&info);
  handles.push_back(handle);
  Command start("print", "StartJob", {{"zeph:jobID", "12345678"}, {"zeph:bidi", "0"}});
  Command body("print", "SendData", {{"zeph:jobID", "12345678"}});
  Command other("print", "SendData", {{"zeph:jobID", "87654321"}});
  Command status("print", "GetStatus");
  Command twoWay("print", "StartJob", {{"zeph:jobID", "12345678"}, {"zeph:bidi", "1"}});
  // The steps share one handle and depend on their order. StartJob with zeph:bidi 0 makes job
  // 12345678 one-way; its SendData then reports false, while another job id or a command without
  // an id stays true. The mark survives those commands in between, and a second StartJob with
  // zeph:bidi 1 clears it, so the last SendData is true.
  struct Step {
    const _tagCmdSpec* command;
    bool bidi;
  } steps[] = {{&status.spec, true}, {&start.spec, false}, {&body.spec, false}, {&other.spec, true},
               {&status.spec, true}, {&body.spec, false}, {&twoWay.spec, true}, {&body.spec, true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    Outcome out = SendOn(handle, info, *steps[i].command);
    EXPECT_EQ(out.code, 0u);
    EXPECT_EQ(out.bidi, steps[i].bidi) << "step " << i;
  }
}

TEST_F(Transport, ConnectionFailuresGiveTheirOwnCodes) {
  // The fixture's simulator is replaced by one with three faulty printers. The configuration has
  // to be rewritten after the new one has started, because SetResponseTimeout takes the port from
  // sim. TearDown then stops the replacement.
  sim->Stop();
  SimConfig config;
  const char* faulty[] = {"127.0.0.4", "127.0.0.5", "127.0.0.6"};
  for (const char* address : faulty) {
    config.printers.emplace_back();
    config.printers.back().address = address;
  }
  config.printers[0].dropConnection = true;
  config.printers[1].garbage = true;
  config.printers[2].cutShort = true;
  sim = std::make_unique<CPrinterSim>(config);
  std::string error;
  ASSERT_TRUE(sim->Start(&error)) << error;
  SetResponseTimeout(2000);
  Command status("print", "GetStatus");
  struct Case {
    uint32_t portType;
    const char* address;
    uint32_t code;
  } cases[] = {
      {1, "127.0.0.9", VERUDU_NO_CONNECTION},          // nobody listens
      {1, faulty[0], VERUDU_PROTOCOL_ERROR},           // closes without an answer
      {1, faulty[1], VERUDU_PROTOCOL_ERROR},           // malformed answer
      {1, faulty[2], VERUDU_PROTOCOL_ERROR},           // closes in the middle of a frame
      {3, "/dev/usb/lp0", VERUDU_NO_CONNECTION},       // no USB device in this build
      {1, "127.0.0.2/zeph?x=", VERUDU_INVALID_ARGUMENT},  // not a host: never turned into a URL
      {1, "user@127.0.0.2", VERUDU_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    _tagConnectInfo info = Connect("");
    info.portType = c.portType;
    std::strcpy(info.portName, c.address);
    Outcome out = Send(c.address, status.spec, {}, &info);
    EXPECT_EQ(out.code, c.code) << c.address;
    EXPECT_TRUE(out.responses.empty());
  }
  _tagConnectInfo info = Connect(faulty[0]);
  EXPECT_EQ(SendOn(999999, info, status.spec).code, VERUDU_INVALID_ARGUMENT) << "unknown handle";
}

TEST_F(Transport, HandlesOnDifferentThreadsRunAtOnce) {
  sim->Update(0, [](SimPrinterConfig& p) { p.delayMs = 300; });
  sim->Update(1, [](SimPrinterConfig& p) { p.delayMs = 300; });
  Command status("print", "GetStatus");
  uint32_t codes[2] = {99, 99};
  auto begin = Clock::now();
  std::thread threads[2];
  const char* addresses[2] = {kFirst, kSecond};
  for (int i = 0; i < 2; ++i)
    threads[i] = std::thread([&, i] {
      // The threads call the bound functions directly, since Send would append to the fixture's
      // handles and handedOut from both threads without a lock. Each thread writes its own element
      // of codes, which is read after the joins.
      _tagConnectInfo info = Connect(addresses[i]);
      uint64_t handle = initialize(&info);
      _tagCmdSpec* responses = nullptr;
      uint32_t count = 0;
      bool bidi = true;
      codes[i] = send(&info, nullptr, nullptr, &status.spec, nullptr, 0, &responses, &count, &bidi, handle, nullptr, 0);
      release(responses, count);
      terminate(handle);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(codes[1], 0u);
  // Each printer waits 300 ms, so two exchanges in a row would need at least 600 ms; staying below
  // 590 means that they overlapped.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count(), 590) << "the two exchanges ran one after the other";
}

}  // namespace
