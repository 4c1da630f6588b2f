// The staged logger plug-in, settings blocks and child processes for the logger tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AppLoggerInfo.h"
#include "MacUtility.h"
#include "ChildProcess.h"
#include "PluginBindings.h"

namespace logger_test {

struct Plugin : zarvet::test::LoggerPlugin {
  Plugin() : LoggerPlugin(MOLVINLOGGER_PLUGIN) {}
};

inline tagAPPLOGGER_INFO_t MakeInfo(const std::string& path, const std::string& level = "*",
                                    uint32_t rotation = 0, uint64_t maxsize = 0) {
  tagAPPLOGGER_INFO_t info{};
  strcpy_s(info.path, sizeof info.path, path.c_str());
  strcpy_s(info.AppId, sizeof info.AppId, "APP");
  strcpy_s(info.level, sizeof info.level, level.c_str());
  info.rotation = rotation;
  info.maxsize = maxsize;
  return info;
}

// Splits at "\r\n"; a tail without its separator becomes the last element.
inline std::vector<std::string> Records(const std::string& text, const std::string& separator = "\r\n") {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    out.push_back(text.substr(start, at - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

using Child = zarvet::test::Child;

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator)
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// "YYYY-MM-DDThh:mm:ss" followed by a signed "hh:mm" offset.
inline bool IsTimeStamp(const std::string& text) {
  const std::string shape = "dddd-dd-ddTdd:dd:dd?dd:dd";
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    if (shape[i] == 'd' ? !(c >= '0' && c <= '9') : shape[i] == '?' ? (c != '+' && c != '-') : c != shape[i])
      return false;
  }
  return true;
}

// "0x" and eight lower-case hexadecimal digits of the pid.
inline std::string PidField(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(pid));
  return text;
}

// The number after "name=" in a helper's summary line, or -1.
inline long SummaryValue(const std::string& summary, const std::string& name) {
  size_t at = summary.find(name + "=");
  return at == std::string::npos ? -1 : std::strtol(summary.c_str() + at + name.size() + 1, nullptr, 10);
}

inline std::string Helper(const char* name) { return std::string(TEST_HELPERS_DIR) + "/" + name; }

}  // namespace logger_test
