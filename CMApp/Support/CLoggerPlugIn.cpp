/*
 * Hands back the path of the bundled logger plug-in; a null pointer is ignored.
 */
#include "CLoggerPlugIn.h"

#include "MacUtility.h"

void CLoggerPlugIn::GetPath(std::string* out) {
  if (out) *out = CreatePluginURLRef("molvinLogger.plugin");
}
