// Ink unit costs of the printers being edited: one merged row per colour for the ink tab, the
// checks before a save, and the commit of every printer's changed rows to the core.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "CLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace {

using InkRow = tagINK_COSTSETTING_FOR_DISP_t;

// The caller passes its own __LINE__, because one taken here would log this helper's position. A
// null printer id is logged as an empty text.
void LogInk(unsigned line, int code, char level, const char* printerId, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, printerId ? printerId : "", "", message);
}

std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

CString Decimal(int64_t value) { return std::to_string(value).c_str(); }

// The leading integer of a stored text, as the core's records take it (0 when there is none).
int64_t LeadingInteger(const CString& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The colour code is the key that ties merged rows, printer rows and core records together. The
// match is exact, including case.
bool SameColour(const CString& a, const CString& b) { return a.str() == b.str(); }

// A row without edit flags.
InkRow NewRow(int32_t listID, const CString& colour, const CString& name, const CString& capacity,
              const CString& unitCost, int64_t used, bool fix) {
  InkRow row;
  row.listID = listID;
  row.colorID = colour;
  row.inkName = name;
  row.capacity = capacity;
  row.unitCost = unitCost;
  row.used = used;
  row.fix = fix;
  return row;
}

// A printer that reports no tank size shows the usual one.
int64_t TankSize(const tagPRINTER_INK_t& ink) { return ink.tankSize == 0 ? 100 : ink.tankSize; }

// The printer's capability lists (ink count through `inks`); false when the core cannot give them.
bool ReadCaps(const CCostCalcLibWrapper& core, const char* printerId, tagPRINTER_CAPS_t* caps, int* inks) {
  // The core call also reports type and size counts, which are dropped here. What it puts into
  // `caps` is for the caller to release, which the callers do even after a false answer.
  int types = 0, sizes = 0;
  const auto getCaps = CORE_FN(core, GetPrinterCapsIF);
  return getCaps && getCaps(printerId, caps, inks, &types, &sizes) >= 0;
}

}  // namespace

// ---- collecting ---------------------------------------------------------------------------------

void CCostCalculateManager::CollectInkCostSettingDataList(const std::vector<CString>& printerIds) {
  // The old rows must go first: the merge compares with whatever the merged list already holds, so
  // leftovers would blank amounts that all printers share.
  ClearInkAllSettingData();
  CollectInkCostSettingDataEveryPrinter(printerIds);
  CreateInkSettingDataForDisp();
}

// The merged list is derived from the model's printer rows, so both are emptied together.
void CCostCalculateManager::ClearInkAllSettingData() {
  model.DeleteInkCosts();
  m_inkDispList.clear();
}

