// Stands in for a printer plug-in the core loads by name: it only has to load. Each plug-in
// folder of a fixture tree gets a copy of its own, so the loader tells them apart.
#include "PluginExport.h"

ZARVET_EXPORT int StandInPrinterPlugIn() { return 1; }
