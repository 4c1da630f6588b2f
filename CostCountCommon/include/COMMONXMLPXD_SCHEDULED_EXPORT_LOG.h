// One export carried out, as the scheduled-export log keeps it.
#pragma once

#include <string>

struct COMMONXMLPXD_SCHEDULED_EXPORT_LOG {
  std::string cycle;
  std::string day;
  std::string err_code;
  std::string file_path;
  std::string start_time;
  std::string end_time;
  std::string printer_id;
  std::string execution_time;
};
