/*
 * Defines the two text ids; the header's extern declarations give these const pointers external
 * linkage.
 */
#include "CMUnitCostSettingOtherModel.h"

const char* const CMSpecifiedUnitCostWindowYesKey = "IDS_CM046";
const char* const CMSpecifiedUnitCostWindowNoKey = "IDS_CM047";
