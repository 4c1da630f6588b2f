// The core plug-in's own start: what must hold before the application calls anything.
#pragma once

class CCostCalcApp {
 public:
  // Clears the cancel flag and the progress functions.
  static bool InitInstance();
};
