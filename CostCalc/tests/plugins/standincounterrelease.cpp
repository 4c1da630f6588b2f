// Stands in for a counter plug-in that has its release function but not the status query.
#include "PluginExport.h"

ZARVET_EXPORT int PCReleaseStatusInfo() { return 1; }
