// Where the core plug-in lies: zarvetCore.plugin in the application's own plug-ins folder.
#pragma once

#include <string>

class CCostCalcPlugIn {
 public:
  // Empty when the running program is in no application tree.
  static void GetPath(std::string* path);
};
