// CCostCalcPrinter: reading, changing and copying the unit costs of the registered printers.
#include <cstdlib>

#include "CostCalcPrinter.h"

// The getters here share their codes: 4 for a null argument, 6 for an unregistered printer,
// otherwise whatever the printer's own lookup returns.
int CCostCalcPrinter::GetInkCostUnit(const char* id, const char* color, tagINK_UNIT_COST_DATA_t* data) const {
  if (!id || !color) return 4;
  const CPrinterData* printer = Find(id);
  return printer ? printer->GetInkCost(color, data) : 6;
}

// A paper is identified by size and type together, so both ids are required even when the printer
// has only one paper of that size.
int CCostCalcPrinter::GetPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                       tagPAPER_UNIT_COST_DATA_t* data) const {
  if (!id || !mediaSizeId || !mediaTypeId) return 4;
  const CPrinterData* printer = Find(id);
  return printer ? printer->GetPaperCost(mediaSizeId, mediaTypeId, data) : 6;
}

int CCostCalcPrinter::GetEtcCostUnit(const char* id, const char* name, tagETC_UNIT_COST_DATA_t* data,
                                     tagMEDIA_NAMES_t* names) const {
  if (!id || !name) return 4;
  // The outputs are emptied before the lookup, so an unknown printer (6) leaves cost 0 and blank
  // names, not old values. A null argument (4) returns earlier and leaves them as they were.
  if (data) {
    data->cost = 0;
    data->addUp[0] = '\0';
  }
  if (names)
    for (auto& slot : names->names) slot[0] = '\0';
  const CPrinterData* printer = Find(id);
  return printer ? printer->GetEtcCost(name, m_langId, data, names) : 6;
}

// Fills the three cost lists of one printer. The structure is cleared as soon as it is known to
// exist, so after a later failure ReleasePrinterCost finds null pointers and not garbage.
int CCostCalcPrinter::GetPrinterUnitCost(const char* id, tagUNIT_COST_t* cost, int* inkCount, int* paperCount,
                                         int* otherCount) const {
  if (!cost) return -1;
  *cost = {};
  if (!id || !inkCount || !paperCount || !otherCount) return -1;
  const CPrinterData* printer = Find(id);
  // For an unknown printer the lists come from a default CUnitCost; the lookup failure gets no
  // code of its own.
  const CUnitCost unitCost = printer ? printer->GetUnitCost() : CUnitCost();
  *inkCount = unitCost.GetInkCostList(&cost->inks);
  *paperCount = unitCost.GetPaperCostList(m_langId, &cost->papers);
  *otherCount = unitCost.GetOtherCostList(&cost->etcs, m_langId);
  cost->hiddenNumber = unitCost.GetExHideNum();
  // Checked after all three lists were requested, so -1 may come with lists that did succeed.
  // ReleasePrinterCost frees those too.
  return *inkCount < 0 || *paperCount < 0 || *otherCount < 0 ? -1 : 0;
}

// Frees the three lists but not the structure, which belongs to the caller. The pointers are not
// reset, so one filled structure may be released only once; null lists do no harm.
void CCostCalcPrinter::ReleasePrinterCost(tagUNIT_COST_t* cost) {
  if (!cost) return;
  std::free(cost->etcs);
  std::free(cost->inks);
  std::free(cost->papers);
}

// Common path of the add, edit and delete calls: 4 for a null id, 6 for an unknown printer, else
// 0. The change returns nothing, so 0 says that it ran, not that an entry was found. It runs
// before this method returns, which lets the callers' lambdas capture their arguments by
// reference.
long CCostCalcPrinter::ChangeUnitCost(const char* id, const std::function<void(CPrinterData&)>& change) {
  if (!id) return 4;
  CPrinterData* printer = Find(id);
  if (!printer) return 6;
  change(*printer);
  return 0;
}

long CCostCalcPrinter::AddInkCostUnit(const char* id, int64_t used, const char* color, int64_t tankSize,
                                      int64_t cost, bool fix) {
  // Checked ahead of the printer, so a null color gives 4 even when the id is unknown.
  if (!color) return 4;
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.AddInkCost(CInk(used, color, tankSize, cost, fix)); });
}

long CCostCalcPrinter::EditInkCostUnit(const char* id, int64_t used, const char* color, int64_t tankSize,
                                       int64_t cost, bool fix) {
  if (!color) return 4;
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.EditInkCost(CInk(used, color, tankSize, cost, fix)); });
}

long CCostCalcPrinter::DeleteInkCostUnit(const char* id, const char* color) {
  if (!color) return 4;
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.DelInkCost(color); });
}

namespace {
// CPaper gets its values through SetPaper, so this wraps the two steps into one expression for
// ChangePaper.
CPaper MakePaper(const char* mediaSizeId, const char* mediaTypeId, const tagMEDIA_NAMES_t& names, int64_t width,
                 int64_t length, int64_t used, int64_t needNumber, int64_t cost, bool fix) {
  CPaper paper;
  paper.SetPaper(mediaSizeId, mediaTypeId, names, width, length, used, needNumber, cost, fix);
  return paper;
}
}  // namespace

