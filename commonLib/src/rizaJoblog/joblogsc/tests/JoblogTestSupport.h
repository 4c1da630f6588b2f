// Fixtures of the job-log plug-in tests: connection settings, scripted printer answers and the
// field items of a printer's job log.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProtocolTestSupport.h"
#include "rizaJoblog.h"

namespace joblog_test {

// A packed field read by value (the assertions take their arguments by reference).
template <typename T>
T Val(T value) {
  return value;
}

inline _tagRizaConfig Config() {
  _tagRizaConfig config{};
  config.connectInfo.portType = 1;
  std::strcpy(config.connectInfo.portName, "127.0.0.1");
  return config;
}

inline std::string Ok(const std::string& more = "") {
  return "<response><zeph:response>OK</zeph:response>" + more + "</response>";
}
inline std::string Ng(const std::string& detail) {
  return "<response><zeph:response>NG</zeph:response><zeph:response_detail>" + detail +
         "</zeph:response_detail></response>";
}
// An element of the job-log service, with its format attribute.
inline std::string Joblog(const std::string& name, const std::string& text) {
  return "<" + name + " format=\"PrintJobLog\">" + text + "</" + name + ">";
}
inline std::string Item(const std::string& name, unsigned order, const std::string& type,
                        const std::string& unit = "", const std::string& factor = "") {
  std::string item = "<zeph:item name=\"" + name + "\" order=\"" + std::to_string(order) + "\" type=\"" + type + "\"";
  if (!unit.empty()) item += " unit=\"" + unit + "\"";
  if (!factor.empty()) item += " factor=\"" + factor + "\"";
  return item + "/>";
}
inline std::string FieldSet(const std::string& number, const std::vector<std::string>& items,
                            const std::string& meta = "job_record_number") {
  std::string body;
  for (const auto& i : items) body += i;
  return "<zeph:joblog_record_format format=\"PrintJobLog\" number=\"" + number + "\">" + body +
         "</zeph:joblog_record_format>" + Joblog("zeph:joblog_record_format_meta", meta);
}

// The scripted transport as the printer, with the library log recorded.
class ScriptedJoblogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugins_ = protocol_test::UseScriptedTransport();
    log_ = std::make_unique<protocol_test::CatLogger>(plugins_, TEST_CAT_LOGGER);
  }
  void Answer(const std::string& xml, uint32_t code = 0, const std::vector<uint8_t>& data = {}) {
    ASSERT_TRUE(script.queue(code, true, xml.c_str(), data.empty() ? nullptr : data.data(),
                             static_cast<uint32_t>(data.size())))
        << xml;
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < script.commandCount(); ++i) out.push_back(script.Command(i).operation);
    return out;
  }
  std::string plugins_;
  std::unique_ptr<protocol_test::CatLogger> log_;
  _tagRizaConfig config = Config();
  protocol_test::Script script;
};

}  // namespace joblog_test
