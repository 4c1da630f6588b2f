/*
 * Keeps two independent views of the unit costs per printer: a map of cost entries and lists of
 * display rows. Load fills the map from the core library, the add and delete methods change it in
 * memory only, and Commit then probes the core for each entry to choose between adding, editing
 * and deleting. A deleted entry stays in the map with its mark set, because Commit needs its key
 * to remove the core's copy; readers treat it as absent. The display rows are put in and read back
 * per printer, and the three merge methods spread one edited list over every stored printer by
 * changing values and setting flags. No method here carries changes from the rows to the map.
 */
#include "CostSettingCostDataCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CLogManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"
#include "ManagerSettings.h"

namespace {

using Cache = CCostSettingCostDataCache;

// The line number is a parameter because __LINE__ inside this helper would give the same place for
// every message; callers pass their own.
void Log(unsigned line, int code, char level, const std::string& first, const std::string& second,
         const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, first.c_str(), second.c_str(), message);
}

// The key of an other cost: its name in the current display language.
std::string ChosenName(const tagMEDIA_NAMES_t& names) {
  // With a manager the language choice is left to it; the direct read of one slot below is only
  // the fallback for when there is no instance. Since the result depends on the display language,
  // a key made under one language need not match one made under another.
  if (const CCostCalculateManager* manager = CCostCalculateManager::getInstance())
    return manager->ChooseEtcName(names).str();
  // The slot is a fixed-size field, so its size goes along to bound the read.
  const char* slot = names.names[CCostCalculateManager::EtcNameSlot(CurrentLanguageId())];
  return FieldText(slot, sizeof names.names[0]);
}

// Appends the stored rows to what the caller's vector already holds, so a caller that wants only
// this printer's rows passes an empty one. Ids are compared without regard to case and the first
// match ends the search. A printer stored with zero rows still returns true; false means a null
// vector or an id that is not in the store.
template <typename Row>
bool GetRows(const Cache::RowStore<Row>& store, const char* printerId, std::vector<Row>* rows) {
  if (!rows) {
    Log(__LINE__, 10, 'e', "", "", "pCostSetting is NULL");
    return false;
  }
  for (const auto& [id, stored] : store) {
    // A null id matches nothing, so it runs through to the "not found" message instead of being
    // compared.
    if (!printerId || id.CompareNoCase(printerId) != 0) continue;
    rows->insert(rows->end(), stored.begin(), stored.end());
    return true;
  }
  Log(__LINE__, 10, 'e', printerId ? printerId : "", "", "printer is Not found.");
  return false;
}

// Replaces the whole row list of a printer with a copy of the given one. The old entry is erased
// and the new one goes to the end, so the store's order is that of the latest set, and the id
// keeps the spelling of that latest call. A null id is stored under the empty id.
template <typename Row>
bool SetRows(Cache::RowStore<Row>& store, const char* printerId, const std::vector<Row>* rows) {
  if (!rows) {
    Log(__LINE__, 10, 'e', "", "", "pCostSetting is NULL");
    return false;
  }
  const char* id = printerId ? printerId : "";
  const auto it = std::find_if(store.begin(), store.end(),
                               [id](const auto& entry) { return entry.first.CompareNoCase(id) == 0; });
  // Erasing before appending keeps one entry per id, ignoring case. Without it the search in
  // GetRows would stop at the old entry and return outdated rows.
  if (it != store.end()) {
    Log(__LINE__, 4, 'i', "", "", "");
    store.erase(it);
  }
  store.emplace_back(CString(id), *rows);
  return true;
}

// The key function lets one search serve row types whose key is a plain field as well as those
// whose key must be computed, such as the chosen name of an other cost.
template <typename Row, typename Key>
bool AnyRowHas(const std::vector<Row>& rows, const std::string& key, Key keyOf) {
  return std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return keyOf(row) == key; });
}

