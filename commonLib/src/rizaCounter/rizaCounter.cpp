// The counter plug-in's exports.
#include "rizaCounter.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CResponseCounterGetStatusFilter.h"
#include "CounterOutputInfo.h"
#include "InformationExport.h"
#include "PluginExport.h"
#include "ServiceExchange.h"
#include "comlog.h"
#include "pipico.h"

namespace {

// One row ties an exact model name to the number its reported area is divided by.
struct AreaDivisor {
  const char* model;
  unsigned divisor;
};
// These models report the area in hundredths.
constexpr AreaDivisor kAreaDivisors[] = {{"ORLENK-A series", 100}, {"ORLENK-B series", 100}};

// The name must match exactly, letter case included. An unlisted model, or the empty name of a
// printer that reports none, gives 0, which get_medium_accumulated_info takes as no scaling.
unsigned area_denominator(const std::string& model) {
  for (const AreaDivisor& row : kAreaDivisors)
    if (model == row.model) return row.divisor;
  return 0;
}

// Runs a capability exchange of its own with the device service and takes the model from that
// answer. An answer without a model is still a success with an empty name; on failure *name keeps
// its old value.
unsigned getModelName(const _tagRizaConfig* config, std::string* name) {
  if (!config || !name) {
    COMLOG('e', 1, "parameter error: conninfo=%p, name=%p", static_cast<const void*>(config), static_cast<void*>(name));
    return pipico::RIZA_FAILURE;
  }
  ServiceExchange exchange("device", ZEPHOP_GETCAPABILITY, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "CSequenceGenerator::generate() failed.");
    return pipico::RIZA_FAILURE;
  }
  CResponseFilter reader;
  unsigned result = exchange.run(config, &reader);
  if (result == 0) {
    const char* model = reader.getValueOf("zeph:model");
    *name = model ? model : "";
  }
  return result;
}

// Also copes with a record filled only in part: null arrays are skipped, and free accepts the null
// strings of entries never reached. The strings go first because their pointers live in the
// arrays.
void FreeCounters(_tagPCStatusInfo* info) {
  if (info->media)
    for (uint32_t i = 0; i < info->mediumCount; ++i) {
      std::free(info->media[i].paperType);
      std::free(info->media[i].customPaperType);
    }
  std::free(info->media);
  if (info->inks)
    for (uint32_t i = 0; i < info->inkCount; ++i) std::free(info->inks[i].color);
  std::free(info->inks);
  std::free(info);
}

}  // namespace

ZARVET_EXPORT unsigned PCGetStatusInfo(const _tagRizaConfig* config, _tagPCStatusInfo** info, unsigned* flags) {
  // Reads the requested parts in a fixed order and stops at the first that fails. What get_error
  // makes of the reader's code, not that code itself, decides whether the reading goes on.
  auto readParts = [config](CResponseCounterGetStatusFilter& reader, _tagPCStatusInfo* record, uint32_t requested,
                            uint32_t& delivered) -> unsigned {
    if (requested & PC_GET_STATUS_MEDIUMACCUMULATEDINFO) {
      std::string model;
      // Only the media part needs the model, so the additional exchange with the printer is made
      // only for this flag. If it fails, no part is read.
      if (unsigned result = getModelName(config, &model); result != 0) return result;
      unsigned result = CMediumAccumulatedInfoOutputInfo().get_error(
          reader.get_medium_accumulated_info(record, area_denominator(model)), delivered);
      if (result != 0) {
        COMLOG('e', result, "fail PC_GET_STATUS_MEDIUMACCUMULATEDINFO");
        return result;
      }
    }
    if (requested & PC_GET_STATUS_INKACCUMULATEDINFO) {
      unsigned result = CInkAccumulatedInfoOutputInfo().get_error(reader.get_ink_accumulated_info(record), delivered);
      if (result != 0) {
        COMLOG('e', result, "fail PC_GET_STATUS_INKACCUMULATEDINFO");
        return result;
      }
    }
    if (requested & PC_GET_STATUS_TOTALSHEETSA4) {
      unsigned result = CTotalSheetsA4OutputInfo().get_error(reader.get_total_sheets_a4(record), delivered);
      if (result != 0) {
        COMLOG('e', result, "fail PC_GET_STATUS_TOTALSHEETSA4");
        return result;
      }
    }
    return 0;
  };
  return RunInformationExport<_tagPCStatusInfo, CResponseCounterGetStatusFilter>(
      config, info, flags, "counter", ZEPHOP_GETSTATUS, readParts, FreeCounters,
      "PCGetStatusInfo sequence start success (RequestFlag = %#x)", "PPGetStatusInfo end (result = %lu, flag = %#x)");
}

// Null is accepted. Otherwise the record, its arrays and their strings are all freed, so the
// caller must not keep pointers into it.
ZARVET_EXPORT unsigned PCReleaseStatusInfo(_tagPCStatusInfo* info) {
  if (info) FreeCounters(info);
  return 0;
}
