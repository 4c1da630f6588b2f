// A whole job-log fetch against one printer through the real plug-ins (device, job log and the
// transport beside them), as the fetch helper makes it: for manual checks and end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RizaConfig.h"

struct JoblogProbeResult {
  std::string failedStep;  // empty when every step worked
  int code = 0;            // result of the failed step
  std::string mac;
  int32_t utcOffset = 0;
  uint32_t first = 0, last = 0;
  std::vector<std::string> fields;     // names of the fields of `lines`, in their order
  std::vector<std::string> decrypted;  // the printer's records as it holds them
  std::vector<std::string> lines;      // reshaped for storing (discarded records left out)
  std::vector<int64_t> times;
};

// Loads molvinDevice.plugin and molvinJoblog.plugin from `pluginsDir` and fetches every record the
// printer holds. The password is passed as the job-log plug-in takes it ("plain:..." or stored).
JoblogProbeResult RunJoblogProbe(const std::string& pluginsDir, const _tagRizaConfig& config, const char* password);

// What a library result code means, for people ("wrong password" for 17).
const char* ResultMeaning(int code);
