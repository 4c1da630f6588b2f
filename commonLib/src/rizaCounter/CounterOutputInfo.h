// The output-information class of every request flag of the counter plug-in.
#pragma once

#include "COutputInfoFilter.h"
#include "rizaCounter.h"

ZARVET_OUTPUT_INFO(CMediumAccumulatedInfoOutputInfo, COutputInfoFilter, PC_GET_STATUS_MEDIUMACCUMULATEDINFO);
ZARVET_OUTPUT_INFO(CInkAccumulatedInfoOutputInfo, COutputInfoFilter, PC_GET_STATUS_INKACCUMULATEDINFO);
ZARVET_OUTPUT_INFO(CTotalSheetsA4OutputInfo, COutputInfoFilter, PC_GET_STATUS_TOTALSHEETSA4);
