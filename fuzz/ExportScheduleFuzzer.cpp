// The background task's choice of due export periods takes the schedule setting and the export
// log as the user's files give them. The input is lines: cycle, day, deep recovery, update time,
// then groups of four (start, end, error code, execution time) as log entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "CScheduledExportPeriodProvider.h"

namespace {

class FuzzedProvider : public CScheduledExportPeriodProvider {
 public:
  COMMONXMLPXD_SCHEDULE_SETTING setting;
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> log;

  int ReadScheduleSettingFile(const char*, COMMONXMLPXD_SCHEDULE_SETTING* out) const override {
    *out = setting;
    return kDone;
  }
  int ReadScheduledExportLogFile(const char*, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* out) const override {
    *out = log;
    return log.empty() ? kNotFound : kDone;
  }

 protected:
  time_t Now() const override { return 1800000000; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line) && lines.size() < 4 + 4 * 64;) lines.push_back(line);
  lines.resize(std::max<size_t>(lines.size(), 4));
  FuzzedProvider provider;
  provider.setting.cycle = lines[0];
  provider.setting.day = lines[1];
  provider.setting.deep_recovery = lines[2];
  provider.setting.update_time = lines[3];
  provider.setting.destination_dirpath = "/nonexistent/fuzz";
  for (size_t i = 4; i + 3 < lines.size(); i += 4) {
    COMMONXMLPXD_SCHEDULED_EXPORT_LOG entry;
    entry.start_time = lines[i];
    entry.end_time = lines[i + 1];
    entry.err_code = lines[i + 2];
    entry.execution_time = lines[i + 3];
    provider.log.push_back(entry);
  }
  std::vector<CJobLogExportStatus> periods;
  std::string language, costs;
  if (provider.GetPeriodsAndCostSettingPath("setting", "log", &periods, &language, &costs) == 0) {
    for (size_t i = 1; i < periods.size(); ++i)
      if (periods[i].GetStartTime() <= periods[i - 1].GetEndTime()) __builtin_trap();
  }
  return 0;
}