// Empties the entry but leaves it in the map, so Commit still finds the key. The flag has to be
// set after the reset, which would otherwise clear it again. A later add under the same key turns
// the entry live.
void MarkInkDeleted(Cache::CInkCostData& ink) {
  if (ink.deleted) return;
  ink = {};
  ink.deleted = true;
}
void MarkPaperDeleted(Cache::CPaperCostData& paper) {
  if (paper.deleted) return;
  paper = {};
  paper.deleted = true;
}
void MarkEtcDeleted(Cache::CEtcCostData& etc) {
  if (etc.deleted) return;
  etc = {};
  etc.deleted = true;
}

// Joins the size and type ids for log messages only; map lookups use the pair itself. For example
// {"A1", "Plain"} gives "A1 Plain", and if one id is empty the other stands alone with no stray
// space.
std::string PaperKeyText(const std::pair<std::string, std::string>& key) {
  if (key.first.empty()) return key.second;
  if (key.second.empty()) return key.first;
  return key.first + " " + key.second;
}

// One entry of the commit walk: the probe's answer picks add, edit, delete or nothing.
template <typename Add, typename Edit, typename Delete>
void CommitEntry(const char* kind, const std::string& printerId, const std::string& key, bool deleted, int probe,
                 Add add, Edit edit, Delete remove) {
  // The probe is the core's answer to whether it holds the key: 0 means it does, 6 that it does
  // not, the same codes the getters of this class return. Any other value is logged as a failed
  // Get and the entry is skipped, since neither an add nor an edit could be chosen from it.
  const std::string probeName = std::string("Failed. Get") + kind + "CostUnitIF()";
  long result = 0;
  std::string call;
  if (probe == 6) {
    // An entry added and deleted again before a commit was never in the core, so there is nothing
    // to remove.
    if (deleted) return;
    result = add();
    call = "Add";
  } else if (probe == 0) {
    // The core has the key, so a live entry overwrites its values and a marked one removes it.
    // Edit is called even when the values are unchanged, because the map does not record which
    // entries were touched.
    result = deleted ? remove() : edit();
    call = deleted ? "Delete" : "Edit";
  } else {
    Log(__LINE__, probe, 'e', printerId, key, probeName.c_str());
    return;
  }
  // A failed call is only logged, so one bad entry does not stop the rest of the walk; Commit's
  // caller gets no result. The message is built from the parts, for instance "Failed.
  // AddInkCostUnitIF()".
  if (result != 0) {
    const std::string message = "Failed. " + call + kind + "CostUnitIF()";
    Log(__LINE__, static_cast<int>(result), 'e', printerId, key, message.c_str());
  }
}

}  // namespace

// ---- the printer-cost map -----------------------------------------------------------------------

int Cache::AddInkCost(const char* printerId, const char* colorId, int64_t tankSize, int64_t cost) {
  // Returns 4 for a null argument before the map is touched. The lookup below creates the printer
  // and the ink when they are missing, so this serves both for adding and for changing.
  if (!printerId || !colorId) return 4;
  CInkCostData& ink = printerCosts[printerId].inks[colorId];
  ink.tankSize = tankSize;
  ink.cost = cost;
  // Makes a formerly deleted entry live again. The ink name is not set here: a loaded entry keeps
  // its own, while a new or previously deleted one has none.
  ink.deleted = false;
  return 0;
}

int Cache::DeleteInkCost(const char* printerId, const char* colorId) {
  if (!printerId || !colorId) return 4;
  // Uses find rather than the index operator so that deleting an unknown key does not create an
  // entry. An unknown printer or color still returns 0; only a null argument is an error.
  if (auto printer = printerCosts.find(printerId); printer != printerCosts.end())
    if (auto ink = printer->second.inks.find(colorId); ink != printer->second.inks.end()) MarkInkDeleted(ink->second);
  return 0;
}

// Marks the inks of the listed printers one by one instead of clearing the map, which would lose
// the keys Commit needs. Ids without an entry are passed over.
void Cache::DeleteInkCostUnits(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds)
    if (auto printer = printerCosts.find(id.str()); printer != printerCosts.end())
      for (auto& [color, ink] : printer->second.inks) MarkInkDeleted(ink);
}

