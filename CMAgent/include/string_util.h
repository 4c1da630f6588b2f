// Text helpers of the agent: conversions between wide text (one code point per character),
// UTF-8 narrow text and integers, case mapping, and short descriptions for log lines.
#pragma once

#include <map>
#include <string>
#include <vector>

class string_util {
 public:
  string_util() = default;

  static int wtoi(const std::wstring& text);
  static int ttoi(const std::string& text);
  static std::wstring itow(const long& value);
  static std::string itot(const long& value);

  // Both throw std::range_error on text that is not valid UTF-8 or not valid code points.
  static std::string wtos(const std::wstring& text);
  static std::wstring stow(const std::string& text);
  static std::string wtot(const std::wstring& text) { return wtos(text); }
  static std::wstring ttow(const std::string& text) { return stow(text); }
  static std::string stot(const std::string& text) { return text; }
  static std::string ttos(const std::string& text) { return text; }

  static std::string mapToDescription(const std::map<std::string, std::string>& map);
  static std::string vectorToDescription(const std::vector<std::string>& items);

  static bool isNumeric(const std::string& text);
  static bool isNumeric(const std::wstring& text);

  static std::string lowerCaseString(const std::string& text);
  static std::string upperCaseString(const std::string& text);
  static std::wstring lowerCaseString(const std::wstring& text);
  static std::wstring upperCaseString(const std::wstring& text);
  static bool caseInsensitiveEquals(const std::string& a, const std::string& b);
  static bool caseInsensitiveEquals(const std::wstring& a, const std::wstring& b);

  static size_t lengthOfBytes(std::string text) { return text.size(); }
  static size_t lengthOfBytes(std::wstring text) { return text.size() * 4; }

  static std::string stringByPrependingObjectAddress(const void* object, const std::string& text, const char& sep);
  static std::wstring stringByPrependingObjectAddress(const void* object, const std::wstring& text,
                                                      const wchar_t& sep);
};
