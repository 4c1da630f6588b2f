// One line of the agent service's log, with this source file and line.
#pragma once

#include "CLogging.h"

#define CMSLOG(owner, code, level, message)                                                                    \
  CLogging::getInstance()->WriteLog(__FILE__, (message), __LINE__, (owner), static_cast<unsigned>(code), \
                                    static_cast<_CMSERVICE_LOGLEVEL_TYPE>(level))