int Cache::AddPaperCost(const char* printerId, const char* sizeId, const char* typeId, int64_t width, int64_t length,
                        int64_t needNum, int64_t cost) {
  if (!printerId || !sizeId || !typeId) return 4;
  // The key is the size id followed by the type id. Load, the delete and the getter build it in
  // the same order, and a swapped pair would address a different entry.
  CPaperCostData& paper = printerCosts[printerId].papers[{sizeId, typeId}];
  paper.width = width;
  paper.length = length;
  paper.needNum = needNum;
  paper.cost = cost;
  paper.deleted = false;
  return 0;
}

int Cache::DeletePaperCost(const char* printerId, const char* sizeId, const char* typeId) {
  if (!printerId || !sizeId || !typeId) return 4;
  if (auto printer = printerCosts.find(printerId); printer != printerCosts.end())
    if (auto paper = printer->second.papers.find({sizeId, typeId}); paper != printer->second.papers.end())
      MarkPaperDeleted(paper->second);
  return 0;
}

void Cache::DeletePaperCosts(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds)
    if (auto printer = printerCosts.find(id.str()); printer != printerCosts.end())
      for (auto& [key, paper] : printer->second.papers) MarkPaperDeleted(paper);
}

// The caller gives names, not a key; the key is the one chosen for the current display language.
// Two items whose chosen names are equal therefore share one entry, and the later call overwrites
// the earlier.
int Cache::AddOtherCost(const char* printerId, const tagMEDIA_NAMES_t* names, int64_t value, const char* addUp) {
  if (!printerId || !names || !addUp) return 4;
  CEtcCostData& etc = printerCosts[printerId].etcs[ChosenName(*names)];
  etc.names = *names;
  etc.value = value;
  etc.addUp = addUp;
  etc.deleted = false;
  return 0;
}

// Takes the chosen name itself, which must equal the text ChosenName gave when the entry was added
// or loaded.
int Cache::DeleteOtherCost(const char* printerId, const char* name) {
  if (!printerId || !name) return 4;
  if (auto printer = printerCosts.find(printerId); printer != printerCosts.end())
    if (auto etc = printer->second.etcs.find(name); etc != printer->second.etcs.end()) MarkEtcDeleted(etc->second);
  return 0;
}

void Cache::DeleteOtherCosts(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds)
    if (auto printer = printerCosts.find(id.str()); printer != printerCosts.end())
      for (auto& [name, etc] : printer->second.etcs) MarkEtcDeleted(etc);
}

// Returns 4 for a null id, 6 when the printer or ink is absent or marked deleted, and 0 when
// found. The output pointer may be null, which makes the call a plain test for existence; on 4 and
// 6 the output is left untouched.
int Cache::GetInkCostUnit(const char* printerId, const char* colorId, tagINK_UNIT_COST_DATA_t* data) const {
  if (!printerId || !colorId) return 4;
  const auto printer = printerCosts.find(printerId);
  if (printer == printerCosts.end()) return 6;
  const auto ink = printer->second.inks.find(colorId);
  if (ink == printer->second.inks.end() || ink->second.deleted) return 6;
  if (data) *data = {ink->second.tankSize, ink->second.cost};
  return 0;
}

int Cache::GetPaperCostUnit(const char* printerId, const char* sizeId, const char* typeId,
                            tagPAPER_UNIT_COST_DATA_t* data) const {
  if (!printerId || !sizeId || !typeId) return 4;
  const auto printer = printerCosts.find(printerId);
  if (printer == printerCosts.end()) return 6;
  const auto paper = printer->second.papers.find({sizeId, typeId});
  if (paper == printer->second.papers.end() || paper->second.deleted) return 6;
  if (data) *data = {paper->second.width, paper->second.length, paper->second.needNum, paper->second.cost};
  return 0;
}

