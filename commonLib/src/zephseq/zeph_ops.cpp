/*
 * Answers two questions from constant tables: how the steps of an operation are named and sent,
 * and which result code a response detail maps to. The first table is indexed by operation number,
 * so its rows must keep the order of E_ZEPHOP_TYPE; the second is searched from the top.
 */
#include "zeph_ops.h"

#include <strings.h>

const ZephOpStrings ZEPH_OP_STRINGS[ZEPHOP_COUNT] = {
    {"GetCapability", "GetCapability", "GetCapability", 2},
    {"GetStatus", "GetStatus", "GetStatus", 2},
    {"StartResource", "ReceiveData", "EndResource", 0},
    {"StartJob", "ReceiveData", "EndJob", 0},
    {"StartJob", "SendData", "EndJob", 0},
    {"StartJob", "CheckData", "EndJob", 0},
    {"StartJob", "DeleteData", "EndJob", 1},
    {"StartJob", "ModeShift", "EndJob", 1},
    {"StartJob", "SendData", "EndJob", 1},
    {"StartJob", "SetConfiguration", "EndJob", 1},
    {"StartJob", "SetJobConfiguration", "EndJob", 1},
    {"StartJob", "UpdateData", "EndJob", 1},
    {"StartJob", "VendorCmd", "EndJob", 1},
    {"CancelJob", "CancelJob", "CancelJob", 2},
    {"Cleaning", "Cleaning", "Cleaning", 0},
    {"GetConfiguration", "GetConfiguration", "GetConfiguration", 2},
    {"GetJobIDList", "GetJobIDList", "GetJobIDList", 2},
    {"InstructHeldJob", "InstructHeldJob", "InstructHeldJob", 2},
    {"PowerOff", "PowerOff", "PowerOff", 2},
    {"PowerOn", "PowerOn", "PowerOn", 2},
    {"RollerCleaning", "RollerCleaning", "RollerCleaning", 0},
    {"SetConfiguration", "SetConfiguration", "SetConfiguration", 2},
    {"StartJob", "TestPrint", "EndJob", 0},
};

uint32_t zephBidiSetting(uint32_t operation) {
  // Numbers below 2 or from 23 up return before the table is read, so no value can index past its
  // end. For example 14 gives 0, 8 gives 1 and 13 gives 2.
  if (operation < ZEPHOP_RESOURCE || operation >= ZEPHOP_COUNT) return BIDI_NONE;
  return ZEPH_OP_STRINGS[operation].bidi;
}

const ResDetailRizaMap RESDETAIL_RIZA_MAP[] = {
    {"", 15},
    {"ParameterError", 16},
    {"NotSupportService", 25},
    {"NotSupportOperation", 25},
    {"NotStart", 1},
    {"IllegalJobID", 23},
    {"IllegalOperation", 1},
    {"AuthenticationError", 17},
    {"AuthenticationSettingRequired", 18},
    {"OutOfRange", 19},
    {"Suspended", 20},
    {"DeviceUseOtherJob", 21},
    {"AlreadyStart", 1},
    {"Wakeup", 22},
    {"Suspended", 20},
    {"Initializing", 28},
    {"ShuttingDown", 29},
};
const unsigned RESDETAIL_RIZA_MAP_COUNT = sizeof RESDETAIL_RIZA_MAP / sizeof RESDETAIL_RIZA_MAP[0];

int zephDetailToRiza(const char* detail) {
  // strcasecmp can't take null, so null has its own test with the same 15 as the empty text of the
  // first row. "outofrange" yields 19, and an unlisted "Busy" falls through to 1.
  if (!detail) return 15;
  for (unsigned i = 0; i < RESDETAIL_RIZA_MAP_COUNT; ++i)
    if (strcasecmp(RESDETAIL_RIZA_MAP[i].detail, detail) == 0) return RESDETAIL_RIZA_MAP[i].code;
  return 1;
}
