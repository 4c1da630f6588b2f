// Frees what the extended HMI reader allocated, level by level; null pointers are ignored, and
// every pointer freed is nulled and every count walked zeroed.
#pragma once

#include "rizaMedia.h"

class CHmiSweeper {
 public:
  virtual ~CHmiSweeper() = default;
  virtual void ReleaseHmiDataEx(_tagHMI_DATA_EX* record) const;
  virtual void ReleasePrintColorModeEx(_tagPRINT_COLOR_MODE_EX* record) const;
  virtual void ReleaseBorderlessPrintEx(_tagBORDERLESS_PRINT_EX* record) const;
  virtual void ReleasePrintPurposeEx(_tagPRINT_PURPOSE_EX* record) const;
  virtual void ReleasePrintQualityList(_tagPM_PRINTQUALITY_LIST* list) const;
  virtual void ReleasePrintQualityEx(_tagPRINT_QUALITY_EX* record) const;
  // defaultItem points at an item and is only nulled.
  virtual void ReleaseStringList(_tagPM_STRING_LIST* list) const;
};
