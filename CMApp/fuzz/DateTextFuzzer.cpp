// Date texts (from the user's settings and the windows) and printer-search records (a printer's
// answers, through the core) as the manager and the facade read them: whatever the bytes, a
// date converts or gives -1, a reordered date stays in bounds, and a search record's texts that
// are not UTF-8 are left out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CMCostCalculateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CString date(text.c_str());
  manager->ChangeCStringToTimeT(date);
  manager->GetDateCString(date, "/");
  manager->GetDateCString(date, text.substr(0, 1).c_str());

  tagPRINTER_SEARCH_RESULT_t found;
  std::memset(&found, 0, sizeof found);
  std::memcpy(&found, data, std::min(size, sizeof found));
  CMCostCalculateManager::SearchResultDictionary(found);
  return 0;
}
