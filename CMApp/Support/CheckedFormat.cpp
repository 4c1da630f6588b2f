/*
 * Fills a printf-like format from typed arguments without handing it to printf. Parse first turns
 * the text into a list of conversions and an argument count; CheckedFormat then compares count and
 * kinds with the arguments before it writes anything, so a mismatch yields the raw format and
 * false. FormatOrLog builds on that for display texts, logging the mismatch and returning the raw
 * format.
 */
#include "CheckedFormat.h"

#include <charconv>

#include "CLogManager.h"
#include "CString.h"

namespace {

struct Conversion {
  char kind;      // 's' (also %@), 'd', 'u', 'f'
  int precision;  // for 'f'
  // Zero-based index into the arguments; several conversions may share one.
  size_t argument;
  // Half-open range in the format, from the '%' to one past the kind letter.
  size_t begin, end;
};

// The argument count can be smaller than the number of conversions: "%1$s %1$s" has two
// conversions but one argument.
struct Parsed {
  std::vector<Conversion> conversions;
  size_t arguments = 0;
};

// Up to two decimal digits at `i`; the value, or -1 when there are none or more.
int Digits(const std::string& format, size_t* i) {
  const size_t from = *i;
  while (*i < format.size() && format[*i] >= '0' && format[*i] <= '9') ++*i;
  // The limit of two digits also keeps stoi well inside the int range.
  if (*i == from || *i - from > 2) return -1;
  return std::stoi(format.substr(from, *i - from));
}

// The conversions of `format`; false for a conversion that is not supported, for a text that
// mixes numbered and unnumbered conversions, and for numbered ones that leave a position out or
// read one position as two kinds.
bool Parse(const std::string& format, Parsed* out) {
  // The first conversion settles this, and each later one has to agree.
  int numbered = -1;  // unknown, 0 no, 1 yes
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    const size_t begin = i++;
    // The index stands on the second '%', and the loop's own increment steps past it, so that sign
    // cannot start a conversion.
    if (i < format.size() && format[i] == '%') continue;
    size_t argument = out->conversions.size();
    const bool hasPosition = i < format.size() && format[i] >= '1' && format[i] <= '9';
    if (hasPosition) {
      const int position = Digits(format, &i);
      // A field width is refused here: "%5d" has digits but no '$' after them.
      if (position < 1 || i >= format.size() || format[i] != '$') return false;
      argument = static_cast<size_t>(position - 1);
      ++i;
    }
    if (numbered == -1) numbered = hasPosition ? 1 : 0;
    if (numbered != (hasPosition ? 1 : 0)) return false;
    // Six decimals is the printf default for a plain "%f". An explicit precision is accepted only
    // directly before 'f', so "%.3s" fails.
    int precision = 6;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = Digits(format, &i);
      if (precision < 0 || i >= format.size() || format[i] != 'f') return false;
    }
    // At most two 'l' are skipped; a third is then read as the kind and refused. The count is not
    // stored because integer arguments are 64 bits wide anyway.
    int longs = 0;
    while (i < format.size() && format[i] == 'l' && longs < 2) ++longs, ++i;
    if (i >= format.size()) return false;
    char kind = format[i];
    if (kind == '@') kind = 's';
    if (kind != 's' && kind != 'd' && kind != 'u' && kind != 'f') return false;
    if (longs > 0 && kind != 'd' && kind != 'u') return false;
    out->conversions.push_back({kind, precision, argument, begin, i + 1});
  }
  if (numbered != 1) {
    out->arguments = out->conversions.size();
    return true;
  }
  // Indexed by argument, with 0 for a position not yet seen. "%1$s %3$d" leaves slot 1 at 0 and is
  // refused, as argument 2 would never be shown.
  std::vector<char> kinds;
  for (const Conversion& c : out->conversions) {
    if (c.argument >= kinds.size()) kinds.resize(c.argument + 1, 0);
    if (kinds[c.argument] != 0 && kinds[c.argument] != c.kind) return false;
    kinds[c.argument] = c.kind;
  }
  for (char k : kinds)
    if (k == 0) return false;
  out->arguments = kinds.size();
  return true;
}

// The match is exact, with no conversion between number types: an int64_t does not satisfy 'u'
// even when it is positive.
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
  // With six decimals the longest double takes 317 characters: sign, 309 digits, point and six
  // decimals. A number that does not fit makes to_chars report an error and gives an empty text.
  char buffer[400];
  std::to_chars_result r{};
  if (const auto* d = std::get_if<int64_t>(&arg)) r = std::to_chars(buffer, buffer + sizeof buffer, *d);
  else if (const auto* u = std::get_if<uint64_t>(&arg)) r = std::to_chars(buffer, buffer + sizeof buffer, *u);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(arg), std::chars_format::fixed, c.precision);
  if (r.ec != std::errc()) return {};
  std::string text(buffer, r.ptr);
  // to_chars ignores the locale and writes '.', so there is at most one point to replace, and none
  // at precision 0.
  if (std::holds_alternative<double>(arg) && decimalMark != ".")
    if (const size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, decimalMark);
  return text;
}

// Drops the escape of every "%%" in a stretch of literal text.
void AppendLiteral(const std::string& format, size_t from, size_t to, std::string* out) {
  // In "100%%%d" the literal stretch ends before the last '%', so this appends "100%". The bound
  // on i + 1 keeps the pair test inside the stretch.
  for (size_t i = from; i < to; ++i) {
    out->push_back(format[i]);
    if (format[i] == '%' && i + 1 < to && format[i + 1] == '%') ++i;
  }
}

}  // namespace

int CountConversions(const std::string& format) {
  Parsed parsed;
  return Parse(format, &parsed) ? static_cast<int>(parsed.arguments) : -1;
}

bool CheckedFormat(const std::string& format, const std::vector<FormatArg>& args, std::string* out,
                   const std::string& decimalMark) {
  Parsed parsed;
  // The count has to match before the loop below indexes the arguments; its ok condition prevents
  // any access otherwise.
  bool ok = Parse(format, &parsed) && parsed.arguments == args.size();
  for (size_t i = 0; ok && i < parsed.conversions.size(); ++i)
    ok = Matches(parsed.conversions[i].kind, args[parsed.conversions[i].argument]);
  if (!ok) {
    *out = format;
    return false;
  }
  // The format is still read after this, so out must not point to the same string.
  out->clear();
  size_t at = 0;
  for (const Conversion& c : parsed.conversions) {
    AppendLiteral(format, at, c.begin, out);
    *out += Text(c, args[c.argument], decimalMark);
    at = c.end;
  }
  AppendLiteral(format, at, format.size(), out);
  return true;
}

std::string FormatOrLog(const std::string& format, const std::vector<FormatArg>& args, const char* what,
                        const std::string& decimalMark) {
  std::string text;
  // On failure the text already holds the raw format, so the caller gets something to show either
  // way.
  if (!CheckedFormat(format, args, &text, decimalMark)) {
    CString message;
    message.Format("The text of %s does not match its %zu argument(s); shown unformatted.", what ? what : "",
                   args.size());
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'w', "", "", message);
  }
  return text;
}
