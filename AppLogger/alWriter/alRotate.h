#pragma once

#include <cstddef>

#include "AppLoggerInfo.h"
#include "PluginExport.h"

ZARVET_EXPORT int alRotate(const tagAPPLOGGER_INFO_t* info);

// Mode 2: the file becomes path + ".bak" (an older backup is replaced).
bool rotate_mode_2(const char* path);
// Mode 4: the file loses its first line (its oldest record).
bool rotate_mode_4(const char* path);
// False for modes other than 2 and 4.
bool doRotation(const char* path, unsigned mode);
// destination = source + ".%03d" naming nothing that exists yet.
bool create_uniq_path(const char* source, char* destination, size_t size);
