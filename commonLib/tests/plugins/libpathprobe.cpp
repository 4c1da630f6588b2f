// Test plug-in linking its own copy of the protocol library: reports where getLibPath looks from
// inside a plug-in, and its own transport binding.
#include "PluginExport.h"
#include "admbase.h"

ZARVET_EXPORT bool ProbeLibPath(const char* name, char* dst, unsigned size) {
  return admbase::getLibPath(name, dst, size);
}
