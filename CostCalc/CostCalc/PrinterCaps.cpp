/*
 * Keeps a printer's inks, media types and paper sizes in three maps and answers look-ups and list
 * requests from them. The Add methods fill the maps, replacing an entry of the same key, and an
 * ink can be named only once it has been added. Single look-ups search without inserting, so
 * asking for an unknown key changes nothing. The list methods share BuildList, which turns a map
 * into one allocated array of records.
 */
#include "PrinterCaps.h"

#include <cstdlib>

#include "FieldCopy.h"
#include "MacUtility.h"

namespace {

// One calloc record per entry, filled by `fill`; the count, 0 and null for none, -1 without memory.
template <typename Record, typename Map, typename Fill>
int BuildList(const Map& map, Record** out, Fill fill) {
  if (!out) return -1;
  *out = nullptr;
  if (map.empty()) return 0;
  // Zeroed memory, so a field that `fill` leaves alone reads as 0 or as empty text.
  auto* records = static_cast<Record*>(std::calloc(map.size(), sizeof(Record)));
  if (!records) return -1;
  Record* r = records;
  for (const auto& [key, value] : map) fill(key, value, r++);
  *out = records;
  return static_cast<int>(map.size());
}

// Serves both paper maps. An unknown key gives empty text, which a caller cannot tell from an
// empty name.
template <typename Map>
std::string NameIn(const Map& map, const std::string& key, LANG_NUM lang) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second.GetPaperName(lang);
}

}  // namespace

// Builds the ink afresh from colour and tank size, so adding a colour again loses the name it was
// given before; set the name afterwards.
void CPrinterCaps::AddInk(const std::string& color, int64_t tankSize) {
  m_inks[color] = CInk(0, color, tankSize, 0, false);
}

// Returns -1 for a colour AddInk has not added, and makes no entry for it.
int CPrinterCaps::SetCapsInkName(const std::string& color, const std::string& name) {
  auto it = m_inks.find(color);
  if (it == m_inks.end()) return -1;
  it->second.SetInkName(name);
  return 0;
}

std::string CPrinterCaps::GetInkName(const std::string& color) const {
  auto it = m_inks.find(color);
  return it == m_inks.end() ? std::string() : it->second.GetInkName();
}

int64_t CPrinterCaps::GetTankSize(const std::string& color) const {
  auto it = m_inks.find(color);
  return it == m_inks.end() ? 100 : it->second.GetTankSize();
}

std::string CPrinterCaps::GetMediaTypePaperName(LANG_NUM lang, const std::string& mediaTypeId) const {
  return NameIn(m_mediaTypes, mediaTypeId, lang);
}

std::string CPrinterCaps::GetMediaSizePaperName(LANG_NUM lang, const std::string& sizeName) const {
  return NameIn(m_mediaSizes, sizeName, lang);
}

void CPrinterCaps::AddPaperMediaType(const std::string& mediaTypeId, const tagMEDIA_NAMES_t& names) {
  CPaper paper;
  // With the size left empty, the paper's GetKey is the media type id alone, the same as its key
  // in the map.
  paper.SetPaper("", mediaTypeId, names, 0, 0, 0, 0, 0, false);
  m_mediaTypes[mediaTypeId] = paper;
}

void CPrinterCaps::AddPaperMediaSize(const std::string& sizeName, const std::string& kind) {
  tagMEDIA_NAMES_t names{};
  // The reference keeps slot an array, so that sizeof gives the size of the field and not of a
  // pointer.
  for (auto& slot : names.names) strcpy_s(slot, sizeof slot, kind.c_str());
  CPaper paper;
  paper.SetPaper(sizeName, "", names, 0, 0, 0, 0, 0, false);
  m_mediaSizes[sizeName] = paper;
}

int CPrinterCaps::GetCapsInkList(tagPRINTER_INK_t** out) const {
  return BuildList(m_inks, out, [](const std::string& color, const CInk& ink, tagPRINTER_INK_t* r) {
    CutCopy(r->color, color);
    r->tankSize = ink.GetTankSize();
    CutCopy(r->inkName, ink.GetInkName());
  });
}

// `sizes` picks both the map and the id field: when true, mediaSizeId gets the key and mediaTypeId
// stays zeroed from calloc; when false, the reverse.
int CPrinterCaps::GetCapsPaperList(LANG_NUM lang, tagPRINTER_PAPER_t** out, bool sizes) const {
  return BuildList(sizes ? m_mediaSizes : m_mediaTypes, out,
                   [&](const std::string& key, const CPaper& paper, tagPRINTER_PAPER_t* r) {
                     CutCopy(sizes ? r->mediaSizeId : r->mediaTypeId, key);
                     CutCopy(r->paperName, paper.GetPaperName(lang));
                   });
}

int CPrinterCaps::GetUsedPaperList(LANG_NUM lang, tagPRINTER_USED_t** out) const {
  return BuildList(m_mediaTypes, out, [&](const std::string&, const CPaper& paper, tagPRINTER_USED_t* r) {
    CutCopy(r->name, paper.GetPaperName(lang));
    // int64_t is not long long on every platform; the cast makes the argument match %lld.
    sprintf_s(r->value, sizeof r->value, "%lld", static_cast<long long>(paper.GetUsed()));
  });
}

int CPrinterCaps::GetUsedInkList(tagPRINTER_USED_t** out) const {
  return BuildList(m_inks, out, [](const std::string&, const CInk& ink, tagPRINTER_USED_t* r) {
    CutCopy(r->name, ink.GetInkName());
    sprintf_s(r->value, sizeof r->value, "%lld", static_cast<long long>(ink.GetUsed()));
  });
}

// A null `names` also gives -1, the same as an unknown id.
int CPrinterCaps::GetCapsPaperTypeLangNameList(const std::string& mediaTypeId, tagMEDIA_NAMES_t* names) const {
  auto it = m_mediaTypes.find(mediaTypeId);
  if (it == m_mediaTypes.end() || !names) return -1;
  NamesToSlots(it->second.GetNames(), names);
  return 0;
}

// Hands out a copy, so later changes to m_inks do not reach it. On -1 *out is left untouched.
int CPrinterCaps::GetCapsInk(const std::string& color, CInk* out) const {
  auto it = m_inks.find(color);
  if (!out || it == m_inks.end()) return -1;
  *out = it->second;
  return 0;
}

// The key is a size name when `sizes` is true and a media type id otherwise.
int CPrinterCaps::GetCapsPaper(const std::string& key, CPaper* out, bool sizes) const {
  const auto& map = sizes ? m_mediaSizes : m_mediaTypes;
  auto it = map.find(key);
  if (!out || it == map.end()) return -1;
  *out = it->second;
  return 0;
}

// Empties the three maps only; m_fix keeps its value.
void CPrinterCaps::DeleteCaps() {
  m_inks.clear();
  m_mediaTypes.clear();
  m_mediaSizes.clear();
}
