#include "CheckedFormat.h"

#include <charconv>

#include "CLogManager.h"
#include "CString.h"

namespace {

struct Conversion {
  char kind;      // 's', 'd', 'u', 'f'
  int precision;  // for 'f'
  size_t begin, end;
};

// The conversions of `format`; false for a conversion that is not supported.
bool Parse(const std::string& format, std::vector<Conversion>* out) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    const size_t begin = i++;
    if (i < format.size() && format[i] == '%') continue;
    int precision = 6;
    if (i < format.size() && format[i] == '.') {
      size_t digits = ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
      if (i == digits || i - digits > 2) return false;
      precision = std::stoi(format.substr(digits, i - digits));
      if (i >= format.size() || format[i] != 'f') return false;
    }
    if (i >= format.size()) return false;
    const char kind = format[i];
    if (kind != 's' && kind != 'd' && kind != 'u' && kind != 'f') return false;
    out->push_back({kind, precision, begin, i + 1});
  }
  return true;
}

bool Matches(char kind, const FormatArg& arg) {
  switch (kind) {
    case 's': return std::holds_alternative<std::string>(arg);
    case 'd': return std::holds_alternative<int64_t>(arg);
    case 'u': return std::holds_alternative<uint64_t>(arg);
    default: return std::holds_alternative<double>(arg);
  }
}

std::string Text(const Conversion& c, const FormatArg& arg, const std::string& decimalMark) {
  if (const auto* s = std::get_if<std::string>(&arg)) return *s;
  char buffer[400];
  std::to_chars_result r{};
  if (const auto* d = std::get_if<int64_t>(&arg)) r = std::to_chars(buffer, buffer + sizeof buffer, *d);
  else if (const auto* u = std::get_if<uint64_t>(&arg)) r = std::to_chars(buffer, buffer + sizeof buffer, *u);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(arg), std::chars_format::fixed, c.precision);
  if (r.ec != std::errc()) return {};
  std::string text(buffer, r.ptr);
  if (std::holds_alternative<double>(arg) && decimalMark != ".")
    if (const size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, decimalMark);
  return text;
}

// Drops the escape of every "%%" in a stretch of literal text.
void AppendLiteral(const std::string& format, size_t from, size_t to, std::string* out) {
  for (size_t i = from; i < to; ++i) {
    out->push_back(format[i]);
    if (format[i] == '%' && i + 1 < to && format[i + 1] == '%') ++i;
  }
}

}  // namespace

int CountConversions(const std::string& format) {
  std::vector<Conversion> conversions;
  return Parse(format, &conversions) ? static_cast<int>(conversions.size()) : -1;
}

bool CheckedFormat(const std::string& format, const std::vector<FormatArg>& args, std::string* out,
                   const std::string& decimalMark) {
  std::vector<Conversion> conversions;
  bool ok = Parse(format, &conversions) && conversions.size() == args.size();
  for (size_t i = 0; ok && i < args.size(); ++i) ok = Matches(conversions[i].kind, args[i]);
  if (!ok) {
    *out = format;
    return false;
  }
  out->clear();
  size_t at = 0;
  for (size_t i = 0; i < conversions.size(); ++i) {
    AppendLiteral(format, at, conversions[i].begin, out);
    *out += Text(conversions[i], args[i], decimalMark);
    at = conversions[i].end;
  }
  AppendLiteral(format, at, format.size(), out);
  return true;
}

std::string FormatOrLog(const std::string& format, const std::vector<FormatArg>& args, const char* what,
                        const std::string& decimalMark) {
  std::string text;
  if (!CheckedFormat(format, args, &text, decimalMark)) {
    CString message;
    message.Format("The text of %s does not match its %zu argument(s); shown unformatted.", what ? what : "",
                   args.size());
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'w', "", "", message);
  }
  return text;
}