// Follows the same return codes as the ink getter. The cost data and the names are filled
// independently, so a caller may pass null for either one or for both.
int Cache::GetEtcCostUnit(const char* printerId, const char* name, tagETC_UNIT_COST_DATA_t* data,
                          tagMEDIA_NAMES_t* names) const {
  if (!printerId || !name) return 4;
  const auto printer = printerCosts.find(printerId);
  if (printer == printerCosts.end()) return 6;
  const auto etc = printer->second.etcs.find(name);
  if (etc == printer->second.etcs.end() || etc->second.deleted) return 6;
  if (data) {
    data->cost = etc->second.value;
    CopyToField(data->addUp, sizeof data->addUp, etc->second.addUp.str());
  }
  if (names) *names = etc->second.names;
  return 0;
}

// Rebuilds the map from the core and drops uncommitted changes, deletion marks included. The clear
// comes before the manager check, so a false return leaves an empty map. True means the printers
// were walked, not that each of them returned costs.
bool Cache::Load(const std::vector<CString>& printerIds) {
  printerCosts.clear();
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!manager || !manager->GetLibWrapper().IsInitialized()) return false;
  const CCostCalcLibWrapper& core = manager->GetLibWrapper();
  for (const CString& id : printerIds) {
    // The record and the counts start at zero for each printer, so nothing is carried over from
    // the one before.
    tagUNIT_COST_t record{};
    int inks = 0, papers = 0, others = 0;
    // A negative result is logged and the walk goes on. With the counts still at zero the printer
    // gets an entry without costs, which is also how a printer with no prices looks.
    if (CORE_FN(core, GetPrinterCostIF)(id, &record, &inks, &papers, &others) < 0)
      Log(__LINE__, 4, 'i', id.str(), "", "Cost do not collected. Possibly Cost is 0 count.");
    CPrinterCostData& printer = printerCosts[id.str()];
    // Clearing matters when an id occurs twice in the list: the second pass then replaces the
    // first result instead of mixing with it.
    printer.inks.clear();
    printer.papers.clear();
    printer.etcs.clear();
    // The pointer is tested along with the count, so a count without an array reads nothing. If a
    // color occurs twice, the later record wins.
    for (int i = 0; record.inks && i < inks; ++i) {
      const tagPRINTER_INK_t& ink = record.inks[i];
      printer.inks[FieldText(ink.color, sizeof ink.color)] = {ink.tankSize, ink.cost,
                                                          FieldText(ink.inkName, sizeof ink.inkName).c_str(), false};
    }
    for (int i = 0; record.papers && i < papers; ++i) {
      const tagPRINTER_PAPER_t& paper = record.papers[i];
      const std::pair<std::string, std::string> key = {FieldText(paper.mediaSizeId, sizeof paper.mediaSizeId),
                                                       FieldText(paper.mediaTypeId, sizeof paper.mediaTypeId)};
      printer.papers[key] = {paper.width, paper.length, paper.needNumber, paper.cost, false};
    }
    for (int i = 0; record.etcs && i < others; ++i) {
      const tagPRINTER_ETC_t& etc = record.etcs[i];
      printer.etcs[ChosenName(etc.names)] = {etc.names, etc.cost, FieldText(etc.addUp, sizeof etc.addUp).c_str(), false};
    }
    // Has to be read before the release in the next step, like the arrays above, whose values are
    // already copied into the maps.
    printer.exHideNum = record.hiddenNumber;
    CORE_FN(core, ReleasePrinterCostIF)(&record);
  }
  return true;
}