// Joins two core lists: the capabilities, giving the colours a printer reports, and the costs,
// giving stored values. Capability colours come first, overlaid with their stored values, then the
// stored colours that the capabilities lack. A failed core read is only logged and the answer
// stays true; false means a null `out`. Records are appended with numbers from 0, so pass an empty
// vector to keep listID unique.
bool CCostCalculateManager::GetInkCostSettingData(CString printerId, std::vector<CInkCostSettingData>* out) {
  if (!out) {
    LogInk(__LINE__, 8, 'e', "", "pInkCostDataList is NULL");
    return false;
  }
  tagUNIT_COST_t cost{};
  int costInks = 0, costPapers = 0, costOthers = 0;
  const auto getCost = CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF);
  // A failure does not end the collection: the capabilities alone still give rows. When the
  // function cannot be obtained, the zeroed struct and counts leave the loops nothing to walk.
  if (!getCost || getCost(printerId, &cost, &costInks, &costPapers, &costOthers) < 0)
    LogInk(__LINE__, 4, 'i', printerId, "Cost do not collected. Possibly Caps is 0 count.");
  tagPRINTER_CAPS_t caps{};
  int capsInks = 0;
  if (!ReadCaps(m_costCalcLibWrapper, printerId, &caps, &capsInks))
    LogInk(__LINE__, 4, 'i', printerId, "Caps do not collected. Possibly Caps is 0 count.");

  // The result points into the core's cost list, so it must not be used once that list is
  // released.
  auto costInk = [&](const char* colour) -> const tagPRINTER_INK_t* {
    for (int j = 0; cost.inks && j < costInks; ++j)
      if (std::string(cost.inks[j].color) == colour) return &cost.inks[j];
    return nullptr;
  };
  std::set<std::string> capsColours;
  for (int i = 0; caps.inks && i < capsInks; ++i) {
    const tagPRINTER_INK_t& ink = caps.inks[i];
    capsColours.insert(ink.color);
    CString name = ink.inkName;
    // The capability values are the starting point, and a stored value replaces one only when
    // usable. A tank of 0 in the capabilities becomes 100; a stored 700 then wins, while a stored
    // 0 leaves 100. A stored price of 0 does count.
    int64_t tank = TankSize(ink), used = ink.used, price = ink.cost;
    bool priced = false;
    if (const tagPRINTER_INK_t* c = costInk(ink.color)) {
      if (c->inkName[0]) name = c->inkName;
      if (c->tankSize >= 1) tank = c->tankSize;
      if (c->cost >= 0) price = c->cost;
      if (c->used >= 0) used = c->used;
      // Having a cost record at all is what sets `fix` here, even at price 0; the record's own
      // flag is not consulted.
      priced = true;
    }
    CInkCostSettingData record;
    record.listID = i;
    record.colorID = ink.color;
    record.inkKey = name.IsEmpty() ? CString(ink.color) : name;
    record.capacity = Decimal(tank);
    record.unitCost = Decimal(price);
    record.used = used;
    record.fix = priced;
    out->push_back(record);
  }
  for (int j = 0; cost.inks && j < costInks; ++j) {
    const tagPRINTER_INK_t& ink = cost.inks[j];
    // Colours handled in the first loop are already merged with their stored values and would
    // otherwise appear twice.
    if (capsColours.count(ink.color)) continue;
    CInkCostSettingData record;
    // Numbering goes on from the last record: after capability rows 0 to 3 the next one is 4.
    record.listID = out->empty() ? 0 : out->back().listID + 1;
    record.colorID = ink.color;
    record.inkKey = ink.inkName[0] ? ink.inkName : ink.color;
    // The stored size is shown as it is, without the usual size for 0 that the first loop applies.
    record.capacity = Decimal(ink.tankSize);
    record.unitCost = Decimal(ink.cost);
    record.used = ink.used;
    record.fix = ink.fix;
    out->push_back(record);
  }
  // Released last, since the loops and costInk read from these lists, and also after a failed
  // read.
  if (const auto release = CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)) release(&caps);
  if (const auto release = CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)) release(&cost);
  return true;
}

// Appends one pair of colour code and tank size for each capability ink, ignoring stored costs.
// When the capabilities cannot be read, the answer is false and `out` is left as it was.
bool CCostCalculateManager::GetInkCostDefaultTankSizeList(CString printerId,
                                                          std::vector<std::pair<CString, CString>>* out) {
  if (!out) {
    LogInk(__LINE__, 8, 'e', "", "pDefaultTankList is NULL");
    return false;
  }
  tagPRINTER_CAPS_t caps{};
  int inks = 0;
  const bool read = ReadCaps(m_costCalcLibWrapper, printerId, &caps, &inks);
  if (!read) LogInk(__LINE__, 10, 'e', printerId, "GetPrinterCapsIF() returned minus.");
  for (int i = 0; read && caps.inks && i < inks; ++i)
    out->emplace_back(caps.inks[i].color, Decimal(TankSize(caps.inks[i])));
  if (const auto release = CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)) release(&caps);
  return read;
}

// The two multi-value flags of the record are not carried into the row.
tagINK_COSTSETTING_FOR_DISP_t CCostCalculateManager::InkDispRowOf(const CInkCostSettingData& record) {
  return NewRow(record.listID, record.colorID, record.inkKey, record.capacity, record.unitCost, record.used, record.fix);
}

// Each printer's rows are filed in the model under its id, where the merge and the commit find
// them. A printer that the model refuses is logged and the others go on.
void CCostCalculateManager::CollectInkCostSettingDataEveryPrinter(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds) {
    std::vector<CInkCostSettingData> records;
    GetInkCostSettingData(id, &records);
    std::vector<InkRow> rows;
    rows.reserve(records.size());
    for (const CInkCostSettingData& r : records)
      rows.push_back(InkDispRowOf(r));
    if (!model.setInkCostDisplayData(id, &rows)) LogInk(__LINE__, 10, 'e', id, "setInkCostSettingData() failed.");
  }
}

