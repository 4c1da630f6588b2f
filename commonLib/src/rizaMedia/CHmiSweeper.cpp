/*
 * Empties the extended HMI records from the top down: each level first releases what its elements
 * own and then frees the array that holds them, since the inner pointers could not be reached
 * afterwards. The struct passed in is not freed itself and stays with its caller. Because pointers
 * and counts are reset on the way, a second call on the same record does nothing. All memory must
 * come from the malloc family, as it goes back through std::free.
 */
#include "CHmiSweeper.h"

#include <cstdlib>

// The records are packed, so their pointers are freed in place rather than through references.
#define Free(p) (std::free(p), (p) = nullptr)

void CHmiSweeper::ReleaseStringList(_tagPM_STRING_LIST* list) const {
  if (!list) return;
  // A null array with a count above zero is skipped, so a list whose allocation failed can be
  // released.
  if (list->items)
    for (uint32_t i = 0; i < list->count; ++i) std::free(list->items[i]);
  Free(list->items);
  // It shares memory with one of the strings freed above; freeing it as well would release that
  // string twice.
  list->defaultItem = nullptr;
  list->count = 0;
}

void CHmiSweeper::ReleasePrintQualityEx(_tagPRINT_QUALITY_EX* record) const {
  if (!record) return;
  Free(record->outputIcc);
  Free(record->appFilterId);
}

void CHmiSweeper::ReleasePrintQualityList(_tagPM_PRINTQUALITY_LIST* list) const {
  if (!list) return;
  if (list->entries)
    for (uint32_t i = 0; i < list->count; ++i) ReleasePrintQualityEx(&list->entries[i]);
  Free(list->entries);
  list->count = 0;
}

// The record owns nothing but lists, so it has no pointer of its own to free.
void CHmiSweeper::ReleasePrintPurposeEx(_tagPRINT_PURPOSE_EX* record) const {
  if (!record) return;
  ReleaseStringList(&record->availableCartridges);
  ReleaseStringList(&record->availableDuplexPrints);
  ReleaseStringList(&record->availableAppPostcardMedia);
  ReleaseStringList(&record->availableHagakiAutoDuplexModes);
  ReleasePrintQualityList(&record->printQualitiesRgb);
  ReleasePrintQualityList(&record->printQualitiesCmyk4DLut);
  ReleasePrintQualityList(&record->printQualitiesCmyk1DLut);
  ReleasePrintQualityList(&record->printQualitiesIndex);
}

void CHmiSweeper::ReleaseBorderlessPrintEx(_tagBORDERLESS_PRINT_EX* record) const {
  if (!record) return;
  if (record->printPurposes)
    for (uint32_t i = 0; i < record->printPurposeCount; ++i) ReleasePrintPurposeEx(&record->printPurposes[i]);
  Free(record->printPurposes);
  record->printPurposeCount = 0;
}

void CHmiSweeper::ReleasePrintColorModeEx(_tagPRINT_COLOR_MODE_EX* record) const {
  if (!record) return;
  if (record->borderlessPrints)
    for (uint32_t i = 0; i < record->borderlessPrintCount; ++i) ReleaseBorderlessPrintEx(&record->borderlessPrints[i]);
  Free(record->borderlessPrints);
  record->borderlessPrintCount = 0;
}

void CHmiSweeper::ReleaseHmiDataEx(_tagHMI_DATA_EX* record) const {
  if (!record) return;
  Free(record->formatVersion);
  Free(record->mediumCategory);
  ReleaseStringList(&record->availableInputBinIds);
  ReleaseStringList(&record->unsupportedPaperSizes);
  ReleaseStringList(&record->recommendedPaperSizes);
  ReleaseStringList(&record->bkInkTypes);
  if (record->printColorModes)
    for (uint32_t i = 0; i < record->printColorModeCount; ++i) ReleasePrintColorModeEx(&record->printColorModes[i]);
  Free(record->printColorModes);
  record->printColorModeCount = 0;
}
