/*
 * Text helpers for replacing, comparing, splitting CSV lines, converting between UTF-8 and UTF-16,
 * and escaping command values. The CSV methods share one quote-aware splitter and differ in where
 * the fields go: a new list, a list whose buffers are reused, or views. SplitCsvViews bypasses the
 * splitter when a line has no quote, which saves copying the fields.
 */
#include "CStringUtils.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "MacUtility.h"

int CStringUtils::ReplaceString(std::string& text, const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from = oldText;
  const std::string to = newText ? newText : "";
  int count = 0;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Searching goes on behind the inserted text, so replacing "a" by "aa" ends: "aba" becomes
    // "aabaa" with a count of 2.
    pos += to.size();
    ++count;
  }
  return count;
}

bool CStringUtils::IsEqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, hence the casts; the comparison
    // goes byte by byte.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

namespace {

// One splitter for bytes and wide characters. A quote that stands inside unquoted text (index 3 or
// later, between two non-separators) is kept as a character and does not open quoting; earlier
// quotes open or close quoting, and a doubled quote inside quotes is one literal quote.
template <typename Char>
void Split(const Char* text, size_t length, Char sep, Char quote, std::vector<std::basic_string<Char>>* fields,
           size_t maxFields = SIZE_MAX) {
  // The strings already in *fields are written over, so that their buffers serve again.
  size_t used = 0;
  // Hands out the next field, emptied. Growing the vector may move its strings, so the pointer
  // from an earlier call must not be used after this one.
  auto next = [&]() -> std::basic_string<Char>* {
    if (used == fields->size()) fields->emplace_back();
    std::basic_string<Char>* field = &(*fields)[used++];
    field->clear();
    return field;
  };
  // There is a first field before any input is read, so empty text gives one empty field.
  std::basic_string<Char>* field = next();
  bool quoted = false;
  for (size_t i = 0; i < length; ++i) {
    const Char c = text[i];
    const bool hasNext = i + 1 < length;
    if (c == quote) {
      if (quoted && hasNext && text[i + 1] == quote) {
        *field += quote;
        ++i;
        continue;
      }
      // The index counts from the start of the whole text, not of the field. In abc"d,e the quote
      // at index 3 is kept and the comma splits; in ab"c,d the quote at index 2 opens quoting, and
      // the result is the single field abc,d.
      const bool midText = i >= 3 && text[i - 1] != sep && hasNext && text[i + 1] != sep;
      if (midText) *field += quote;
      // Inside quotes a lone quote in mid-text is both kept and closes the quoting: "abc"d,e gives
      // abc"d and e.
      if (!midText || quoted) quoted = !quoted;
    } else if (c == sep && !quoted) {
      // The text behind the last allowed field is dropped, not joined to it: a,b,c with a limit of
      // 2 gives a and b.
      if (used >= maxFields) break;
      field = next();
    } else {
      *field += c;
    }
  }
  // Cuts off strings left over from an earlier, longer line.
  fields->resize(used);
}

template <typename Char>
std::vector<std::basic_string<Char>> Split(const Char* text, size_t length, Char sep, Char quote,
                                           size_t maxFields = SIZE_MAX) {
  std::vector<std::basic_string<Char>> fields;
  Split(text, length, sep, quote, &fields, maxFields);
  return fields;
}

}  // namespace

bool CStringUtils::SplitAnyDelimiter(const char* text, char separator, std::vector<std::string>* out) {
  if (!text || !out) return false;
  *out = Split<char>(text, std::strlen(text), separator, '"');
  return true;
}

std::vector<std::string> CStringUtils::SplitCsv(const char* text, size_t length) {
  if (!text) return {std::string()};
  return Split<char>(text, length, ',', '"');
}

void CStringUtils::SplitCsvInto(const char* text, size_t length, std::vector<std::string>* values) {
  if (!values) return;
  if (!text) {
    values->assign(1, std::string());
    return;
  }
  Split<char>(text, length, ',', '"', values);
}

// Without a quote the views point into text and texts is left alone; otherwise they point into
// texts. Keep both alive and unchanged while the views are in use. A view is not NUL-terminated.
void CStringUtils::SplitCsvViews(const char* text, size_t length, std::vector<std::string_view>* views,
                                 std::vector<std::string>* texts) {
  if (!views || !texts) return;
  views->clear();
  if (text && std::memchr(text, '"', length) == nullptr) {
    // Without a quote the split is a cut at every comma.
    for (size_t from = 0;;) {
      // After a trailing comma the remaining length is 0, so "a," still gives a second, empty
      // view.
      const void* found = std::memchr(text + from, ',', length - from);
      const size_t comma = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
      views->emplace_back(text + from, comma - from);
      if (!found) break;
      from = comma + 1;
    }
    return;
  }
  SplitCsvInto(text, length, texts);
  // The views are taken only once texts is complete, because growth would move short strings and
  // leave views dangling.
  views->assign(texts->begin(), texts->end());
}

std::vector<std::string> CStringUtils::SplitCsv(const char* text, size_t length, size_t maxValues) {
  // A limit of 0 gives no fields at all, while null text otherwise gives one empty field.
  if (!text || maxValues == 0) return maxValues == 0 ? std::vector<std::string>() : std::vector<std::string>{std::string()};
  return Split<char>(text, length, ',', '"', maxValues);
}

std::vector<std::wstring> CStringUtils::SplitCsv(const wchar_t* text, size_t length) {
  if (!text) return {std::wstring()};
  return Split<wchar_t>(text, length, L',', L'"');
}

int CStringUtils::CopyString(char* utf8, size_t size, const char16_t* utf16) {
  return ConvertUtf16CStringToUtf8CString(utf16, utf8, size);
}

int CStringUtils::CopyString(char16_t* utf16, size_t count, const char* utf8) {
  return ConvertUtf8CStringToUtf16CString(utf8, utf16, count);
}

int CStringUtils::CopyString(std::string* out, const char16_t* utf16) {
  return ConvertUtf16CStringToString(utf16, out);
}

size_t CStringUtils::CountLength(const char16_t* utf16) { return CountLengthOfUtf16CString(utf16); }

// Escapes the comma, the equals sign and the percent sign, so a=1,b becomes a%3D1%2Cb. The percent
// sign has to be among them, or a literal %2C would be decoded as a comma.
std::string CStringUtils::EncodeCommandValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '%': out += "%25"; break;
      case ',': out += "%2C"; break;
      case '=': out += "%3D"; break;
      default: out += c; break;
    }
  }
  return out;
}

bool CStringUtils::DecodeCommandValue(const std::string& encoded, std::string* value) {
  if (!value) return false;
  std::string out;
  out.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // At the end of the text substr returns fewer characters, down to none, so a cut-off code
    // matches nothing and fails. Lower-case codes such as %2c are accepted.
    std::string code = encoded.substr(i + 1, 2);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (code == "25") {
      out += '%';
    } else if (code == "2C") {
      out += ',';
    } else if (code == "3D") {
      out += '=';
    } else {
      return false;
    }
    i += 2;
  }
  *value = std::move(out);
  return true;
}
