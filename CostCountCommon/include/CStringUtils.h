// Static text helpers: replace-all, case-insensitive equality, quote-aware splitting and
// UTF-8/UTF-16 copies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CStringUtils {
 public:
  CStringUtils() = delete;

  static int ReplaceString(std::string& text, const char* oldText, const char* newText);
  static bool IsEqualNoCase(const std::string& a, const std::string& b);
  static bool SplitAnyDelimiter(const char* text, char separator, std::vector<std::string>* out);
  static std::vector<std::string> SplitCsv(const char* text, size_t length);
  // The same values into *values, whose strings are reused.
  static void SplitCsvInto(const char* text, size_t length, std::vector<std::string>* values);
  // The same values as views: of the text itself when it holds no quote, else of *texts, which
  // the split fills. They are valid while both are.
  static void SplitCsvViews(const char* text, size_t length, std::vector<std::string_view>* views,
                            std::vector<std::string>* texts);
  // The first `maxValues` values only (the rest of the line is not split).
  static std::vector<std::string> SplitCsv(const char* text, size_t length, size_t maxValues);
  static std::vector<std::wstring> SplitCsv(const wchar_t* text, size_t length);

  static int CopyString(char* utf8, size_t size, const char16_t* utf16);
  static int CopyString(char16_t* utf16, size_t count, const char* utf8);
  static int CopyString(std::string* out, const char16_t* utf16);
  static size_t CountLength(const char16_t* utf16);

  // The value form of the comma-separated start commands: "%", "," and "=" become "%25", "%2C"
  // and "%3D", so no value can add or change a key.
  static std::string EncodeCommandValue(const std::string& value);
  // The reverse; false (output untouched) for a "%" that starts none of the three escapes.
  static bool DecodeCommandValue(const std::string& encoded, std::string* value);
};
