// The display settings the manager's list builders read on every call.
#pragma once

#include <cstdint>

#include "ConfigManager.h"

// The configured unit of `kind` (millimetres, or square metres for areas, without a configuration).
inline CLengthAreaUnit ConfiguredUnit(PAPER_UNIT kind) {
  const CConfigManager* config = CConfigManager::getInstance();
  if (config) return config->GetCurrentPaperUnit(kind);
  return kind == PAPER_UNIT_AREA ? CLengthAreaUnit(CLengthAreaUnit::UNIT_M2, CLengthAreaUnit::PHYSICAL_AREA)
                                 : CLengthAreaUnit(CLengthAreaUnit::UNIT_MM, CLengthAreaUnit::PHYSICAL_WIDTH);
}

// The language id of the application's current language (0 without a configuration).
inline uint16_t CurrentLanguageId() {
  const CConfigManager* config = CConfigManager::getInstance();
  return config ? config->GetLanguageRegId(config->GetInitialLanguage()) : 0;
}