// Makes one row per colour, in which a blank amount means that the printers differ. With 700 and
// 5000 on one printer and 700 and 6000 on another, the row shows capacity "700" and an empty
// price. Once blank, an amount stays blank whatever later printers hold.
void CCostCalculateManager::CreateInkSettingDataForDisp() {
  // Merged rows get their own numbers from 1, unrelated to the listID of the printers' rows.
  int32_t next = 1;
  for (const auto& [printerId, rows] : model.getInkCostDisplayDataEveryPrinter()) {
    for (const InkRow& r : rows) {
      auto m = std::find_if(m_inkDispList.begin(), m_inkDispList.end(),
                            [&](const InkRow& row) { return SameColour(row.colorID, r.colorID); });
      if (m != m_inkDispList.end()) {
        if (m->capacity.str() != r.capacity.str()) m->capacity = "";
        if (m->unitCost.str() != r.unitCost.str()) m->unitCost = "";
        // When only some printers have the price set, the row counts as set, but its price is
        // blanked because no single one holds for all.
        if (m->fix != r.fix) {
          m->fix = true;
          m->unitCost = "";
        }
        continue;
      }
      // The first printer with this colour supplies the name. `used` is 0 because usage belongs to
      // a single printer.
      m_inkDispList.push_back(NewRow(next++, r.colorID, r.inkName, r.capacity, r.unitCost, 0, r.fix));
    }
  }
}

bool CCostCalculateManager::CollectInkCostSettingDataHeader() {
  const CConfigManager* config = CConfigManager::getInstance();
  // Without a configuration the currency in the price heading is left empty.
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  SetListHeader(0, 20, "", &m_inkHeaderList, 0);
  SetListHeader(1, 150, Text("IDS_CM081").c_str(), &m_inkHeaderList, 0);
  SetListHeader(2, 100, FormatOrLog(Text("IDS_CM082"), {Text("IDS_CM221")}, "IDS_CM082").c_str(), &m_inkHeaderList,
                0);
  SetListHeader(3, 50, FormatOrLog(Text("IDS_CM042"), {currency}, "IDS_CM042").c_str(), &m_inkHeaderList, 0);
  return true;
}

// ---- editing the merged list --------------------------------------------------------------------

void CCostCalculateManager::ApplyAllInkCostBy(int32_t listId) {
  // Spreads one row's price, capacity and `fix` over the rest of the merged list. An unknown id is
  // logged and changes nothing.
  auto source = std::find_if(m_inkDispList.begin(), m_inkDispList.end(),
                             [&](const InkRow& row) { return row.listID == listId; });
  if (source == m_inkDispList.end()) {
    CString message;
    message.Format("Not found dispData. listId [%d]", listId);
    LogInk(__LINE__, 8, 'e', "", message);
    return;
  }
  const InkRow from = *source;
  for (auto it = m_inkDispList.begin(); it != m_inkDispList.end(); ++it) {
    // The source row is left out, so its own edit flags stay as they were.
    if (it == source) continue;
    it->unitCost = from.unitCost;
    it->capacity = from.capacity;
    it->fix = from.fix;
    // The flags are set even where the values were already equal. If the source has `fix` set and
    // a blank amount, AnalyzeInkErrData will then stop at these rows, as an edited blank is an
    // error there.
    it->editedCapacity = true;
    it->editedPrice = true;
  }
}