// Writes the map to the core in three passes: inks of every printer, then papers, then other
// costs. The map itself is not changed, so marked entries remain; on a repeated commit an entry
// whose delete succeeded probes as absent and is skipped.
void Cache::Commit() const {
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!manager || !manager->GetLibWrapper().IsInitialized()) return;
  const CCostCalcLibWrapper& core = manager->GetLibWrapper();
  for (const auto& [id, printer] : printerCosts) {
    for (const auto& entry : printer.inks) {
      const CInkCostData& ink = entry.second;  // named, not bound: lambdas capture it
      const char* p = id.c_str();
      const char* c = entry.first.c_str();
      // The probe runs as an argument, before CommitEntry is entered, and passes null for the data
      // since only the return code is needed. The three lambdas delay the core calls so that at
      // most one of them is made.
      CommitEntry(
          "Ink", id, entry.first, ink.deleted, CORE_FN(core, GetInkCostUnitIF)(p, c, nullptr),
          [&] { return CORE_FN(core, AddInkCostUnitIF)(p, 0, c, ink.tankSize, ink.cost, 1); },
          [&] { return CORE_FN(core, EditInkCostUnitIF)(p, 0, c, ink.tankSize, ink.cost, 1); },
          [&] { return CORE_FN(core, DeleteInkCostUnitIF)(p, c); });
    }
  }
  for (const auto& [id, printer] : printerCosts) {
    for (const auto& entry : printer.papers) {
      const auto& key = entry.first;
      const CPaperCostData& paper = entry.second;
      const char* p = id.c_str();
      const char* s = key.first.c_str();
      const char* t = key.second.c_str();
      CommitEntry(
          "Paper", id, PaperKeyText(key), paper.deleted, CORE_FN(core, GetPaperCostUnitIF)(p, s, t, nullptr),
          [&] {
            return CORE_FN(core, AddPaperCostUnitIF)(p, s, t, paper.width, paper.length, 0, paper.needNum, paper.cost,
                                                     1);
          },
          [&] {
            return CORE_FN(core, EditPaperCostUnitIF)(p, s, t, paper.width, paper.length, 0, paper.needNum, paper.cost,
                                                      1);
          },
          [&] { return CORE_FN(core, DeletePaperCostUnitIF)(p, s, t); });
    }
  }
  for (const auto& [id, printer] : printerCosts) {
    for (const auto& entry : printer.etcs) {
      const std::string& name = entry.first;
      const CEtcCostData& etc = entry.second;
      const char* p = id.c_str();
      // The core calls receive the address of this local copy, so the names held in the map cannot
      // be changed through it.
      tagMEDIA_NAMES_t names = etc.names;
      CommitEntry(
          "Etc", id, name, etc.deleted, CORE_FN(core, GetEtcCostUnitIF)(p, name.c_str(), nullptr, nullptr),
          [&] { return CORE_FN(core, AddEtcCostUnitIF)(p, &names, etc.value, etc.addUp); },
          [&] { return CORE_FN(core, EditEtcCostUnitIF)(p, &names, etc.value, etc.addUp); },
          [&] { return CORE_FN(core, DeleteEtcCostUnitIF)(p, name.c_str()); });
    }
  }
}

