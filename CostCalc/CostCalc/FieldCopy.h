// Copies of texts into the fixed 256-byte fields of the interface records.
#pragma once

#include <string>

#include "MacUtility.h"

// A formatted copy: a longer text is cut to 255 bytes.
inline void CutCopy(char (&field)[256], const std::string& text) { sprintf_s(field, sizeof field, "%s", text.c_str()); }
