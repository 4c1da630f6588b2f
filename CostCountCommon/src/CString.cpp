/*
 * A string class over one std::string, with formatting, searching, cutting and loading from
 * resources. Null pointers are mostly taken as empty text, and the cutting methods return new
 * strings, clamping their ranges to the text. Format strings and loaded resources have "%@" turned
 * into "%s", so a loaded text can serve as a format for C strings.
 */
#include "CString.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CStringUtils.h"
#include "MacUtility.h"

CString::CString(const char* text) : m_text(text ? text : "") {}

// Copies exactly count bytes, NULs included, so text must hold that many.
CString::CString(const char* text, size_t count) : m_text(text ? std::string(text, count) : std::string()) {}

// Going through c_str() ends each operand at its first NUL, unlike the overload with a C string on
// the left, which appends all of b.
CString operator+(const CString& a, const CString& b) {
  return CString((std::string(a.m_text.c_str()) + b.m_text.c_str()).c_str());
}

CString operator+(const CString& a, const char* b) {
  return CString((std::string(a.m_text.c_str()) + (b ? b : "")).c_str());
}

CString operator+(const char* a, const CString& b) {
  std::string s = a ? a : "";
  s += b.m_text;
  CString r;
  r.m_text = std::move(s);
  return r;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) return;
  std::string fmt = format;
  // An argument meant for "%@" must therefore be a C string.
  CStringUtils::ReplaceString(fmt, "%@", "%s");
  char* out = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = vasprintf(&out, fmt.c_str(), args);
#pragma GCC diagnostic pop
  // The result is built in a separate buffer, so a failure leaves the old text in place and the
  // arguments may point into this string itself.
  if (n < 0) return;
  m_text.assign(out, static_cast<size_t>(n));
  free(out);
}

size_t CString::Find(const char* text) const { return text ? m_text.find(text) : std::string::npos; }

// A miss comes back as npos cut to 32 bits, 0xFFFFFFFF, so compare with that value and not with
// npos.
uint32_t CString::Find(char c) const { return static_cast<uint32_t>(m_text.find(c)); }

size_t CString::ReverseFind(const char* text) const { return text ? m_text.rfind(text) : std::string::npos; }

size_t CString::ReverseFind(char c) const { return m_text.rfind(c); }

int CString::Replace(const char* oldText, const char* newText) {
  return CStringUtils::ReplaceString(m_text, oldText, newText);
}

// Returns the leading run of characters found in set: "123ab" with "0123456789" gives "123". The
// loop tests for NUL itself because strchr would find the end of set and count it as a match.
CString CString::SpanIncluding(const char* set) const {
  if (!set) return CString();
  size_t n = 0;
  while (n < m_text.size() && m_text[n] != '\0' && std::strchr(set, m_text[n]) != nullptr) ++n;
  return CString(m_text.data(), n);
}

CString CString::Left(long count) const {
  if (count < 0) return CString();
  return CString(m_text.data(), std::min(m_text.size(), static_cast<size_t>(count)));
}

CString CString::Right(long count) const {
  if (count < 0) return CString();
  size_t n = std::min(m_text.size(), static_cast<size_t>(count));
  return CString(m_text.data() + (m_text.size() - n), n);
}

CString CString::Mid(long start, long count) const {
  // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
  if (start < 0) start = 0;
  if (count <= 0 || static_cast<size_t>(start) >= m_text.size()) return CString();
  size_t n = std::min(m_text.size() - static_cast<size_t>(start), static_cast<size_t>(count));
  return CString(m_text.data() + start, n);
}

// Removes the suffix as a whole and once, not a set of characters: "a.csv.csv" without ".csv" is
// "a.csv".
CString CString::TrimRight(const char* suffix) const {
  if (!suffix) return *this;
  size_t n = std::strlen(suffix);
  if (n == 0 || n > m_text.size() || m_text.compare(m_text.size() - n, n, suffix) != 0) return *this;
  return CString(m_text.data(), m_text.size() - n);
}

int CString::CompareNoCase(const char* text) const { return strcasecmp(m_text.c_str(), text ? text : ""); }

char* CString::AllocSysString() const { return SysAllocString(m_text.c_str()); }

int CString::LoadString(const char* key) {
  std::string text;
  unsigned found = LoadResourceString(key, &text);
  CStringUtils::ReplaceString(text, "%@", "%s");
  // The old text is replaced even when the key was not found; only the return value tells.
  m_text = text;
  return found != 0 ? 1 : 0;
}
