/*
 * Keeps one printer's ink, paper and other prices and hands them out as single records, objects or
 * heap arrays. Inks and papers sit in maps under a unique key, so their add, edit and delete go
 * through three small templates that turn the map's answer into 0 or -1. Other costs sit in a list
 * and are matched by comparing names, since one item can carry several. An edit transaction starts
 * with ClearAllCostDatas, which moves the live prices into the backup members, and ends with a
 * restore or a commit.
 */
#include "UnitCost.h"

#include <cstdlib>
#include <cstring>

#include "FieldCopy.h"
#include "MacUtility.h"

namespace {

// The memory comes zero-filled, so a field that is not set reads as 0. It belongs to malloc's
// family and must be released with free, not delete.
template <typename Record>
Record* AllocateRecords(size_t count) {
  return static_cast<Record*>(std::calloc(count, sizeof(Record)));
}

// emplace leaves an existing entry as it is, so adding a key twice gives -1 and keeps the first
// price.
template <typename Map, typename Value>
int Insert(Map& map, const std::string& key, const Value& value) {
  return map.emplace(key, value).second ? 0 : -1;
}

template <typename Map, typename Value>
int Replace(Map& map, const std::string& key, const Value& value) {
  auto it = map.find(key);
  // Looking up with find matters here: operator[] would create the missing entry and turn a
  // refused edit into an add.
  if (it == map.end()) return -1;
  it->second = value;
  return 0;
}

template <typename Map>
int Erase(Map& map, const std::string& key) {
  return map.erase(key) == 1 ? 0 : -1;
}

}  // namespace

int CUnitCost::AddInk(const CInk& ink) { return Insert(m_inks, ink.GetColor(), ink); }
int CUnitCost::EditInk(const CInk& ink) { return Replace(m_inks, ink.GetColor(), ink); }
int CUnitCost::DelInk(const std::string& color) { return Erase(m_inks, color); }
int CUnitCost::AddPaper(const CPaper& paper) { return Insert(m_papers, paper.GetKey(), paper); }
int CUnitCost::EditPaper(const CPaper& paper) { return Replace(m_papers, paper.GetKey(), paper); }
int CUnitCost::DelPaper(const std::string& key) { return Erase(m_papers, key); }

int CUnitCost::AddEtc(const CEtc& etc, LANG_NUM) {
  // An item of a name the list holds replaces it where it stands, or every job would be charged
  // both; items without any name cannot be told apart and are all kept.
  auto kept = m_etcs.end();
  // With a list A, B, C and a new item that shares one name with A and another with C, A is
  // overwritten, B stays and C is erased. While kept equals end(), nothing has been overwritten
  // yet; a list's end iterator stays valid through the erasing.
  for (auto it = m_etcs.begin(); it != m_etcs.end();) {
    if (!it->SharesNameWith(etc)) {
      ++it;
    } else if (kept == m_etcs.end()) {
      *it = etc;
      kept = it++;
    } else {
      it = m_etcs.erase(it);
    }
  }
  if (kept == m_etcs.end()) m_etcs.push_back(etc);
  return 0;
}

int CUnitCost::EditEtc(const CEtc& etc, LANG_NUM) {
  for (auto it = m_etcs.begin(); it != m_etcs.end(); ++it) {
    if (it->SharesNameWith(etc)) {
      m_etcs.erase(it);
      m_etcs.push_back(etc);
      // The erased iterator must not be advanced, so the loop has to stop here.
      break;
    }
  }
  return 0;
}

int CUnitCost::DelEtc(const char* name) {
  for (auto it = m_etcs.begin(); it != m_etcs.end(); ++it) {
    if (it->IsNamed(name)) {
      m_etcs.erase(it);
      break;
    }
  }
  return 0;
}

int CUnitCost::GetInk(const char* color, tagINK_UNIT_COST_DATA_t* out) const {
  // Zeroed before the checks, so a result of 4 or 6 leaves zeros and not the numbers of an earlier
  // lookup.
  if (out) *out = {};
  if (!color) return 4;
  auto it = m_inks.find(color);
  if (it == m_inks.end()) return 6;
  if (out) *out = {it->second.GetTankSize(), it->second.GetCost()};
  return 0;
}

int CUnitCost::GetPaper(const char* mediaSizeId, const char* mediaTypeId, tagPAPER_UNIT_COST_DATA_t* out) const {
  if (out) *out = {};
  if (!mediaSizeId || !mediaTypeId) return 4;
  // The size id comes first and the type id follows with nothing between them. CPaper::GetKey has
  // to build its text the same way, or no paper is found.
  auto it = m_papers.find(std::string(mediaSizeId) + mediaTypeId);
  if (it == m_papers.end()) return 6;
  const CPaper& p = it->second;
  if (out) *out = {p.GetWidth(), p.GetLength(), p.GetNeedNum(), p.GetCost()};
  return 0;
}

int CUnitCost::GetEtc(const char* name, LANG_NUM lang, tagETC_UNIT_COST_DATA_t* cost, tagMEDIA_NAMES_t* names) const {
  if (!name) return 4;
  for (const CEtc& etc : m_etcs) {
    // The name is tested for the given language, whereas the overload that fills a CEtc takes no
    // language. The outputs are written only on a match, and either may be null.
    if (!etc.HasName(name, lang)) continue;
    if (cost) {
      cost->cost = etc.GetValue();
      strcpy_s(cost->addUp, sizeof cost->addUp, etc.GetAddUp().c_str());
    }
    if (names) NamesToSlots(etc.GetNames(), names);
    return 0;
  }
  return 6;
}