void CCostCalculateManager::UpdateIncTabList(const std::vector<CString>& printerIds) {
  // Copied before the clearing below empties the list. The pointers in `setAside` refer to this
  // copy, so it must stay unchanged until the end. The aim is to collect the printers anew while
  // keeping the colours and values on display.
  const std::vector<InkRow> shown = m_inkDispList;
  ClearInkAllSettingData();
  CollectInkCostSettingDataEveryPrinter(printerIds);
  CreateInkSettingDataForDisp();
  // listID, colour, name and `used` are not carried, so a freshly collected row keeps its new
  // number.
  auto carry = [](const InkRow& from, InkRow& to) {
    to.capacity = from.capacity;
    to.unitCost = from.unitCost;
    to.fix = from.fix;
    to.editedCapacity = from.editedCapacity;
    to.editedPrice = from.editedPrice;
    to.add = from.add;
  };
  std::vector<const InkRow*> setAside;
  // Rows are matched by colour because the collection has renumbered them. Shown colours that no
  // printer supplied this time are set aside.
  for (const InkRow& o : shown) {
    auto fresh = std::find_if(m_inkDispList.begin(), m_inkDispList.end(),
                              [&](const InkRow& row) { return SameColour(row.colorID, o.colorID); });
    if (fresh != m_inkDispList.end()) carry(o, *fresh);
    else setAside.push_back(&o);
  }
  // Added rows are numbered past the largest fresh listID, so none is used twice.
  int32_t largest = 0;
  for (const InkRow& row : m_inkDispList) largest = std::max(largest, row.listID);
  for (const InkRow* o : setAside) {
    InkRow row;
    row.listID = ++largest;
    row.colorID = o->colorID;
    row.inkName = o->inkName;
    carry(*o, row);
    m_inkDispList.push_back(row);
  }
  // Drops colours that the collection brought in but the list did not show. If K and C were shown
  // and K and M were collected, K keeps number 1, C is added as 3 and M goes.
  std::erase_if(m_inkDispList, [&](const InkRow& row) {
    return std::none_of(shown.begin(), shown.end(), [&](const InkRow& o) { return SameColour(o.colorID, row.colorID); });
  });
}

// ---- checks before a save -----------------------------------------------------------------------

CString CCostCalculateManager::InkPriceCheckText(const CString& unitCost) const {
  // The stored price is bare digits with three implied decimals, while the limit checks take a
  // text with a point: "12345" becomes "12.345" and "7" becomes "0.007". GetDelimitCString writes
  // the configured mark, which WithPoint turns back into a point. An empty price stays empty.
  return WithPoint(GetDelimitCString(CalcViewCost(unitCost, true), true, false, 3));
}

// Each error pairs a listID with the field: 2 for the capacity, 3 for the unit cost. True means
// that nothing was found to stop the save. Despite its name, `missing` ends as false when an
// edited field was left blank and as true when the rows were checked to the end.
bool CCostCalculateManager::AnalyzeInkErrData(std::vector<std::pair<int32_t, int32_t>>* errors, bool* missing) {
  if (!errors || !missing) {
    LogInk(__LINE__, 8, 'e', "", "invalid parameter..");
    return true;
  }
  *missing = true;
  bool failed = false;
  for (const InkRow& row : m_inkDispList) {
    if (!row.fix) continue;
    // A blank that was not edited passes, since it stands for printers with different values. An
    // edited blank ends the check at once, and `errors` may then also hold limit errors of earlier
    // rows.
    if (row.capacity.IsEmpty() && row.editedCapacity) {
      errors->emplace_back(row.listID, 2);
      *missing = false;
      return false;
    }
    if (row.unitCost.IsEmpty() && row.editedPrice) {
      errors->emplace_back(row.listID, 3);
      *missing = false;
      return false;
    }
    // Limit errors do not end the loop, so they are gathered over all rows and both fields.
    if (!row.capacity.IsEmpty() && !CheckCostDataLimit(row.capacity, LIMIT_INK_CAPACITY)) {
      errors->emplace_back(row.listID, 2);
      failed = true;
    }
    const CString price = InkPriceCheckText(row.unitCost);
    if (!price.IsEmpty() && !CheckCostDataLimit(price, LIMIT_INK_COST)) {
      errors->emplace_back(row.listID, 3);
      failed = true;
    }
  }
  return !failed;
}

