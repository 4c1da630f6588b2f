// Offers another interface than the one asked for.
#define STANDIN_INTERFACE "00000000-0000-0000-0000-000000000000"
#define STANDIN_COMMUNITY Refuse
#include "StandInQrvidsd.h"
