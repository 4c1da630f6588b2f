// User settings files come from wherever the user picks them; a malformed one must be read
// without harm: whatever it holds lands in the settings, nothing else happens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BaseSettings.h"
#include "SystemCommonSettings.h"
#include "UserSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kInput = "fuzz_user_settings.input";
  FILE* file = std::fopen(kInput, "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CBaseSettings base;
  base.SetXMLParserPath(XMLPXD_PLUGIN);
  CSystemCommonSettings system(&base);
  CUserSettings settings(&base, &system);
  settings.ImportFile(std::string(kInput));
  for (int type : {FILTERING_TYPE_JOBLOG, FILTERING_TYPE_COST}) settings.GetFilter(type).GetSpanFilters();
  return 0;
}
