// The application's user-interface language.
#pragma once

#include <string>

class CLocale {
 public:
  // The code of the first of the user's preferred languages that the application ships
  // ("en", "de", ...): the language of the string table the windows read.
  static void GetLanguage(std::string* out);
};
