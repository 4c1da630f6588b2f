// Small byte-string class (UTF-8) with the Win32-style operations the application and the core use.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString& operator=(const CString&) = default;
  CString(const char* text);  // NOLINT(google-explicit-constructor): used like the Win32 class
  CString(const char* text, size_t count);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  size_t Find(const char* text) const;
  uint32_t Find(char c) const;
  size_t ReverseFind(const char* text) const;
  size_t ReverseFind(char c) const;
  int Replace(const char* oldText, const char* newText);
  CString SpanIncluding(const char* set) const;
  CString Left(long count) const;
  CString Right(long count) const;
  CString Mid(long start, long count) const;
  CString TrimRight(const char* suffix) const;
  int CompareNoCase(const char* text) const;
  // Heap copy; free it with SysFreeString.
  char* AllocSysString() const;
  // Non-zero when the key was found in the string table; "%@" becomes "%s".
  int LoadString(const char* key);

  const char* c_str() const { return m_text.c_str(); }
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  const std::string& str() const { return m_text; }

 private:
  std::string m_text;
};
