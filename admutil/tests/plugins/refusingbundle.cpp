// Stand-in usage bundle that refuses every option.
#include "PluginExport.h"
#include "VexarlibBundle.h"

ZARVET_EXPORT bool isSupported(uint32_t) { return false; }
ZARVET_EXPORT bool writeAppInfoWithContents(const char*, const char*, uint32_t) { return true; }
