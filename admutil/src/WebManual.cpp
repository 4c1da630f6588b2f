// StartWebManual: the manual's query URL, opened with the desktop's default handler.
#include <cstring>
#include <string>
#include <type_traits>

#include "AdmUtilInternal.h"
#include "MacUtility.h"
#include "comlog.h"
#include "molvinadmutil.h"

namespace {

// Every byte but the unreserved ones as %XX, so the text stays one query item (a blank is "%20").
std::string PercentEncoded(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (std::isalnum(*p) || std::strchr("-._~", *p)) {
      out += static_cast<char>(*p);
    } else {
      out += '%';
      out += kHex[*p >> 4];
      out += kHex[*p & 0xF];
    }
  }
  return out;
}

bool HasWebScheme(const std::string& url) {
  auto startsWith = [&](const char* scheme) { return strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0; };
  return startsWith("http://") || startsWith("https://");
}

// What a URL may hold without escaping: printable ASCII other than the blank.
bool IsUrlText(const std::string& url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

}  // namespace

ZARVET_EXPORT int StartWebManual(void*, const char* base, const char* separator, const char* part1,
                                 const char* extra, const char* part2, uint16_t langId, const char* part3,
                                 const char* part4) {
  if (!base || !separator || !part1 || !part2 || !part3 || !part4) {
    COMLOG('e', 0, "StartWebManual received NULL pointer [%p,%p,%p,%p,%p,%p].", static_cast<const void*>(base),
           static_cast<const void*>(separator), static_cast<const void*>(part1), static_cast<const void*>(part2),
           static_cast<const void*>(part3), static_cast<const void*>(part4));
    return 0;
  }
  return admutil::Guarded(0, "StartWebManual", [&] {
    const std::string sep = separator;
    std::string url = std::string(base) + sep + part1 + sep;
    if (extra && *extra) url += PercentEncoded(extra) + sep;
    url += "OSV=M" + sep + part2 + sep + "LNG=" + convertLanguageIdToKwsManualLanguageString(langId) + sep + part3 +
           sep + part4;
    // Only a web address goes to the handler: anything else could name a file or program to run.
    if (!HasWebScheme(url) || !IsUrlText(url) || !OpenURLWithDefaultHandler(url)) {
      COMLOG('e', 0, "NSWorkspace(openURL) in StartWebManual failed.");
      return 0;
    }
    return 1;
  });
}

static_assert(std::is_same_v<decltype(&StartWebManual), STARTWEBMANUAL_FN>);