// Unlike the error check this one changes the rows: values with too many decimals are cut. False
// means that at least one was cut. `warnings` may be null; the cutting happens all the same.
bool CCostCalculateManager::AnalyzeInkWrnData(std::vector<std::pair<int32_t, int32_t>>* warnings) {
  bool changed = false;
  for (InkRow& row : m_inkDispList) {
    if (!row.fix) continue;
    int32_t digits = 0;
    if (!CheckDecimalLimit(row.capacity, LIMIT_INK_CAPACITY, &digits)) {
      if (warnings) warnings->emplace_back(row.listID, 2);
      // `digits` comes from the check just made, so the two calls belong together.
      row.capacity = GetDecimalLimitedValue(row.capacity, digits);
      changed = true;
    }
    const CString price = InkPriceCheckText(row.unitCost);
    if (!CheckDecimalLimit(price, LIMIT_INK_COST, &digits)) {
      if (warnings) warnings->emplace_back(row.listID, 3);
      // The price was checked in its decimal form, so the cut text goes back through the
      // configured mark and CalcSaveCost before it is stored in the row.
      row.unitCost = CalcSaveCost(WithMark(GetDecimalLimitedValue(price, digits)));
      changed = true;
    }
  }
  return !changed;
}

// Gives the first row without `fix`, or -1 when there is none. Merged rows are numbered from 1, so
// -1 cannot be a row.
int32_t CCostCalculateManager::FindUnsettingInkCostSettingData() const {
  for (const InkRow& row : m_inkDispList)
    if (!row.fix) return row.listID;
  return -1;
}

// ---- commit -------------------------------------------------------------------------------------

void CCostCalculateManager::UpdateInkSettingDataEveryPrinter() { model.UpdateInkSettingDataEveryPrinter(m_inkDispList); }

void CCostCalculateManager::CommitInkCostSetting(const std::vector<CString>& printerIds) {
  // Reads the printers' own rows from the model, not the merged list. Edits made in the merged
  // list therefore have to be handed over with UpdateInkSettingDataEveryPrinter first.
  for (const CString& id : printerIds) {
    std::vector<InkRow> rows;
    if (!model.getInkCostDisplayData(id, &rows)) {
      LogInk(__LINE__, 10, 'e', id, "getInkCostDisplayData() failed.");
      // One printer without rows in the model does not keep the others from being saved.
      continue;
    }
    for (const InkRow& row : rows) {
      // Rows without a flag cause no core call.
      if (!row.editedCapacity && !row.editedPrice && !row.deleteData && !row.add) continue;
      CInkCostSettingData record;
      record.colorID = row.colorID;
      record.capacity = row.capacity;
      record.unitCost = row.unitCost;
      record.used = row.used;
      // Any answer but 0 is a change the core did not make; the rest of the commit goes on.
      if (row.deleteData) {
        // Deletion comes before adding and adding before editing, so a row with several flags
        // still leads to a single core call.
        if (DeleteInkCost(id, record) != 0) LogInk(__LINE__, 10, 'e', id, "DeleteInkCost() failed.");
      } else if (row.add) {
        if (AddInkCost(id, record) != 0) LogInk(__LINE__, 10, 'e', id, "AddInkCost() failed.");
      } else if (EditInkCost(id, record) != 0) {
        LogInk(__LINE__, 10, 'e', id, "EditInkCost() failed.");
      }
    }
  }
}

int32_t CCostCalculateManager::AddInkCost(CString printerId, CInkCostSettingData record) {
  // The function taken from the core is called below without a null test, so an uninitialized core
  // has to be turned away here.
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // Capacity and price are cut to their leading integer: "700.5" is sent as 700 and a blank as 0.
  return static_cast<int32_t>(CORE_FN(m_costCalcLibWrapper, AddInkCostUnitIF)(
      printerId, record.used, record.colorID, LeadingInteger(record.capacity), LeadingInteger(record.unitCost), 1));
}

// Printer and colour tell the core which record to change. Both amounts are sent, even if only one
// was edited.
int32_t CCostCalculateManager::EditInkCost(CString printerId, CInkCostSettingData record) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  return static_cast<int32_t>(CORE_FN(m_costCalcLibWrapper, EditInkCostUnitIF)(
      printerId, record.used, record.colorID, LeadingInteger(record.capacity), LeadingInteger(record.unitCost), 1));
}

// Colour and printer are enough; the amounts in the record are ignored.
int32_t CCostCalculateManager::DeleteInkCost(CString printerId, CInkCostSettingData record) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  return static_cast<int32_t>(CORE_FN(m_costCalcLibWrapper, DeleteInkCostUnitIF)(printerId, record.colorID));
}

