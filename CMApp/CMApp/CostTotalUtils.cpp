/*
 * Turns the raw totals of a tabulation into localized, formatted text. Labels and values are first
 * built as two parallel arrays of seven, in the order total cost, jobs, ink cost, paper cost,
 * other cost, ink used, printed area. The window text and both records then read the same
 * positions, so a change of order must be made in both arrays and in the indexes of the window
 * text together. Without a manager the numbers appear as plain digits.
 */
#include "CostTotalUtils.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "ManagerSettings.h"

namespace {

constexpr uint32_t kItems = 7;
constexpr size_t kCell = 256;

std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

std::string Label(const char* id, const std::string& argument) { return FormatOrLog(Text(id), {argument}, id); }

// A text that does not fit its cell leaves it empty.
void Cell(char* cell, const std::string& text) {
  std::memset(cell, 0, kCell);
  // The strict comparison keeps the last byte of the cell zero: 255 bytes fit, 256 do not.
  if (text.size() < kCell) std::memcpy(cell, text.data(), text.size());
}

void Rebuild(tagJOBCOST_RECORD_t& record, const std::string (&keys)[kItems], const std::string (&texts)[kItems]) {
  // The old array is freed unconditionally, so a record passed in must hold null or an array from
  // malloc or calloc, not an uninitialised pointer.
  std::free(record.elements);
  record.elements = static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(kItems, sizeof(tagJOBCOST_ELEMENT_t)));
  // A failed allocation sets the count to 0, which also keeps the loop from writing.
  record.count = record.elements ? kItems : 0;
  for (uint32_t i = 0; i < record.count; ++i) {
    Cell(record.elements[i].key, keys[i]);
    Cell(record.elements[i].value, texts[i]);
  }
}

}  // namespace

void CCostTotalUtils::MakeResultText(CString* text, tagJOBCOST_RECORD_t& labels, tagJOBCOST_RECORD_t& values,
                                     uint64_t totalCost, uint64_t targetJobCount, uint64_t inkCost, uint64_t inkUsed,
                                     uint64_t paperCost, uint64_t paperUsed, uint64_t otherCost, bool maskInkCost,
                                     bool maskPaperCost, bool costAllOverflow, bool costInkOverflow,
                                     bool costPaperOverflow) {
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  const CConfigManager* config = CConfigManager::getInstance();
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  const CLengthAreaUnit area = ConfiguredUnit(PAPER_UNIT_AREA);
  const std::string label[kItems] = {
      Label("IDS_CM032", currency), Text("IDS_CM036"),           Label("IDS_CM033", currency),
      Label("IDS_CM034", currency), Label("IDS_CM035", currency), Label("IDS_CM037", Text("IDS_CM221")),
      Label("IDS_CM038", area.GetUnitString(CLengthAreaUnit::USAGE_RESULT)),
  };
  const std::string mask = Text("ID_MASK_STRING"), overflow = Text("ID_OVERFLOW_STRING");
  // Unsigned totals as their own digits: a total above 2^63 keeps its value.
  const auto shown = [&](const CString& view) {
    return manager ? manager->GetDelimitCString(view, true, true, 3).str() : view.str();
  };
  const auto cost = [&](uint64_t value) {
    const CString digits = std::to_string(value).c_str();
    return shown(manager ? manager->CalcViewCost(digits, true) : digits);
  };
  const std::string jobs = std::to_string(targetJobCount);
  const CString inkDigits = std::to_string(inkUsed).c_str(), areaDigits = std::to_string(paperUsed).c_str();
  // The total is masked as soon as one of the two prices is missing. With maskInkCost and
  // costPaperOverflow set, total and ink cost show the mask while paper cost shows the overflow
  // text.
  const std::string value[kItems] = {
      maskInkCost || maskPaperCost                                  ? mask
      : costPaperOverflow || costInkOverflow || costAllOverflow     ? overflow
                                                                    : cost(totalCost),
      jobs,
      maskInkCost ? mask : costInkOverflow ? overflow : cost(inkCost),
      maskPaperCost ? mask : costPaperOverflow ? overflow : cost(paperCost),
      cost(otherCost),
      shown(manager ? manager->CalcViewInk(inkDigits, true) : inkDigits),
      shown(manager ? manager->CalcViewUnitArea(areaDigits, area, true) : areaDigits),
  };
  if (text) {
    *text = (label[0] + " " + value[0] + "\t" + label[1] + " " + jobs + "\r\n" + "\r\n" + label[2] + " " + value[2] +
             "\t" + label[5] + " " + value[5] + "\r\n" + label[3] + " " + value[3] + "\t" + label[6] + " " + value[6] +
             "\r\n" + label[4] + " " + value[4] + "\r\n")
                .c_str();
  }
  // The labels record carries each label as key and as value; the values record uses the same
  // keys, so the elements of the two can be matched.
  Rebuild(labels, label, label);
  Rebuild(values, label, value);
}