// Adding and editing a paper differ only in the CPrinterData method, which comes in as a member
// pointer; the checks and the building of the CPaper are shared.
long CCostCalcPrinter::ChangePaper(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                   const tagMEDIA_NAMES_t* names, int64_t width, int64_t length, int64_t used,
                                   int64_t needNumber, int64_t cost, bool fix,
                                   void (CPrinterData::*change)(const CPaper&)) {
  if (!mediaSizeId || !mediaTypeId || !names) return 4;
  // The paper is built inside the lambda, so nothing is constructed when the printer is not
  // registered.
  return ChangeUnitCost(id, [&](CPrinterData& p) {
    (p.*change)(MakePaper(mediaSizeId, mediaTypeId, *names, width, length, used, needNumber, cost, fix));
  });
}

long CCostCalcPrinter::AddPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                        const tagMEDIA_NAMES_t* names, int64_t width, int64_t length, int64_t used,
                                        int64_t needNumber, int64_t cost, bool fix) {
  return ChangePaper(id, mediaSizeId, mediaTypeId, names, width, length, used, needNumber, cost, fix,
                     &CPrinterData::AddPaperCost);
}

long CCostCalcPrinter::EditPaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                                         const tagMEDIA_NAMES_t* names, int64_t width, int64_t length, int64_t used,
                                         int64_t needNumber, int64_t cost, bool fix) {
  return ChangePaper(id, mediaSizeId, mediaTypeId, names, width, length, used, needNumber, cost, fix,
                     &CPrinterData::EditPaperCost);
}

long CCostCalcPrinter::DeletePaperCostUnit(const char* id, const char* mediaSizeId, const char* mediaTypeId) {
  if (!mediaSizeId || !mediaTypeId) return 4;
  // The key is the size id directly followed by the type id, with no separator: "S1" and "T2" give
  // "S1T2". One side must be a std::string, as two char pointers cannot be added.
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.DelPaperCost(std::string(mediaSizeId) + mediaTypeId); });
}

long CCostCalcPrinter::AddEtcCostUnit(const char* id, const tagMEDIA_NAMES_t* names, int64_t cost,
                                      const char* addUp) {
  if (!names || !addUp) return 4;
  // The current language goes along with the entry, whose names are a set and not a single text.
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.AddEtcCost(CEtc(cost, *names, addUp), m_langId); });
}

long CCostCalcPrinter::EditEtcCostUnit(const char* id, const tagMEDIA_NAMES_t* names, int64_t cost,
                                       const char* addUp) {
  if (!names || !addUp) return 4;
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.EditEtcCost(CEtc(cost, *names, addUp), m_langId); });
}

long CCostCalcPrinter::DeleteEtcCostUnit(const char* id, const char* name) {
  if (!name) return 4;
  return ChangeUnitCost(id, [&](CPrinterData& p) { p.DelEtcCost(name); });
}

// This call, the restore and the commit return nothing, so an unknown printer is passed over
// silently.
void CCostCalcPrinter::ClearAllCostDatas(const char* id) {
  if (CPrinterData* p = Find(id)) p->ClearAllCostDatas();
}

void CCostCalcPrinter::RestoreAllCostDatas(const char* id) {
  if (CPrinterData* p = Find(id)) p->RestoreAllCostDatas();
}

void CCostCalcPrinter::CommitAllCostDatas(const char* id) {
  if (CPrinterData* p = Find(id)) p->CommitAllCostDatas();
}

// Replaces the chosen kinds of cost on each target with those of the source. The result is 0 in
// all cases, also when the source is unknown or nothing was copied.
long CCostCalcPrinter::CopyUnitCost(const char* sourceId, char** targetIds, int targetCount, bool ink, bool paper,
                                    bool other) {
  const CPrinterData* source = Find(sourceId);
  if (!source || !targetIds) return 0;
  // Taken by value before any target is touched: if the source is also among the targets, deleting
  // its entries must not empty the lists being copied.
  const CUnitCost prices = source->GetUnitCost();
  for (int i = 0; i < targetCount; ++i) {
    CPrinterData* target = Find(targetIds[i]);
    // An unregistered target is skipped and the remaining ones still get their costs.
    if (!target) continue;
    if (ink) {
      // Deleting first keeps old entries from staying beside the copied ones. If the source has no
      // inks, the target ends up with none; papers and other costs work the same way.
      target->DelAllInkCosts();
      for (const CInk& each : prices.GetInkList()) target->AddInkCost(each);
    }
    if (paper) {
      target->DelAllPaperCosts();
      for (const CPaper& each : prices.GetPaperList()) target->AddPaperCost(each);
    }
    if (other) {
      target->DelAllEtcCosts();
      for (const CEtc& each : prices.GetEtcList()) target->AddEtcCost(each, m_langId);
    }
  }
  return 0;
}
