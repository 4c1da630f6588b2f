// The course the information exports of the print and counter plug-ins share: one exchange with
// a service, then the requested parts read into a new record. A failing call hands out no record:
// it is released, the pointer set to null and the flags to 0.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "ServiceExchange.h"
#include "comlog.h"
#include "pipico.h"

// readParts(reader, record, requested, delivered&) → 0 or the failure.
template <typename Record, typename Filter, typename ReadParts>
unsigned RunInformationExport(const _tagRizaConfig* config, Record** info, uint32_t* flags, const char* service,
                              E_ZEPHOP_TYPE operation, ReadParts readParts, void (*release)(Record*),
                              const char* startLog, const char* endLog) {
  if (!config || !info || !flags || *flags == 0) {
    COMLOG('e', 6, "parameter error");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  ServiceExchange exchange(service, operation, ZEPHSEQ_START);
  if (!exchange.hasSequence()) {
    COMLOG('e', 1, "fail generate sequence");
    return pipico::RIZA_FAILURE;
  }
  *info = static_cast<Record*>(std::calloc(1, sizeof(Record)));
  if (!*info || !exchange.ready()) {
    COMLOG('e', 7, "fail memory allocation");
    std::free(*info);
    *info = nullptr;
    *flags = 0;
    return pipico::RIZA_NO_MEMORY;
  }
  Filter reader;
  unsigned result = exchange.run(config, &reader);
  if (result != 0) {
    COMLOG('e', result, "fail sequence start");
  } else {
    const uint32_t requested = *flags;
    COMLOG('i', 0, startLog, requested);
    *flags = 0;
    result = readParts(reader, *info, requested, *flags);
  }
  if (result != 0) {
    release(*info);
    *info = nullptr;
    *flags = 0;
  }
  COMLOG('i', 0, endLog, static_cast<unsigned long>(result), *flags);
  return result;
}
