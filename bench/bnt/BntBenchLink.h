// The application's end of a pipe pair of zarvetBnt, for the benchmarks.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BntMessage.h"
#include "CCommonUtility.h"
#include "CNamedPipeClient.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"
#include "../PrivateHome.h"

namespace bntbench {

inline std::string PipePath(const std::string& name) {
  std::string path;
  CCommonUtility::CreatePipeName(name, &path);
  return path;
}

class Link {
 public:
  // `giveUpMs`: how long a receive waits for the task before the conversation counts as broken.
  Link(const std::string& serverIn, const std::string& serverOut, unsigned giveUpMs = 60000)
      : pipe_(serverOut.c_str(), serverIn.c_str(), true, 0, kBntMessageMaxBytes, kBntMessageMaxBytes, nullptr, 10000,
              giveUpMs) {
    xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false);
  }
  bool Open() { return pipe_.Open(); }
  bool Send(const CBntMessage& m) {
    std::string text;
    CPipeData data(kBntMessageMaxBytes);
    unsigned written = 0;
    return m.Serialize(&text, &xml_) &&
           data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
           pipe_.Send(data, &written);
  }
  bool Receive(std::string* text) {
    CPipeData data(kBntMessageMaxBytes);
    if (!pipe_.Receive(&data)) return false;
    text->assign(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
    return true;
  }
  bool Ask(const CBntMessage& m) {
    std::string reply;
    return Send(m) && Receive(&reply);
  }
  CCommonXmlPxd& Xml() { return xml_; }

 private:
  CNamedPipeClient pipe_;
  CCommonXmlPxd xml_;
};

inline CBntMessage Request(BNT_MESSAGE_TYPE type, bool reply) {
  CBntMessage m(type, reply);
  m.SetEventName("bench");
  return m;
}

// Receives the results of a session, answering each with "ok", until the last; `accept` may
// refuse a result. False when the conversation broke off or a result was refused.
template <typename Accept>
bool ReceiveAllResults(Link& app, Accept accept) {
  CBntMessage okReply(BNT_MESSAGE_TYPE_REPLY, false);
  okReply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
  bool ok = true;
  for (bool last = false; ok && !last;) {
    std::string text;
    CBntMessage result;
    ok = app.Receive(&text) && result.DeserializeResult(text, &app.Xml()) && app.Send(okReply) && accept(result);
    last = result.IsLastResult();
  }
  return ok;
}

// Runs the benchmarks in a private home (pipes, locks, logs, databases) made from `pattern`
// (ending in XXXXXX), given in *root; BENCH_KEEP keeps it afterwards.
inline int RunInPrivateHome(int argc, char** argv, std::string pattern, std::string* root) {
  if (!mkdtemp(pattern.data())) return 1;
  *root = pattern;
  for (const char* name : benchhome::kHomeVariables) setenv(name, root->c_str(), 1);
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("BENCH_KEEP")) std::filesystem::remove_all(*root);
  return 0;
}

}  // namespace bntbench
