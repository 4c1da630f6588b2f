// The scheduled-export setting file's values; the two spare texts are not stored in the file.
#pragma once

#include <string>

struct COMMONXMLPXD_SCHEDULE_SETTING {
  std::string cycle;
  std::string day;
  std::string deep_recovery;
  std::string destination_dirpath;
  std::string update_time;
  std::string language;
  std::string spare1;
  std::string spare2;
  std::string costsetting_dirpath;
};
