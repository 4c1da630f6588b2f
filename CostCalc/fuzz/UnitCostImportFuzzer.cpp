// Unit-cost exchange files come from wherever the user picks them; a malformed one must be read
// without harm: at most some prices, a refusal or a failure, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "LocalCopyOfCommonXmlPxd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kInput = "fuzz_unit_cost_import.input";
  FILE* file = std::fopen(kInput, "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  LocalCopyOfCommonXmlPxd::CCommonXmlPxd accessor;
  if (!accessor.InitializeXmlPxd("CMSystemSetting.cfg", "/", XMLPXD_PLUGIN, false)) return 0;
  CCommonXmlPxdDataUnitCost cost;
  accessor.GetUnitCost("", kInput, &cost);
  return 0;
}
