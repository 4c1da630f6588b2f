// CSV splitting of job-log records as printers send them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto fields = CStringUtils::SplitCsv(text.data(), text.size());
  size_t total = 0;
  for (const auto& f : fields) total += f.size();
  // Splitting never invents bytes.
  if (total > size) __builtin_trap();
  // A split into the values of an earlier line gives the same values.
  std::vector<std::string> reused = {"x", std::string(20, 'y'), "", "z"};
  CStringUtils::SplitCsvInto(text.data(), text.size(), &reused);
  if (reused != fields) __builtin_trap();
  // So do views of the line or of its quoted values.
  std::vector<std::string_view> views;
  std::vector<std::string> texts;
  CStringUtils::SplitCsvViews(text.data(), text.size(), &views, &texts);
  if (std::vector<std::string>(views.begin(), views.end()) != fields) __builtin_trap();
  std::vector<std::string> out;
  CStringUtils::SplitAnyDelimiter(text.c_str(), ';', &out);
  return 0;
}