// This overload goes through the model instead of calling the core itself, and turns every answer
// other than 0 into -1.
int32_t CCostCalculateManager::AddInkCost(CString printerId, CString colorId, int64_t tankSize, int64_t cost) {
  return model.AddInkCost(printerId, colorId, tankSize, cost) == 0 ? 0 : -1;
}

int32_t CCostCalculateManager::DeleteInkCost(CString printerId, CString colorId) {
  return model.DeleteInkCost(printerId, colorId) == 0 ? 0 : -1;
}

void CCostCalculateManager::CommitUnitCosts() { model.Commit(); }

void CCostCalculateManager::CleanUpUnitCosts() { model.CleanUp(); }

// ---- records of a fresh printer-information fetch ----------------------------------------------

void CCostCalculateManager::SetInkCostSettingData(int32_t listId, CString colorId, CString inkName, CString capacity,
                                                  CString unitCost, int64_t used, bool fix, bool capacityIsMultiValue,
                                                  bool unitCostIsMultiValue) {
  CInkCostSettingData record;
  record.listID = listId;
  record.colorID = colorId;
  record.inkKey = inkName;
  record.capacity = capacity;
  record.unitCost = unitCost;
  record.used = used;
  record.fix = fix;
  record.capacityIsMultiValue = capacityIsMultiValue;
  record.unitCostIsMultiValue = unitCostIsMultiValue;
  // Taken after the record is complete, so the lock is held only for the write to the table.
  std::lock_guard<CLockObject> lock(m_lock);
  // The key is the listId, not the colour, so a second record with the same number replaces the
  // first.
  m_inkSettingDataTable.SetAt(listId, record);
}

// Reduces the id and name pairs to ids and merges the records into the setting table. The answer
// comes from that merge, which always gives true.
bool CCostCalculateManager::PrinterInfoFetchedForInks(const std::vector<std::pair<CString, CString>>& printers,
                                                      const std::vector<CInkCostSettingData>& records) {
  std::vector<CString> printerIds;
  ConvertPrinterList(printers, &printerIds);
  return ResetPartialValuesOfInkCostSettingDataList(printerIds, records);
}

void CCostCalculateManager::ConvertPrinterList(const std::vector<std::pair<CString, CString>>& printers,
                                               std::vector<CString>* printerIds) const {
  if (!printerIds) return;
  // Cleared first, so the result holds exactly these printers, in their order.
  printerIds->clear();
  for (const auto& [id, name] : printers) printerIds->push_back(id);
}

bool CCostCalculateManager::ResetPartialValuesOfInkCostSettingDataList(const std::vector<CString>&,
                                                                        const std::vector<CInkCostSettingData>& records) {
  // Covers the whole walk, because SetInkCostSettingData writes to the same table. The printer ids
  // are not used; records are matched by colour alone.
  std::lock_guard<CLockObject> lock(m_lock);
  for (const CInkCostSettingData& r : records) {
    // A blank marked as multi-value means that the printers differ, and it must not overwrite the
    // entry. A blank without the mark is taken over. With a blank multi-value price and capacity
    // "700", only the capacity is updated.
    const bool price = !(r.unitCostIsMultiValue && r.unitCost.IsEmpty());
    const bool capacity = !(r.capacityIsMultiValue && r.capacity.IsEmpty());
    if (!price && !capacity) continue;
    DummyPOSITION* pos = m_inkSettingDataTable.GetStartPosition();
    while (pos) {
      int key = 0;
      CInkCostSettingData entry;
      m_inkSettingDataTable.GetNextAssoc(pos, key, entry);
      if (!SameColour(entry.colorID, r.colorID)) continue;
      if (price) {
        // `fix` belongs to the price, so it changes only together with it.
        entry.fix = r.fix;
        entry.unitCost = r.unitCost;
      }
      if (capacity) entry.capacity = r.capacity;
      // `entry` is a copy, so the change counts only once it is written back under its key.
      m_inkSettingDataTable.SetAt(key, entry);
      // Only the first entry of the colour is updated. Leaving here also means that the position
      // is not used after the write.
      break;
    }
  }
  return true;
}
