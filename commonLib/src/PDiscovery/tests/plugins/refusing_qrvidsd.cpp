// Refuses every community name with -101.
#define STANDIN_INTERFACE kQrvidsdInterfaceUuid
#define STANDIN_COMMUNITY Refuse
#include "StandInQrvidsd.h"