// Gives the caller a copy of one printer's live entries in newly allocated arrays, to be freed
// with ReleasePrinterCosts. The old contents of the record are overwritten without being freed, so
// a filled record must be released before it is reused. An unknown printer yields an empty record
// with zero counts; a null argument leaves the outputs as they were.
void Cache::GetPrinterCosts(const char* printerId, tagUNIT_COST_ALT_t* costs, int32_t* inkCount, int32_t* paperCount,
                            int32_t* otherCount) const {
  if (!printerId || !costs || !inkCount || !paperCount || !otherCount) return;
  *costs = {};
  *inkCount = *paperCount = *otherCount = 0;
  const auto found = printerCosts.find(printerId);
  if (found == printerCosts.end()) return;
  const CPrinterCostData& printer = found->second;
  // The count must use the same test as the copying loops below, since it sets the array size.
  // With three inks of which one is deleted, the count is 2, two elements are allocated and the
  // loop writes exactly two.
  const auto live = [](const auto& map) {
    return static_cast<int32_t>(std::count_if(map.begin(), map.end(), [](const auto& e) { return !e.second.deleted; }));
  };
  *inkCount = live(printer.inks);
  *paperCount = live(printer.papers);
  *otherCount = live(printer.etcs);
  if (*inkCount > 0) {
    costs->inks = static_cast<tagPRINTER_INK_t*>(std::calloc(static_cast<size_t>(*inkCount), sizeof(tagPRINTER_INK_t)));
    tagPRINTER_INK_t* out = costs->inks;
    for (const auto& [color, ink] : printer.inks) {
      // The output pointer moves on only after a live entry, so skipped ones leave no gaps in the
      // array.
      if (ink.deleted) continue;
      CopyToField(out->color, sizeof out->color, color);
      out->tankSize = ink.tankSize;
      out->cost = ink.cost;
      out->fix = true;
      CopyToField(out->inkName, sizeof out->inkName, ink.inkName.str());
      ++out;
    }
  }
  if (*paperCount > 0) {
    costs->papers =
        static_cast<tagPRINTER_PAPER_t*>(std::calloc(static_cast<size_t>(*paperCount), sizeof(tagPRINTER_PAPER_t)));
    tagPRINTER_PAPER_t* out = costs->papers;
    for (const auto& [key, paper] : printer.papers) {
      if (paper.deleted) continue;
      CopyToField(out->mediaSizeId, sizeof out->mediaSizeId, key.first);
      CopyToField(out->mediaTypeId, sizeof out->mediaTypeId, key.second);
      out->width = paper.width;
      out->length = paper.length;
      out->cost = paper.cost;
      out->needNumber = paper.needNum;
      out->fix = true;
      ++out;
    }
  }
  if (*otherCount > 0) {
    costs->etcs =
        static_cast<tagPRINTER_ETC_t*>(std::calloc(static_cast<size_t>(*otherCount), sizeof(tagPRINTER_ETC_t)));
    // The memory comes zeroed, so members not assigned in this loop read as zero.
    tagPRINTER_ETC_t* out = costs->etcs;
    for (const auto& [name, etc] : printer.etcs) {
      if (etc.deleted) continue;
      out->names = etc.names;
      out->cost = etc.value;
      CopyToField(out->addUp, sizeof out->addUp, etc.addUp.str());
      ++out;
    }
  }
  costs->exHideNum = printer.exHideNum;
}

// Pairs with the calloc calls of GetPrinterCosts and is meant for records filled there; those from
// the core go back through the core's own release function. Setting the pointers to null makes a
// second call harmless. The counts are the caller's variables and keep their values.
void Cache::ReleasePrinterCosts(tagUNIT_COST_ALT_t* costs) {
  if (!costs) return;
  std::free(costs->papers);
  std::free(costs->inks);
  std::free(costs->etcs);
  costs->papers = nullptr;
  costs->inks = nullptr;
  costs->etcs = nullptr;
}

// ---- the display-row stores ---------------------------------------------------------------------

bool Cache::getInkCostDisplayData(const char* printerId, std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) const {
  return GetRows(inkRowsByPrinter, printerId, rows);
}
bool Cache::getPaperCostDisplayData(const char* printerId, std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) const {
  return GetRows(paperRowsByPrinter, printerId, rows);
}
bool Cache::getEtcCostDisplayData(const char* printerId, std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) const {
  return GetRows(etcRowsByPrinter, printerId, rows);
}
bool Cache::setInkCostDisplayData(const char* printerId, const std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) {
  return SetRows(inkRowsByPrinter, printerId, rows);
}
bool Cache::setPaperCostDisplayData(const char* printerId, const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) {
  return SetRows(paperRowsByPrinter, printerId, rows);
}
bool Cache::setEtcCostDisplayData(const char* printerId, const std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) {
  return SetRows(etcRowsByPrinter, printerId, rows);
}

// Finds a row by its displayed type and size names, not by ids, and compares the printer id
// exactly, case included. The result points into the store, so the caller can edit the row in
// place, but it must not be kept across a set call or a paper merge, which can replace or move the
// rows.
tagPAPER_COSTSETTING_FOR_DISP_t* Cache::GetPaperDispDataFromEveryPrinter(const char* printerId, const CString& typeName,
                                                                         const CString& sizeName) {
  if (!printerId) return nullptr;
  for (auto& [id, rows] : paperRowsByPrinter) {
    if (id.str() != printerId) continue;
    for (tagPAPER_COSTSETTING_FOR_DISP_t& row : rows)
      if (row.paperTypeName.str() == typeName.str() && row.paperSizeName.str() == sizeName.str()) return &row;
    // The printer was found but has no such row; other printers are not searched.
    return nullptr;
  }
  return nullptr;
}

