// Dates shown in the user's date format.
#include <string>

#include "CostCalculateManager.h"

CString CCostCalculateManager::GetDateCString(CString text, CString separator) const {
  const std::string& date = text.str();
  if (date.size() < 10 || separator.IsEmpty() || date.find(separator.str()) == std::string::npos) return text;
  const std::string year = date.substr(0, 4), month = date.substr(5, 2), day = date.substr(8, 2);
  const std::string format = CConfigManager::getInstance()->GetDateWrap().str();
  std::string result;
  for (size_t start = 0; start <= format.size();) {
    size_t end = format.find('/', start);
    const bool last = end == std::string::npos;
    if (last) end = format.size();
    const std::string token = format.substr(start, end - start);
    result += token == "YYYY" ? year : token == "MM" ? month : token == "DD" ? day : token;
    if (!last) result += separator.str();
    start = end + 1;
  }
  // The rest after the date keeps one blank before it, also when it brings its own ("YYYY/MM/DD hh:mm:ss").
  const size_t rest = date.find_first_not_of(' ', 10);
  if (rest != std::string::npos) result += " " + date.substr(rest);
  return result.c_str();
}
