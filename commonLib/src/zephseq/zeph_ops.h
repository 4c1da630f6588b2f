// ZEPH operations, the command name of each step, their bidirectional setting and the mapping of
// a negative response's detail onto a library result code.
#pragma once

#include <cstdint>

enum E_ZEPHOP_TYPE : uint32_t {
  ZEPHOP_GETCAPABILITY = 0,
  ZEPHOP_GETSTATUS = 1,
  ZEPHOP_RESOURCE = 2,
  ZEPHOP_RECEIVEDATA = 3,
  ZEPHOP_SENDDATA_NOBIDI = 4,
  ZEPHOP_CHECKDATA = 5,
  ZEPHOP_DELETEDATA = 6,
  ZEPHOP_MODESHIFT = 7,
  ZEPHOP_SENDDATA = 8,
  ZEPHOP_SETCONFIGURATION_JOB = 9,
  ZEPHOP_SETJOBCONFIGURATION = 10,
  ZEPHOP_UPDATEDATA = 11,
  ZEPHOP_VENDORCMD = 12,
  ZEPHOP_CANCELJOB = 13,
  ZEPHOP_CLEANING = 14,
  ZEPHOP_GETCONFIGURATION = 15,
  ZEPHOP_GETJOBIDLIST = 16,
  ZEPHOP_INSTRUCTHELDJOB = 17,
  ZEPHOP_POWEROFF = 18,
  ZEPHOP_POWERON = 19,
  ZEPHOP_ROLLERCLEANING = 20,
  ZEPHOP_SETCONFIGURATION = 21,
  ZEPHOP_TESTPRINT = 22,
  ZEPHOP_COUNT = 23,
};

enum E_ZEPHSEQ_STEP : uint32_t {
  ZEPHSEQ_START = 0,
  ZEPHSEQ_BODY = 1,
  ZEPHSEQ_END = 2,
};

struct ZephOpStrings {
  const char* start;
  const char* body;
  const char* end;
  uint32_t bidi;  // 0 bidi "1" on start, 1 bidi "0" on start and host job ids, 2 neither
};
extern const ZephOpStrings ZEPH_OP_STRINGS[ZEPHOP_COUNT];

enum : uint32_t { BIDI_ON = 0, BIDI_OFF_HOST_JOBID = 1, BIDI_NONE = 2 };

// The bidirectional setting of an operation; BIDI_NONE outside the job operations.
uint32_t zephBidiSetting(uint32_t operation);

struct ResDetailRizaMap {
  const char* detail;
  int code;
};
extern const ResDetailRizaMap RESDETAIL_RIZA_MAP[];
extern const unsigned RESDETAIL_RIZA_MAP_COUNT;

// Result code of a response detail (ignoring case, first match wins): 15 for null or empty, 1
// for a detail not listed.
int zephDetailToRiza(const char* detail);