// ---- merges of the tabs' edits ------------------------------------------------------------------

void Cache::UpdateInkSettingDataEveryPrinter(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& merged) {
  // Applies the merged list to each printer's own rows. An empty text in a merged row leaves the
  // printer's value as it is. Rows are not erased here, only flagged with deleteData.
  for (auto& [printerId, rows] : inkRowsByPrinter) {
    for (const tagINK_COSTSETTING_FOR_DISP_t& m : merged) {
      // Rows nobody edited or added are skipped, so they cannot overwrite values that differ
      // between printers.
      if (!m.editedCapacity && !m.editedPrice && !m.add) continue;
      bool matched = false, settled = false;
      if (!rows.empty()) {
        for (tagINK_COSTSETTING_FOR_DISP_t& r : rows) {
          if (r.colorID.str() != m.colorID.str()) continue;
          matched = true;
          // A merged row with fix off takes the price away: a row that has one is flagged for
          // deletion, and one that has none needs no change.
          if (!m.fix) {
            if (r.fix) r.deleteData = true;
            settled = true;
            break;
          }
          // For example "500" against a stored "450" stores "500" and sets editedPrice. If the row
          // had fix off, it is also flagged as an addition, and that test must come before fix is
          // switched on below.
          if (!m.unitCost.IsEmpty() && m.unitCost.str() != r.unitCost.str()) {
            if (!r.fix) r.add = true;
            r.unitCost = m.unitCost;
            r.editedPrice = true;
            r.fix = true;
          }
          // The capacity is taken over only for a row that has a price, either from before or from
          // the step above. Otherwise the search goes on to further rows of the same color.
          if (r.fix) {
            if (!m.capacity.IsEmpty() && m.capacity.str() != r.capacity.str()) {
              r.capacity = m.capacity;
              r.editedCapacity = true;
            }
            settled = true;
            break;
          }
        }
      } else if (!m.fix) {
        continue;
      }
      // A color that was found but not settled must not be appended, or the printer would hold it
      // twice.
      if (settled || matched) continue;
      // A printer lacking the color gets a row only when the merged price is known.
      if (m.fix && !m.unitCost.IsEmpty()) rows.push_back(tagINK_COSTSETTING_FOR_DISP_t::AddedPrice(m));
    }
    // A color missing from the merged list counts as removed. The list must therefore be complete,
    // not just the edited rows: an empty one flags every row of every printer.
    for (tagINK_COSTSETTING_FOR_DISP_t& r : rows)
      if (!AnyRowHas(merged, r.colorID.str(), [](const auto& m) { return m.colorID.str(); })) r.deleteData = true;
  }
}

