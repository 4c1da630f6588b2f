/*
 * Turns the program's single argument string into a TediArguments, or into an error text.
 * ParseTediArguments cuts the string at commas, matches each piece against the key expected at
 * that position, decodes its value and then checks times, paths and printer ids. Cutting comes
 * before decoding, so an encoded comma stays inside its value. Results are collected in a local
 * object and moved to the caller only at the end, so a refused string changes nothing there.
 */
#include "TediArguments.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "CStringUtils.h"

namespace {

// The order is part of the format: the parser demands these keys in this sequence and later picks
// values by the same index, for example 5 for end_time and 6 for start_time. A change here must be
// matched in those indexes and in the usage text.
constexpr const char* kKeys[] = {"execlog_path", "execlog_level", "applogger_path", "costcalc_path",
                                 "destination_path", "end_time", "start_time", "resource_path",
                                 "language", "costsetting_path", "printerid"};

// Decimal Unix seconds, nothing else: no sign, blank or trailing text.
bool ParseTime(const std::string& text, int64_t* value) {
  // Eighteen digits give at most 999999999999999999, which fits int64_t, so strtoll cannot
  // overflow.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// Empty parts are dropped, so "A__B_" gives A and B, and an empty text gives an empty list.
std::vector<std::string> SplitPrinterIds(const std::string& text) {
  std::vector<std::string> ids;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('_', start);
    std::string id = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!id.empty()) ids.push_back(std::move(id));
    if (bar == std::string::npos) return ids;
    start = bar + 1;
  }
}

// Empty, or an absolute path of printable bytes: the task's language step gives nothing else.
bool CheckResourcePath(const std::string& path) {
  if (path.empty()) return true;
  if (path[0] != '/') return false;
  // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, pass; as negative signed
  // values they would fall below 0x20.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

const char* const kTediUsage =
    "usage: tedi execlog_path=V,execlog_level=V,applogger_path=V,costcalc_path=V,destination_path=V,"
    "end_time=V,start_time=V,resource_path=V,language=V,costsetting_path=V,printerid=V\n"
    "  the eleven items in this order, each value encoded as the background task encodes it;\n"
    "  end_time and start_time are decimal Unix seconds, printerid joins the printer ids with \"_\".\n"
    "  resource_path is read and checked (empty or an absolute path) but not used: the core offers no\n"
    "  language resources, so the file is written in the core's own language whatever it names.\n";

bool ParseTediArguments(const std::string& argument, TediArguments* out, std::string* error) {
  std::string ignored;
  // The caller may pass null for error; messages then go to a local string, which spares each
  // failure path a test.
  if (!error) error = &ignored;
  if (!out) {
    *error = "no output";
    return false;
  }
  std::string values[std::size(kKeys)];
  size_t start = 0;
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    // npos marks that the previous item ended the string, so a further key has nothing left to
    // match.
    if (start == std::string::npos) {
      *error = std::string("missing item ") + kKeys[k];
      return false;
    }
    const size_t comma = argument.find(',', start);
    const std::string item = argument.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? std::string::npos : comma + 1;
    const size_t eq = item.find('=');
    if (eq == std::string::npos || item.compare(0, eq, kKeys[k]) != 0 || eq != std::string(kKeys[k]).size()) {
      *error = std::string("expected item ") + kKeys[k];
      return false;
    }
    if (!CStringUtils::DecodeCommandValue(item.substr(eq + 1), &values[k])) {
      *error = std::string("badly encoded value of ") + kKeys[k];
      return false;
    }
  }
  // After the last item start is npos unless another comma followed, so even a bare trailing comma
  // is refused.
  if (start != std::string::npos) {
    *error = "unexpected item after printerid";
    return false;
  }
  TediArguments parsed;
  parsed.execLogPath = values[0];
  parsed.execLogLevel = values[1];
  parsed.appLoggerPath = values[2];
  parsed.costCalcPath = values[3];
  parsed.destinationPath = values[4];
  if (!ParseTime(values[5], &parsed.endTime) || !ParseTime(values[6], &parsed.startTime)) {
    *error = "start_time and end_time must be decimal Unix seconds";
    return false;
  }
  if (parsed.startTime > parsed.endTime) {
    *error = "start_time is after end_time";
    return false;
  }
  if (parsed.destinationPath.empty() || parsed.costCalcPath.empty()) {
    *error = "destination_path and costcalc_path must not be empty";
    return false;
  }
  if (!CheckResourcePath(values[7])) {
    *error = "resource_path must be empty or an absolute path";
    return false;
  }
  parsed.resourcePath = values[7];
  parsed.language = values[8];
  parsed.costSettingPath = values[9];
  parsed.printerIds = SplitPrinterIds(values[10]);
  *out = std::move(parsed);
  return true;
}
