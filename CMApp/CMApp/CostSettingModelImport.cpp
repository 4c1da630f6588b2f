// The edit model's direct import of an exchange file's contents into the printer-cost map.
#include <cstdint>
#include <cstring>

#include "CCommonXmlPxdDataUnitCost.h"
#include "ConfigManager.h"
#include "CostSettingModel.h"
#include "FixedText.h"

namespace {

// Indexed by name slot: entry 0 (1041) selects the text for names[0], entry 9 (1042) that for
// names[9]. Reordering the table would put names into the wrong slots, and ImportOtherCosts reads
// exactly ten entries.
constexpr uint16_t kSlotLanguages[] = {1041, 1033, 1036, 1031, 1040, 3082, 1046, 1049, 2052, 1042};

// A stored form as a number: its leading decimal digits, 0 without any.
int64_t LeadingDigits(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    // The limit is tested before multiplying, so value * 10 + 9 still fits in int64_t. "12.5"
    // gives 12, "-5" gives 0, and twenty nines stop after eighteen digits.
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// Changes only the working map; the core sees the import after a Commit.
int CCostSettingModel::Import(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds) {
  ImportInkCosts(contents, printerIds);
  ImportPaperCosts(contents, printerIds);
  ImportOtherCosts(contents, printerIds);
  return 0;
}

int CCostSettingModel::ImportInkCosts(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds) {
  // Marking must come before adding, or the imported entries would be marked deleted as well.
  m_cache.DeleteInkCostUnits(printerIds);
  for (const auto& ink : contents.inks)
    for (const CString& id : printerIds)
      m_cache.AddInkCost(id, ink.InkID.c_str(), LeadingDigits(ink.rsv), LeadingDigits(ink.InkCost));
  return 0;
}

int CCostSettingModel::ImportPaperCosts(const CCommonXmlPxdDataUnitCost& contents,
                                        const std::vector<CString>& printerIds) {
  m_cache.DeletePaperCosts(printerIds);
  // Numbers are taken over without conversion: a width text of "210000" is stored as 210000. The
  // result of each add is ignored, so a refused entry does not stop the rest.
  for (const auto& m : contents.medias)
    for (const CString& id : printerIds)
      m_cache.AddPaperCost(id, m.MediaSizeID.c_str(), m.MediaTypeID.c_str(), LeadingDigits(m.MediaSizeW),
                           LeadingDigits(m.MediaSizeL), LeadingDigits(m.MediaNum), LeadingDigits(m.MediaCost));
  return 0;
}

int CCostSettingModel::ImportOtherCosts(const CCommonXmlPxdDataUnitCost& contents,
                                        const std::vector<CString>& printerIds) {
  m_cache.DeleteOtherCosts(printerIds);
  const CConfigManager* config = CConfigManager::getInstance();
  for (const auto& extra : contents.extras) {
    // Built anew for each item, so no slot keeps a name from the previous one.
    tagMEDIA_NAMES_t names{};
    for (int slot = 0; slot < 10; ++slot) {
      const CString code = config ? config->GetLanguageCode(kSlotLanguages[slot]) : CString();
      CopyToField(names.names[slot], sizeof names.names[slot], FindValueOfKey(extra.names, code).str());
    }
    for (const CString& id : printerIds)
      m_cache.AddOtherCost(id, &names, LeadingDigits(extra.ExtraCost), extra.ExtraCalc.c_str());
  }
  return 0;
}

CString CCostSettingModel::FindValueOfKey(const std::map<std::string, std::string>& map, const CString& key) {
  // Uses find because the map is const and a missing key is a normal case: an item need not have a
  // name in each language.
  const auto it = map.find(key.str());
  return it == map.end() ? CString() : CString(it->second.c_str());
}
