/*
 * Keeps printer names and languages in numbered slots, where a read outside 0 to kNameSlots - 1
 * gives an empty string and a write there is ignored, and tells whether enough time has passed
 * since m_sendTime.
 */
#include "CCommonPrinterInfo.h"

namespace {
bool ValidSlot(int slot) { return slot >= 0 && slot < CCommonPrinterInfo::kNameSlots; }
}  // namespace

void CCommonPrinterInfo::GetPrinterName(int slot, std::string* out) const {
  if (out) *out = ValidSlot(slot) ? m_printerNames[slot] : std::string();
}

void CCommonPrinterInfo::SetPrinterName(int slot, const std::string& name) {
  if (ValidSlot(slot)) m_printerNames[slot] = name;
}

void CCommonPrinterInfo::GetLanguage(int slot, std::string* out) const {
  if (out) *out = ValidSlot(slot) ? m_languages[slot] : std::string();
}

void CCommonPrinterInfo::SetLanguage(int slot, const std::string& language) {
  if (ValidSlot(slot)) m_languages[slot] = language;
}

bool CCommonPrinterInfo::CheckSendTime(unsigned seconds) const {
  double elapsed = difftime(time(nullptr), m_sendTime);
  // A negative difference, as after the clock is set back, counts as elapsed. With seconds at 60,
  // 59 gives false and 60 gives true.
  return elapsed < 0 || elapsed >= static_cast<double>(seconds);
}
