// Stands in for a printer plug-in with every function the printer manager binds; none of them
// reaches a printer (each fails with 1).
#include "PluginExport.h"

#define STAND_IN(name) \
  ZARVET_EXPORT int name() { return 1; }

STAND_IN(rizaJoblogTestAuthentication)
STAND_IN(rizaJoblogGetDefaultFieldDisclosure)
STAND_IN(PDSearchPrinter)
STAND_IN(PDGetMacAddress)
STAND_IN(PDReleaseMacAddress)
STAND_IN(PDQuerySupportService)
STAND_IN(PDReleaseSupportService)
STAND_IN(PDGetDeviceId)
STAND_IN(PPGetStatusInfo)
STAND_IN(PPReleaseStatusInfo)
STAND_IN(PPGetCapabilityInfo)
STAND_IN(PPReleaseCapabilityInfo)
STAND_IN(ReceivePopHeader)
STAND_IN(ReadPopHeaderFile)
STAND_IN(ReceiveHMNFile)
STAND_IN(ReadHmnFile)
STAND_IN(ReleaseHmnData)
STAND_IN(ReleasePopHeaderData)
STAND_IN(PCGetStatusInfo)
STAND_IN(PCReleaseStatusInfo)
