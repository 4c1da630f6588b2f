// Where the logger plug-in lies: molvinLogger.plugin in the application's own plug-ins folder.
#pragma once

#include <string>

class CLoggerPlugIn {
 public:
  // Empty when the running program is in no application tree.
  static void GetPath(std::string* out);
};
