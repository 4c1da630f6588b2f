/*
 * Hands back the path of the bundled core plug-in; a null pointer is ignored.
 */
#include "CCostCalcPlugIn.h"

#include "MacUtility.h"

void CCostCalcPlugIn::GetPath(std::string* path) {
  if (path) *path = CreatePluginURLRef("zarvetCore.plugin");
}