// Works like the ink merge, but a row is identified by type id and size id together, and the
// manager's list of papers without cost is kept in step. A merged row with fix off is skipped
// here, not treated as a removal.
void Cache::UpdatePaperSettingDataEveryPrinter(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& merged) {
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  const auto sameKey = [](const tagPAPER_COSTSETTING_FOR_DISP_t& a, const tagPAPER_COSTSETTING_FOR_DISP_t& b) {
    return a.paperTypeID.str() == b.paperTypeID.str() && a.paperSizeID.str() == b.paperSizeID.str();
  };
  for (auto& [printerId, rows] : paperRowsByPrinter) {
    for (const tagPAPER_COSTSETTING_FOR_DISP_t& m : merged) {
      if (!m.fix || !(m.editedWidth || m.editedLength || m.editedCount || m.editedPrice || m.add)) continue;
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return sameKey(r, m); });
      if (found == rows.end()) {
        // Only a row whose values are all known can price the paper for a printer that lacks
        // it; an empty text there means the printers differ and would add a zero.
        if (m.price.IsEmpty() || m.width.IsEmpty() || m.length.IsEmpty() || m.countPerUnit.IsEmpty()) continue;
        tagPAPER_COSTSETTING_FOR_DISP_t added = m;
        // Continues from the last row's number: after a last listID of 7 the new row gets 8, and
        // in an empty list it gets 0. This relies on the last row having the highest number.
        added.listID = rows.empty() ? 0 : rows.back().listID + 1;
        added.add = true;
        rows.push_back(added);
        continue;
      }
      tagPAPER_COSTSETTING_FOR_DISP_t& r = *found;
      if (!m.price.IsEmpty() && m.price.str() != r.price.str()) {
        // First price for a paper that had none on this printer: the row becomes an addition, and
        // the paper leaves the manager's no-cost list because it now has a cost.
        if (!r.fix) {
          r.fix = true;
          r.add = true;
          if (manager) manager->DeleteNoCostPaperDataList(printerId, r.paperTypeID, r.paperSizeID);
        }
        r.price = m.price;
        r.editedPrice = true;
      }
      // Sets the flag only when the text really changes. The comparison is by text, so "1.0" and
      // "1.00" count as different. Unlike an ink's capacity, these values are copied whether or
      // not the row has a price.
      const auto copy = [](const CString& from, CString& to, bool& flag) {
        if (from.IsEmpty() || from.str() == to.str()) return;
        to = from;
        flag = true;
      };
      copy(m.width, r.width, r.editedWidth);
      copy(m.length, r.length, r.editedLength);
      copy(m.countPerUnit, r.countPerUnit, r.editedCount);
    }
    // Rows appended above carry the key of a merged row, so they are not flagged. A removed row
    // with fix off is also taken off the no-cost list.
    for (tagPAPER_COSTSETTING_FOR_DISP_t& r : rows) {
      if (std::any_of(merged.begin(), merged.end(), [&](const auto& m) { return sameKey(r, m); })) continue;
      r.deleteData = true;
      if (!r.fix && manager) manager->DeleteNoCostPaperDataList(printerId, r.paperTypeID, r.paperSizeID);
    }
  }
}

// Matches rows by chosen name, so a renamed item is not found under its new name. Renaming
// "Cutting" to "Trimming" with a known price appends a "Trimming" row, and the last loop flags
// "Cutting" for deletion.
void Cache::UpdateEtcSettingDataEveryPrinter(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& merged) {
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  for (auto& [printerId, rows] : etcRowsByPrinter) {
    for (const tagETC_COSTSETTING_FOR_DISP_t& m : merged) {
      if (!m.editedName && !m.editedPrice && !m.editedAddUp && !m.add) continue;
      const std::string name = ChosenName(m.names);
      const auto found =
          std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return ChosenName(r.names) == name; });
      if (found == rows.end()) {
        // As for papers: a printer that lacks the item gets it only with a known price.
        if (m.price.IsEmpty()) continue;
        // Starts from an empty row instead of a copy of the merged one, so the merged row's edit
        // flags and its names in other languages are not taken over directly.
        tagETC_COSTSETTING_FOR_DISP_t added;
        added.listId = rows.empty() ? 0 : rows.back().listId + 1;
        added.blank = m.blank;
        if (manager)
          manager->InsertEtcName(&added.names, name.c_str());
        else
          CopyToField(added.names.names[CCostCalculateManager::EtcNameSlot(CurrentLanguageId())], 256, name);
        added.price = m.price;
        added.addUp = m.addUp;
        added.add = true;
        rows.push_back(added);
        continue;
      }
      if (!m.price.IsEmpty() && m.price.str() != found->price.str()) {
        found->price = m.price;
        found->editedPrice = true;
      }
      if (!m.addUp.IsEmpty() && m.addUp.str() != found->addUp.str()) {
        found->addUp = m.addUp;
        found->editedAddUp = true;
      }
    }
    // Both sides go through ChosenName in the same run, so they are compared in the same language.
    for (tagETC_COSTSETTING_FOR_DISP_t& r : rows)
      if (!AnyRowHas(merged, ChosenName(r.names), [](const auto& m) { return ChosenName(m.names); }))
        r.deleteData = true;
  }
}
