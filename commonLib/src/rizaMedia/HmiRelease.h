// Freeing of the basic HMI record's nested arrays, shared by the reader's clean-up and
// ReleaseHmiData.
#pragma once

#include "rizaMedia.h"

// Frees the arrays below each entry and then the array itself; false at the first count that
// disagrees with its pointer (a count above 0 with null, or 0 with an array), where it stops.
bool ReleasePrintColorModes(printColorMode*& array, uint32_t& count);
bool ReleaseBorderlessPrints(borderlessPrint*& array, uint32_t& count);
bool ReleasePrintPurposes(printPurpose*& array, uint32_t& count);
bool ReleasePrintQualities(printQuality*& array, uint32_t& count);
