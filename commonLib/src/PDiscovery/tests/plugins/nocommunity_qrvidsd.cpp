// Has no community-name entry.
#define STANDIN_INTERFACE kQrvidsdInterfaceUuid
#define STANDIN_COMMUNITY nullptr
#include "StandInQrvidsd.h"
