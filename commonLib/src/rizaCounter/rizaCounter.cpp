// The counter plug-in's exports.
#include "rizaCounter.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CResponseCounterGetStatusFilter.h"
#include "CounterOutputInfo.h"
#include "PluginExport.h"
#include "ServiceExchange.h"
#include "comlog.h"
#include "pipico.h"

namespace {

struct AreaDivisor {
  const char* model;
  unsigned divisor;
};
// These models report the area in hundredths.
constexpr AreaDivisor kAreaDivisors[] = {{"ORLENK-A series", 100}, {"ORLENK-B series", 100}};

unsigned area_denominator(const std::string& model) {
  for (const AreaDivisor& row : kAreaDivisors)
    if (model == row.model) return row.divisor;
  return 0;
}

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
  if (!config || !info || !flags || *flags == 0) {
    COMLOG('e', 6, "parameter error");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  ServiceExchange exchange("counter", ZEPHOP_GETSTATUS, ZEPHSEQ_START);
  if (!exchange.hasSequence()) {
    COMLOG('e', 1, "fail generate sequence");
    return pipico::RIZA_FAILURE;
  }
  *info = static_cast<_tagPCStatusInfo*>(std::calloc(1, sizeof(_tagPCStatusInfo)));
  if (!*info || !exchange.ready()) {
    // No record to hand out: the caller sees a null record and no part filled.
    COMLOG('e', 7, "fail memory allocation");
    std::free(*info);
    *info = nullptr;
    *flags = 0;
    return pipico::RIZA_NO_MEMORY;
  }
  CResponseCounterGetStatusFilter reader;
  unsigned result = exchange.run(config, &reader);
  const unsigned requested = *flags;
  if (result != 0) {
    COMLOG('e', result, "fail sequence start");
  } else {
    COMLOG('i', 0, "PCGetStatusInfo sequence start success (RequestFlag = %#x)", requested);
    uint32_t delivered = 0;
    if (requested & PC_GET_STATUS_MEDIUMACCUMULATEDINFO) {
      std::string model;
      result = getModelName(config, &model);
      if (result == 0) {
        result = CMediumAccumulatedInfoOutputInfo().get_error(
            reader.get_medium_accumulated_info(*info, area_denominator(model)), delivered);
        if (result != 0) COMLOG('e', result, "fail PC_GET_STATUS_MEDIUMACCUMULATEDINFO");
      }
    }
    if (result == 0 && (requested & PC_GET_STATUS_INKACCUMULATEDINFO)) {
      result = CInkAccumulatedInfoOutputInfo().get_error(reader.get_ink_accumulated_info(*info), delivered);
      if (result != 0) COMLOG('e', result, "fail PC_GET_STATUS_INKACCUMULATEDINFO");
    }
    if (result == 0 && (requested & PC_GET_STATUS_TOTALSHEETSA4)) {
      result = CTotalSheetsA4OutputInfo().get_error(reader.get_total_sheets_a4(*info), delivered);
      if (result != 0) COMLOG('e', result, "fail PC_GET_STATUS_TOTALSHEETSA4");
    }
    *flags = delivered;
  }
  if (result != 0) {
    FreeCounters(*info);
    *info = nullptr;
    *flags = 0;
  }
  COMLOG('i', 0, "PPGetStatusInfo end (result = %lu, flag = %#x)", static_cast<unsigned long>(result), *flags);
  return result;
}

ZARVET_EXPORT unsigned PCReleaseStatusInfo(_tagPCStatusInfo* info) {
  if (info) FreeCounters(info);
  return 0;
}