int CUnitCost::GetInk(const std::string& color, CInk* out) const {
  auto it = m_inks.find(color);
  if (!out || it == m_inks.end()) return -1;
  *out = it->second;
  return 0;
}

int CUnitCost::GetPaper(const std::string& key, CPaper* out) const {
  auto it = m_papers.find(key);
  if (!out || it == m_papers.end()) return -1;
  *out = it->second;
  return 0;
}

int CUnitCost::GetEtc(const char* name, CEtc* out) const {
  if (!out) return -1;
  for (const CEtc& etc : m_etcs) {
    if (etc.IsNamed(name)) {
      *out = etc;
      break;
    }
  }
  return 0;
}

void CUnitCost::SetUnitCost(const CPaper& paper, const CInk& ink, const CEtc& etc, LANG_NUM) {
  m_papers[paper.GetKey()] = paper;
  m_inks[ink.GetColor()] = ink;
  // Appended without the name test of AddEtc, while the paper and ink above replace an entry of
  // the same key.
  m_etcs.push_back(etc);
}

std::vector<CInk> CUnitCost::GetInkList() const {
  std::vector<CInk> list;
  for (const auto& [color, ink] : m_inks) list.push_back(ink);
  return list;
}

std::vector<CPaper> CUnitCost::GetPaperList() const {
  std::vector<CPaper> list;
  for (const auto& [key, paper] : m_papers) list.push_back(paper);
  return list;
}

int CUnitCost::GetInkCostList(tagPRINTER_INK_t** out) const {
  if (!out) return -1;
  *out = nullptr;
  if (m_inks.empty()) return 0;
  tagPRINTER_INK_t* records = AllocateRecords<tagPRINTER_INK_t>(m_inks.size());
  if (!records) return -1;
  tagPRINTER_INK_t* r = records;
  for (const auto& [color, ink] : m_inks) {
    CutCopy(r->color, color);
    CutCopy(r->inkName, ink.GetInkName());
    r->tankSize = ink.GetTankSize();
    r->used = ink.GetUsed();
    r->cost = ink.GetCost();
    r->fix = ink.GetFix();
    ++r;
  }
  *out = records;
  return static_cast<int>(m_inks.size());
}

int CUnitCost::GetPaperCostList(LANG_NUM lang, tagPRINTER_PAPER_t** out) const {
  if (!out) return -1;
  // Unlike the ink and other-cost lists, this one frees the array a previous call left in *out.
  // The pointer must therefore be null or a heap array on entry, never uninitialised.
  std::free(*out);
  *out = nullptr;
  if (m_papers.empty()) return 0;
  tagPRINTER_PAPER_t* records = AllocateRecords<tagPRINTER_PAPER_t>(m_papers.size());
  if (!records) return -1;
  tagPRINTER_PAPER_t* r = records;
  for (const auto& [key, paper] : m_papers) {
    r->width = paper.GetWidth();
    r->length = paper.GetLength();
    r->cost = paper.GetCost();
    r->fix = paper.GetFix();
    r->used = paper.GetUsed();
    r->needNumber = paper.GetNeedNum();
    CutCopy(r->mediaSizeId, paper.GetMediaSizeID());
    CutCopy(r->mediaTypeId, paper.GetMediaTypeID());
    CutCopy(r->paperName, paper.GetPaperName(lang));
    CutCopy(r->mediaSizePaperName, paper.GetMediaSizePaperName());
    ++r;
  }
  *out = records;
  return static_cast<int>(m_papers.size());
}

int CUnitCost::GetOtherCostList(tagPRINTER_ETC_t** out, LANG_NUM) const {
  if (!out) return -1;
  *out = nullptr;
  if (m_etcs.empty()) return 0;
  tagPRINTER_ETC_t* records = AllocateRecords<tagPRINTER_ETC_t>(m_etcs.size());
  if (!records) return -1;
  tagPRINTER_ETC_t* r = records;
  for (const CEtc& etc : m_etcs) {
    r->cost = etc.GetValue();
    NamesToSlots(etc.GetNames(), &r->names);
    CutCopy(r->addUp, etc.GetAddUp());
    ++r;
  }
  *out = records;
  return static_cast<int>(m_etcs.size());
}

void CUnitCost::ClearAllCostDatas() {
  m_backupInks.clear();
  m_backupPapers.clear();
  m_backupEtcs.clear();
  // With the backup emptied, the swap saves the live prices and leaves the live containers empty.
  // From live {A}, clearing gives live {} and backup {A}; adding B and restoring gives live {A}
  // again. A second clear before that would drop A from the backup.
  RestoreAllCostDatas();
}

void CUnitCost::RestoreAllCostDatas() {
  // A swap and not a copy: the abandoned edits end up in the backup members and stay there until
  // the next clear or commit.
  m_inks.swap(m_backupInks);
  m_papers.swap(m_backupPapers);
  m_etcs.swap(m_backupEtcs);
}

void CUnitCost::CommitAllCostDatas() {
  m_backupInks.clear();
  m_backupPapers.clear();
  m_backupEtcs.clear();
}
