// Unit-cost and capability files: the printers' unit costs as the core holds them handed to the
// core's file writer (one exchange file, or each printer's own stored file), an exchange file read
// back into the merged rows of the unit-cost window, and each printer's capabilities handed back
// for its own stored capability file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CCommonXmlPxdDataPrinterCaps.h"
#include "CCommonXmlPxdDataUnitCost.h"
#include "CLogManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"

namespace {

// The bound for a text read from the core, and for a name slot written here. A slot takes at most
// 255 bytes, so one zero is left to end the text.
constexpr size_t kCoreTextSize = 256;

// The language ids in the order the exports name them; the core's name slots are in another.
constexpr uint16_t kExportLanguageOrder[] = {1041, 2052, 1031, 1033, 3082, 1036, 1040, 1042, 1046, 1049};
// An id's position here is its slot in a core name array: 1033 is slot 1, though it comes fourth
// in the export order. Both arrays hold the same ten ids. The import loops below count to a
// literal 10, so a language added here needs those bounds and the `codes` array changed with it.
constexpr uint16_t kSlotLanguages[] = {1041, 1033, 1036, 1031, 1040, 3082, 1046, 1049, 2052, 1042};

// The line comes in as a parameter because `__LINE__` in here would report this helper for every
// message. A null printer id is logged as empty text.
void LogFiles(unsigned line, int code, char level, const char* printerId, const std::string& message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, printerId ? printerId : "", "",
                                       message.c_str());
}

std::string CoreText(const char* field) { return FieldText(field, kCoreTextSize); }

// Gives empty text when there is no configuration manager, so a caller that uses the code as a map
// key has to allow for that.
std::string LanguageCode(uint16_t id) {
  const CConfigManager* config = CConfigManager::getInstance();
  return config ? config->GetLanguageCode(id).str() : std::string();
}

// The caller's lambda decides what counts as the same entry: one id for inks and media types, a
// pair of ids for papers.
template <typename Entry, typename Same>
bool Listed(const std::list<Entry>& entries, Same same) {
  return std::any_of(entries.begin(), entries.end(), same);
}

// Adds one printer's unit costs to the contents; the other costs numbered from `running`.
void AddPrinterCosts(const tagUNIT_COST_t& cost, int inks, int papers, int others, int running,
                     CCommonXmlPxdDataUnitCost* contents) {
  // A null array counts as empty whatever its count says, so a record the core left blank adds
  // nothing.
  for (int i = 0; cost.inks && i < inks; ++i) {
    const tagPRINTER_INK_t& ink = cost.inks[i];
    const std::string id = CoreText(ink.color);
    // The first printer to list an ink settles its cost. In a shared exchange file, if one printer
    // has the ink at 10 and a later one at 12, the file says 10.
    if (Listed(contents->inks, [&](const auto& e) { return e.InkID == id; })) continue;
    // The tank size travels in the entry's `rsv` field. Both ink imports below take the capacity
    // from that same field, so the two sides have to change together.
    contents->inks.push_back({id, std::to_string(ink.cost), std::to_string(ink.tankSize)});
  }
  for (int i = 0; cost.papers && i < papers; ++i) {
    const tagPRINTER_PAPER_t& paper = cost.papers[i];
    const std::string type = CoreText(paper.mediaTypeId), size = CoreText(paper.mediaSizeId);
    // A paper is identified by type and size together, so one type in two sizes gives two entries,
    // while a second printer's price for the same pair is dropped.
    if (Listed(contents->medias, [&](const auto& e) { return e.MediaTypeID == type && e.MediaSizeID == size; }))
      continue;
    contents->medias.push_back({type, size, std::to_string(paper.width), std::to_string(paper.length),
                                std::to_string(paper.needNumber), std::to_string(paper.cost), ""});
  }
  // Other costs are not checked for duplicates: two printers with an item of the same name both
  // contribute it, under different ids.
  for (int i = 0; cost.etcs && i < others; ++i) {
    const tagPRINTER_ETC_t& etc = cost.etcs[i];
    CCommonXmlPxdDataUnitCostExtra extra;
    // If the first printer has three items they get ids 0 to 2 and the next printer's start at 3,
    // which keeps ids distinct within a shared file.
    extra.ExtraID = std::to_string(running + i);
    // The ids are walked in export order, but the text comes from the slot `EtcNameSlot` gives.
    // Indexing the names by loop position would put names under the wrong languages.
    for (uint16_t id : kExportLanguageOrder)
      CCostCalculateManager::insertExtraLanguage(&extra, id,
                                                 CoreText(etc.names.names[CCostCalculateManager::EtcNameSlot(id)]));
    extra.ExtraCost = std::to_string(etc.cost);
    extra.ExtraCalc = CoreText(etc.addUp);
    contents->extras.push_back(std::move(extra));
  }
}

// The hidden number is left alone because the export sets it again for the next printer before the
// contents are converted.
void EmptyLists(CCommonXmlPxdDataUnitCost* contents) {
  contents->inks.clear();
  contents->medias.clear();
  contents->extras.clear();
}

// A heap copy of the text; false when memory runs out.
bool Own(const std::string& text, const char** target) {
  *target = strdup(text.c_str());
  // On failure the target is left null, which the release functions accept, so a half-filled entry
  // can still be freed.
  return *target != nullptr;
}

// The memory has to be zeroed: the release functions free every text pointer of a counted entry,
// including those not yet filled when a conversion fails. A count of zero also gives null, so
// callers test for an empty list before they take null as a failure.
template <typename Entry>
Entry* Entries(size_t count) {
  return count == 0 ? nullptr : static_cast<Entry*>(std::calloc(count, sizeof(Entry)));
}

}  // namespace

// ---- flat records -------------------------------------------------------------------------------

bool ConvertFromUnitCostClassToStructure(const CCommonXmlPxdDataUnitCost& contents, tagCostCalcUnitCost_t* record) {
  // Builds a record that owns a heap copy of every text, to be released with `FreeUnitCost`. On
  // false the record has already been released and is blank, so the caller has nothing to free.
  // The record is overwritten at the start without being freed, so it must not own anything on
  // entry.
  if (!record) return false;
  *record = {};
  // Every failure leaves through here, because the arrays and texts made so far belong to the
  // record and would leak otherwise.
  const auto fail = [&] {
    FreeUnitCost(record);
    return false;
  };
  if (!contents.inks.empty() && !(record->inks = Entries<tagCostCalcInk_t>(contents.inks.size()))) return fail();
  for (const auto& ink : contents.inks) {
    // The count goes up before the fields are filled. If the second text of entry 3 cannot be
    // copied, the count is already 4, so the release reaches that entry and frees its first text.
    tagCostCalcInk_t& e = record->inks[record->inkCount++];
    if (!Own(ink.InkID, &e.InkID) || !Own(ink.InkCost, &e.InkCost) || !Own(ink.rsv, &e.rsv)) return fail();
  }
  if (!contents.medias.empty() && !(record->media = Entries<tagCostCalcMedia_t>(contents.medias.size())))
    return fail();
  for (const auto& m : contents.medias) {
    tagCostCalcMedia_t& e = record->media[record->mediaCount++];
    if (!Own(m.MediaTypeID, &e.MediaTypeID) || !Own(m.MediaSizeID, &e.MediaSizeID) ||
        !Own(m.MediaSizeW, &e.MediaSizeW) || !Own(m.MediaSizeL, &e.MediaSizeL) || !Own(m.MediaNum, &e.MediaNum) ||
        !Own(m.MediaCost, &e.MediaCost) || !Own(m.rsv, &e.rsv))
      return fail();
  }
  if (!contents.extras.empty() && !(record->extras = Entries<tagCostCalcExtra_t>(contents.extras.size())))
    return fail();
  for (const auto& x : contents.extras) {
    tagCostCalcExtra_t& e = record->extras[record->extraCount++];
    // The names are a map of their own inside the entry, converted separately and released through
    // `FreeMap`.
    if (!Own(x.ExtraID, &e.ExtraID) || !ConvertFromMapClassToStructure(x.names, &e.names) ||
        !Own(x.ExtraCost, &e.ExtraCost) || !Own(x.ExtraCalc, &e.ExtraCalc))
      return fail();
  }
  record->hiddenNumber = contents.hiddenNumber;
  return true;
}

// Frees what the conversion allocated, texts before the arrays that hold their pointers. It copes
// with a partly built record, since unset pointers are null and the counts cover the entries
// begun. The record is blank afterwards, so a second call does nothing.
void FreeUnitCost(tagCostCalcUnitCost_t* record) {
  if (!record) return;
  const auto release = [](const char* text) { std::free(const_cast<char*>(text)); };
  for (uint32_t i = 0; record->inks && i < record->inkCount; ++i)
    for (const char* text : {record->inks[i].InkID, record->inks[i].InkCost, record->inks[i].rsv}) release(text);
  for (uint32_t i = 0; record->media && i < record->mediaCount; ++i) {
    const tagCostCalcMedia_t& m = record->media[i];
    for (const char* text : {m.MediaTypeID, m.MediaSizeID, m.MediaSizeW, m.MediaSizeL, m.MediaNum, m.MediaCost, m.rsv})
      release(text);
  }
  for (uint32_t i = 0; record->extras && i < record->extraCount; ++i) {
    tagCostCalcExtra_t& e = record->extras[i];
    for (const char* text : {e.ExtraID, e.ExtraCost, e.ExtraCalc}) release(text);
    FreeMap(&e.names);
  }
  std::free(record->inks);
  std::free(record->media);
  std::free(record->extras);
  *record = {};
}

// Works like the unit-cost conversion: the record owns its texts, the counts rise before the
// fields are filled, and a failure hands back a blank record. On success the caller releases it
// with `FreePrinterCaps`.
bool ConvertFromCapsClassToStructure(const CCommonXmlPxdDataPrinterCaps& contents, tagCostCalcPrinterCaps_t* record) {
  if (!record) return false;
  *record = {};
  const auto fail = [&] {
    FreePrinterCaps(record);
    return false;
  };
  if (!contents.inks.empty() && !(record->inks = Entries<tagCostCalcCapsInk_t>(contents.inks.size()))) return fail();
  for (const auto& ink : contents.inks) {
    tagCostCalcCapsInk_t& e = record->inks[record->inkCount++];
    if (!Own(ink.InkID, &e.InkID) || !Own(ink.InkColor, &e.InkColor) || !Own(ink.InkTank, &e.InkTank)) return fail();
  }
  if (!contents.mediaTypes.empty() &&
      !(record->mediaTypes = Entries<tagCostCalcCapsMediaType_t>(contents.mediaTypes.size())))
    return fail();
  for (const auto& type : contents.mediaTypes) {
    tagCostCalcCapsMediaType_t& e = record->mediaTypes[record->mediaTypeCount++];
    if (!Own(type.MediaTypeID, &e.MediaTypeID) || !ConvertFromMapClassToStructure(type.names, &e.names)) return fail();
  }
  if (!contents.mediaSizes.empty() &&
      !(record->mediaSizes = Entries<tagCostCalcCapsMediaSize_t>(contents.mediaSizes.size())))
    return fail();
  for (const auto& size : contents.mediaSizes) {
    tagCostCalcCapsMediaSize_t& e = record->mediaSizes[record->mediaSizeCount++];
    if (!Own(size.MediaSizeID, &e.MediaSizeID) || !Own(size.MediaSizeName, &e.MediaSizeName)) return fail();
  }
  // This text hangs directly on the record and not in an array, so `FreePrinterCaps` releases it
  // by itself.
  if (!Own(contents.DispUnknownJoblog, &record->DispUnknownJoblog)) return fail();
  return true;
}

// Accepts a partly built record and one already released, for the same reasons as `FreeUnitCost`:
// null pointers are passed over and the record is blanked at the end.
void FreePrinterCaps(tagCostCalcPrinterCaps_t* record) {
  if (!record) return;
  const auto release = [](const char* text) { std::free(const_cast<char*>(text)); };
  for (uint32_t i = 0; record->inks && i < record->inkCount; ++i)
    for (const char* text : {record->inks[i].InkID, record->inks[i].InkColor, record->inks[i].InkTank}) release(text);
  for (uint32_t i = 0; record->mediaTypes && i < record->mediaTypeCount; ++i) {
    release(record->mediaTypes[i].MediaTypeID);
    FreeMap(&record->mediaTypes[i].names);
  }
  for (uint32_t i = 0; record->mediaSizes && i < record->mediaSizeCount; ++i)
    for (const char* text : {record->mediaSizes[i].MediaSizeID, record->mediaSizes[i].MediaSizeName}) release(text);
  std::free(record->inks);
  std::free(record->mediaTypes);
  std::free(record->mediaSizes);
  release(record->DispUnknownJoblog);
  *record = {};
}

// ---- export -------------------------------------------------------------------------------------

void CCostCalculateManager::insertExtraLanguage(CCommonXmlPxdDataUnitCostExtra* entry, uint16_t languageId,
                                                const std::string& name) {
  // `emplace` keeps a name already held under the code, so for a repeated language the first name
  // stays.
  if (entry) entry->names.emplace(LanguageCode(languageId), name);
}

int CCostCalculateManager::UnitCostExport(const PrinterPairs& printers, CString path) {
  // An empty path selects one stored file for each printer, and a given path selects one exchange
  // file with the costs of all printers merged. In the first mode a failed printer is logged and
  // the result is still 0. In the second the result is the core writer's own, or -1 when the
  // record cannot be built.
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  const bool ownFiles = path.IsEmpty();
  CCommonXmlPxdDataUnitCost contents;
  // Not reset between printers even when each has its own file: with three items for the first
  // printer, the second printer's file starts its ids at 3.
  int running = 0;
  for (const auto& [printerId, printerName] : printers) {
    tagUNIT_COST_t cost{};
    int inks = 0, papers = 0, others = 0;
    // A failed read does not end an export to one file. The record starts zeroed, so a printer for
    // which the core supplied nothing adds no entries and the other printers are still written.
    const bool read = CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF)(printerId, &cost, &inks, &papers, &others) >= 0;
    if (!read) LogFiles(__LINE__, 4, 'i', printerId, "Cost do not collected. Possibly Caps is 0 count.");
    // An empty record would rewrite a printer's stored file with no prices at all.
    if (!read && ownFiles) {
      // Every path out of the loop body releases the core's record, including this early one.
      CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
      continue;
    }
    // The number just read is stored with the manager before it is asked for again below, so the
    // order of these steps matters.
    if (read) SetOtherCostExHideNumber(printerId, cost.hiddenNumber, false);
    AddPrinterCosts(cost, inks, papers, others, running, &contents);
    // A negative count from the core is taken as zero, otherwise it would move the numbering back
    // onto ids already used.
    running += std::max(others, 0);
    // The contents have one hidden number, so in a shared file the value for the last printer in
    // the list stands.
    contents.hiddenNumber = GetOtherCostExHideNumber(printerId, 0);
    // The contents hold their own copies of the texts by now, so the core's memory can go before
    // the file is written.
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
    if (!ownFiles) continue;
    tagCostCalcUnitCost_t record{};
    if (ConvertFromUnitCostClassToStructure(contents, &record)) {
      // A printer id with an empty path addresses that printer's stored file. The shared export
      // below passes the reverse, an empty id with a path.
      const int written = CORE_FN(m_costCalcLibWrapper, UnitCostExportIF)(printerId, "", &record);
      FreeUnitCost(&record);
      if (written < 0) LogFiles(__LINE__, 3, 'e', printerId, "Failed Export Costs.");
    } else {
      LogFiles(__LINE__, 3, 'e', printerId, "ConvertFromUnitCostClassToStructure() failed.");
    }
    // Without this the next printer's file would also carry this printer's costs, and its own
    // price for an ink both use would be dropped as a duplicate.
    EmptyLists(&contents);
  }
  if (ownFiles) return 0;
  tagCostCalcUnitCost_t record{};
  if (!ConvertFromUnitCostClassToStructure(contents, &record)) {
    LogFiles(__LINE__, 3, 'e', "", "ConvertFromUnitCostClassToStructure() failed.");
    return -1;
  }
  const int written = CORE_FN(m_costCalcLibWrapper, UnitCostExportIF)("", path, &record);
  FreeUnitCost(&record);
  return written;
}

int CCostCalculateManager::CapsExport(const PrinterPairs& printers) {
  // Once the library is initialized the result is 0 whatever happens to single printers. A printer
  // whose data cannot be read or written is passed over, and the rest still get their files.
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  for (const auto& [printerId, printerName] : printers) {
    tagPRINTER_CAPS_t caps{};
    int inks = 0, types = 0, sizes = 0;
    if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &inks, &types, &sizes) < 0) {
      CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);  // what the core gave before failing
      continue;
    }
    unsigned disclosure = 0;
    // Read before any contents are built, because a capability file needs this value too. If it
    // cannot be read, the printer's file is not written.
    if (CORE_FN(m_costCalcLibWrapper, GetPrinterDefaultFieldDisclosureIF)(printerId, &disclosure) < 0) {
      CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
      continue;
    }
    CCommonXmlPxdDataPrinterCaps contents;
    for (int i = 0; caps.inks && i < inks; ++i) {
      const std::string id = CoreText(caps.inks[i].color);
      // An ink listed twice keeps the name and tank size of its first entry.
      if (Listed(contents.inks, [&](const auto& e) { return e.InkID == id; })) continue;
      contents.inks.push_back({id, CoreText(caps.inks[i].inkName), std::to_string(caps.inks[i].tankSize)});
    }
    for (int i = 0; caps.mediaTypes && i < types; ++i) {
      const std::string id = CoreText(caps.mediaTypes[i].mediaTypeId);
      if (Listed(contents.mediaTypes, [&](const auto& e) { return e.MediaTypeID == id; })) continue;
      tagMEDIA_NAMES_t names{};
      // The capability record has one name for each media type, so the names by language are asked
      // for separately. The result is not checked: the slots start zeroed, and one the core does
      // not fill is exported as empty text.
      CORE_FN(m_costCalcLibWrapper, GetCapsPaperTypeLangNameListIF)(printerId, id.c_str(), &names);
      CCommonXmlPxdDataMediaType type{id, {}};
      for (uint16_t language : kExportLanguageOrder) {
        const std::string code = LanguageCode(language);
        // A language without a code has no key to be stored under and is left out.
        if (!code.empty()) type.names[code] = CoreText(names.names[EtcNameSlot(language)]);
      }
      contents.mediaTypes.push_back(std::move(type));
    }
    for (int i = 0; caps.mediaSizes && i < sizes; ++i)
      contents.mediaSizes.push_back({CoreText(caps.mediaSizes[i].mediaSizeId), CoreText(caps.mediaSizes[i].paperName)});
    // The last use of the core's arrays is the loop above. From here on the contents have their
    // own copies.
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
    contents.DispUnknownJoblog = std::to_string(disclosure);
    tagCostCalcPrinterCaps_t record{};
    if (!ConvertFromCapsClassToStructure(contents, &record)) {
      LogFiles(__LINE__, 3, 'e', printerId, "ConvertFromCapsClassToStructure() failed.");
      continue;
    }
    const int written = CORE_FN(m_costCalcLibWrapper, CapsExportIF)(printerId, &record);
    FreePrinterCaps(&record);
    if (written < 0) LogFiles(__LINE__, 3, 'e', printerId, "Failed Export Costs.");
  }
  return 0;
}

// The list is empty both when the library is not initialized and when the core returns no
// printers, so callers cannot tell these apart. Ids and names are copied out before the core's
// list is released.
CCostCalculateManager::PrinterPairs CCostCalculateManager::ManagedPrinters() const {
  PrinterPairs printers;
  if (!m_costCalcLibWrapper.IsInitialized()) return printers;
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
  for (int i = 0; list && i < count; ++i)
    printers.emplace_back(FieldText(list[i].printerId, sizeof list[i].printerId).c_str(),
                          FieldText(list[i].name, sizeof list[i].name).c_str());
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&list);
  return printers;
}

// ---- import -------------------------------------------------------------------------------------

int CCostCalculateManager::GetPaperElementPaperTypeFromID(CString id) const {
  // An id without a row gives 0 and not an error, so the caller has to deal with a kind it does
  // not know.
  const PAPER_NAME_ID* row = GetPaperElementFromID(id);
  return row ? row->paperKind : 0;
}

int CCostCalculateManager::GetUnitCostImportData(const std::vector<CString>& printerIds, CString path,
                                                 std::vector<CInkCostSettingData>* inks,
                                                 std::vector<CPaperCostSettingData>* papers,
                                                 std::vector<COtherCostSettingData>* others) {
  // Rows are appended to the three vectors, which are not cleared first. Both checks run before
  // the core reads the file, so a refused call has nothing to release.
  if (!m_costCalcLibWrapper.IsInitialized()) {
    LogFiles(__LINE__, 10, 'e', "", "m_costCalcLibWrapper is not Initialized.");
    return -1;
  }
  if (!inks || !papers || !others) {
    LogFiles(__LINE__, 8, 'e', "", "pInkData or pPaperData or pOtherData is NULL");
    return -1;
  }
  tagCostCalcUnitCostImport_t file{};
  int inkCount = 0, mediaCount = 0, extraCount = 0;
  const int read = CORE_FN(m_costCalcLibWrapper, UnitCostImportIF)("", path, &file, &inkCount, &mediaCount, &extraCount);
  // Anything but 0 is a failure here, unlike the export calls, where a negative result is. The
  // core's code goes back to the caller unchanged.
  if (read != 0) {
    // The core may have handed contents out even so.
    CORE_FN(m_costCalcLibWrapper, FreeUnitCostImport)(&file, extraCount);
    return read;
  }
  // The file holds media type ids without names, so the names come from the capabilities of the
  // given printers. If several printers list the same id, the first one's name is used.
  std::vector<CPaperType> types;
  for (const CString& id : printerIds) {
    tagPRINTER_CAPS_t caps{};
    int capsInks = 0, capsTypes = 0, capsSizes = 0;
    // The result is not checked: with no media types delivered the loop adds nothing, and the
    // papers then keep an empty match instead of stopping the import.
    CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(id, &caps, &capsInks, &capsTypes, &capsSizes);
    for (int i = 0; caps.mediaTypes && i < capsTypes; ++i)
      types.push_back({CoreText(caps.mediaTypes[i].mediaTypeId).c_str(), CoreText(caps.mediaTypes[i].paperName).c_str()});
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  }
  for (int i = 0; file.inks && i < inkCount; ++i) {
    const tagCostCalcImportInk_t& ink = file.inks[i];
    CInkCostSettingData record;
    record.listID = i;
    record.colorID = CoreText(ink.InkID).c_str();
    record.inkKey = GetInkName(record.colorID);
    // An ink without a known name is shown by its colour id, so the key does not stay empty.
    if (record.inkKey.IsEmpty()) record.inkKey = record.colorID;
    record.capacity = CoreText(ink.rsv).c_str();
    record.unitCost = CoreText(ink.InkCost).c_str();
    record.fix = true;
    inks->push_back(record);
  }
  for (int j = 0; file.media && j < mediaCount; ++j) {
    const tagCostCalcImportMedia_t& m = file.media[j];
    CPaperCostSettingData record;
    record.listID = j;
    record.editType = 1;
    record.mediaTypeId = CoreText(m.MediaTypeID).c_str();
    record.mediaSizeId = CoreText(m.MediaSizeID).c_str();
    // A type none of the printers list leaves the paper name as the record was created. The row is
    // still imported with its type id.
    for (const CPaperType& type : types)
      if (type.identifier.str() == record.mediaTypeId.str()) {
        record.paperName = type.name;
        break;
      }
    // Cut and roll papers get a fixed size name, while general and user papers leave the size name
    // unset. Any other kind is logged, but the row is kept with its sizes and price.
    const int kind = GetPaperElementPaperTypeFromID(record.mediaSizeId);
    if (kind == PAPER_COST_PAPER_CUT) record.paperSizeName = "CutPaper";
    else if (kind == PAPER_COST_PAPER_ROLL) record.paperSizeName = "RollPaper";
    else if (kind != PAPER_COST_PAPER_GENERAL && kind != PAPER_COST_PAPER_USER)
      LogFiles(__LINE__, 10, 'e', "",
               "found illegal paper type. mediaSizeId[" + record.mediaSizeId.str() + "] type[" + std::to_string(kind) +
                   "]");
    record.width = CoreText(m.MediaSizeW).c_str();
    record.length = CoreText(m.MediaSizeL).c_str();
    record.countPerUnit = CoreText(m.MediaNum).c_str();
    record.price = CoreText(m.MediaCost).c_str();
    papers->push_back(record);
  }
  std::string codes[10];
  // Worked out once for all items. The index of a code is the slot its name goes to, so the order
  // must stay that of the slot array.
  for (int s = 0; s < 10; ++s) codes[s] = LanguageCode(kSlotLanguages[s]);
  const CString yes = CConfigManager::GetResourceString("IDS_CM046"), no = CConfigManager::GetResourceString("IDS_CM047");
  for (int i = 0; file.extras && i < extraCount; ++i) {
    const tagCostCalcImportExtra_t& extra = file.extras[i];
    COtherCostSettingData record;
    record.listID = i;
    record.editType = 1;
    for (int j = 0; extra.names && j < extra.nameCount; ++j) {
      const CString key = CoreText(extra.names[j].key).c_str();
      const std::string name = CoreText(extra.names[j].name);
      // Finds the slot whose code equals the file's key, ignoring case. The key for language 1036
      // stops at slot 2, and reaching 10 means no language matches, which costs that one name and
      // not the whole item.
      int slot = 0;
      while (slot < 10 && key.CompareNoCase(codes[slot].c_str()) != 0) ++slot;
      if (slot == 10) {
        LogFiles(__LINE__, 4, 'i', "", "not Found match key. key[" + key.str() + "]");
        continue;
      }
      char* target = record.names.names[slot];
      // Clearing the whole slot first supplies the end of the text, since the copy below brings no
      // terminator. A name that is too long is refused after this point, so its slot stays empty.
      std::memset(target, 0, kCoreTextSize);
      if (name.size() >= kCoreTextSize) {
        LogFiles(__LINE__, 10, 'e', "",
                 "U_STRCPY_S() failed. i[" + std::to_string(i) + "] j[" + std::to_string(j) + "] srcData[" + name + "]");
        continue;
      }
      std::memcpy(target, name.data(), name.size());
    }
    record.unitCost = CoreText(extra.ExtraCost).c_str();
    // The file holds a flag as text while the rows hold the window's own wording, so "1" becomes
    // the yes text and anything else, empty text included, the no text.
    record.recordType = CoreText(extra.ExtraCalc) == "1" ? yes : no;
    others->push_back(record);
  }
  // The core needs the number of extras to release the contents, so the count from the read must
  // be passed on unchanged.
  CORE_FN(m_costCalcLibWrapper, FreeUnitCostImport)(&file, extraCount);
  return 0;
}

// The file is read completely into local vectors first. If that fails, the window's rows stay as
// they were, because they are touched only by the three calls at the end.
int CCostCalculateManager::UnitCostImport(const std::vector<CString>& printerIds, CString path) {
  std::vector<CInkCostSettingData> inks;
  std::vector<CPaperCostSettingData> papers;
  std::vector<COtherCostSettingData> others;
  const int read = GetUnitCostImportData(printerIds, path, &inks, &papers, &others);
  if (read != 0) {
    LogFiles(__LINE__, 10, 'e', "", "GetUnitCostImportData() failed. ret[" + std::to_string(read) + "]");
    return read;
  }
  // Imported rows carry a price: `fix` on.
  std::vector<tagINK_COSTSETTING_FOR_DISP_t> inkRows;
  for (const CInkCostSettingData& r : inks) {
    inkRows.push_back(InkDispRowOf(r));
    inkRows.back().fix = true;
  }
  std::vector<tagPAPER_COSTSETTING_FOR_DISP_t> paperRows;
  for (const CPaperCostSettingData& r : papers) {
    paperRows.push_back(PaperDispRowOf(r));
    paperRows.back().fix = true;
  }
  std::vector<tagETC_COSTSETTING_FOR_DISP_t> etcRows;
  for (const COtherCostSettingData& r : others) {
    tagETC_COSTSETTING_FOR_DISP_t row;
    row.listId = r.listID;
    row.names = r.names;
    row.price = r.unitCost;
    row.addUp = r.recordType;
    etcRows.push_back(row);
  }
  // Inks need the printer ids as well, since an ink missing from the file may stay listed with the
  // printers' default tank size. Papers and other costs are replaced outright.
  ApplyImportedInkCostSettings(inkRows, printerIds);
  ApplyImportedPaperCostSettings(paperRows);
  ApplyImportedEtcCostSettings(etcRows);
  return 0;
}

std::vector<std::pair<CString, CString>> CCostCalculateManager::GetDefaultInkTankSizeList(
    const std::vector<CString>& printerIds) {
  std::vector<std::pair<CString, CString>> merged;
  for (const CString& id : printerIds) {
    std::vector<std::pair<CString, CString>> sizes;
    // A printer whose sizes cannot be read is logged and left out, and the others still decide the
    // result.
    if (!GetInkCostDefaultTankSizeList(id, &sizes)) {
      LogFiles(__LINE__, 10, 'e', id, "GetInkCostDefaultTankSizeList() failed.");
      continue;
    }
    for (const auto& ink : sizes) {
      auto known = std::find_if(merged.begin(), merged.end(),
                                [&](const auto& entry) { return entry.first.str() == ink.first.str(); });
      // A size survives if the printers agree on it. With 130 from one and 300 from the next the
      // entry becomes empty, and a third printer's 130 does not bring it back.
      if (known == merged.end()) merged.push_back(ink);
      else if (!known->second.IsEmpty() && known->second.str() != ink.second.str()) known->second = "";
    }
  }
  return merged;
}

void CCostCalculateManager::ApplyImportedInkCostSettings(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& imported,
                                                         const std::vector<CString>& printerIds) {
  const auto defaults = GetDefaultInkTankSizeList(printerIds);
  const CString unset = CConfigManager::GetResourceString("ID_NONE_SETTING_STR");
  // Rows missing from the import are settled first. An imported colour is kept for the loop below,
  // a colour the printers have a default for stays but loses its price, and any other row is
  // removed.
  std::erase_if(m_inkDispList, [&](tagINK_COSTSETTING_FOR_DISP_t& row) {
    if (std::any_of(imported.begin(), imported.end(), [&](const auto& r) { return r.colorID.str() == row.colorID.str(); }))
      return false;
    auto fallback = std::find_if(defaults.begin(), defaults.end(),
                                 [&](const auto& entry) { return entry.first.str() == row.colorID.str(); });
    if (fallback == defaults.end()) return true;
    row.fix = false;
    row.unitCost = unset;
    // Set because the price was replaced by the unset text. The capacity is replaced too, by a
    // default that is empty where the printers disagree.
    row.editedPrice = true;
    row.capacity = fallback->second;
    return false;
  });
  for (const tagINK_COSTSETTING_FOR_DISP_t& r : imported) {
    auto row = std::find_if(m_inkDispList.begin(), m_inkDispList.end(),
                            [&](const auto& m) { return m.colorID.str() == r.colorID.str(); });
    if (row != m_inkDispList.end()) {
      // The edited flags are raised for real differences. An imported capacity of 130 on a row
      // that already says 130 leaves its flag as it was.
      if (row->capacity.str() != r.capacity.str()) {
        row->capacity = r.capacity;
        row->editedCapacity = true;
      }
      if (row->unitCost.str() != r.unitCost.str()) {
        row->unitCost = r.unitCost;
        row->editedPrice = true;
      }
      row->fix = true;
      continue;
    }
    // The new id follows the last row's id and not the row count, since the removal above can
    // leave gaps: after rows 0, 1 and 4 the next is 5, where the count would give 3.
    m_inkDispList.push_back(tagINK_COSTSETTING_FOR_DISP_t::AddedPrice(
        r, m_inkDispList.empty() ? 0 : m_inkDispList.back().listID + 1));
  }
}

void CCostCalculateManager::ApplyImportedPaperCostSettings(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& imported) {
  // Papers are not matched with the rows on show. The imported rows take the place of the whole
  // list.
  m_paperDispRows.clear();
  for (const tagPAPER_COSTSETTING_FOR_DISP_t& r : imported) {
    tagPAPER_COSTSETTING_FOR_DISP_t row;
    // The copy comes first so that the id and flags set below are the ones that stand.
    CopyDispData(r, &row);
    row.listID = static_cast<int32_t>(m_paperDispRows.size());
    // An imported row is marked as added and not as edited, as it does not change a row already in
    // this list.
    row.editedWidth = row.editedLength = row.editedCount = row.editedPrice = false;
    row.add = true;
    row.deleteData = false;
    m_paperDispRows.push_back(row);
  }
}

void CCostCalculateManager::ApplyImportedEtcCostSettings(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& imported) {
  m_etcDispRows.clear();
  for (const tagETC_COSTSETTING_FOR_DISP_t& r : imported) {
    // Two rows of one name would commit one item twice; the first wins, as for inks and papers.
    const CString name = ChooseEtcName(r.names);
    // Rows are compared by the name `ChooseEtcName` picks and not by all their languages, so two
    // items that differ only in other languages count as one.
    if (std::any_of(m_etcDispRows.begin(), m_etcDispRows.end(),
                    [&](const auto& kept) { return ChooseEtcName(kept.names).str() == name.str(); }))
      continue;
    tagETC_COSTSETTING_FOR_DISP_t row;
    // The id comes from the rows kept so far. If the second of three rows is a duplicate, the
    // others get 0 and 1, without a gap.
    row.listId = static_cast<int32_t>(m_etcDispRows.size());
    row.names = r.names;
    row.price = r.price;
    row.addUp = r.addUp;
    row.add = true;
    m_etcDispRows.push_back(row);
  }
}

// ---- direct imports into the setting tables -----------------------------------------------------

namespace {

// The first key from the map's count on that it does not hold, so no stored setting is replaced.
template <typename Value, typename Map>
int FreeKey(const Map& map) {
  // With the keys 0, 1 and 3 the count is 3, which is taken, so the result is 4. The gap at 2 is
  // not used.
  int key = static_cast<int>(map.GetCount());
  Value scratch;
  while (map.Lookup(key, scratch)) ++key;
  return key;
}

// Every stored setting of the map changed by `change`.
template <typename Key, typename Value, typename Map, typename Change>
void ChangeAll(Map& map, Change change) {
  // The entries are collected before any is written back, so the map is not modified while its
  // positions are being walked.
  std::vector<std::pair<Key, Value>> entries;
  Key key{};
  Value value;
  for (auto* pos = map.GetStartPosition(); pos;) {
    map.GetNextAssoc(pos, key, value);
    entries.emplace_back(key, value);
  }
  for (auto& [k, v] : entries) {
    change(v);
    map.SetAt(k, v);
  }
}

}  // namespace

int CCostCalculateManager::UnitCostImportInk(const CCommonXmlPxdDataUnitCost& contents,
                                             const std::vector<CInkCost>& /*inks*/) {
  const CString unset = CConfigManager::GetResourceString("ID_NONE_SETTING_STR");
  // Held through the whole import, so code taking the same lock does not see the table with its
  // prices unset and not yet filled in.
  std::lock_guard<CLockObject> lock(m_lock);
  // Every stored ink loses its price first. Those in the contents get one again below, and the
  // others stay in the table as unset.
  ChangeAll<int, CInkCostSettingData>(m_inkSettingDataTable, [&](CInkCostSettingData& ink) { ink.unitCost = unset; });
  for (const auto& entry : contents.inks) {
    // -1 stands for not found and also keeps the search loop running, which relies on stored keys
    // being zero or more.
    int key = -1;
    int listed = 0;
    CInkCostSettingData stored;
    for (auto* pos = m_inkSettingDataTable.GetStartPosition(); pos && key < 0;) {
      m_inkSettingDataTable.GetNextAssoc(pos, listed, stored);
      if (stored.colorID.str() == entry.InkID) key = listed;
    }
    // Asked for again for each new ink, because the one stored before it has raised the count and
    // taken a key.
    if (key < 0) key = FreeKey<CInkCostSettingData>(m_inkSettingDataTable);
    CInkCostSettingData record;
    record.listID = key;
    record.colorID = entry.InkID.c_str();
    record.inkKey = GetInkName(record.colorID);
    if (record.inkKey.IsEmpty()) record.inkKey = record.colorID;
    record.capacity = entry.rsv.c_str();
    record.unitCost = entry.InkCost.c_str();
    record.fix = true;
    // The record is stored whole, so a known ink keeps its key but takes its capacity from the
    // contents as well as its price.
    m_inkSettingDataTable.SetAt(key, record);
  }
  return 0;
}

int CCostCalculateManager::UnitCostImportPaper(const CCommonXmlPxdDataUnitCost& contents,
                                               const std::vector<CPaperType>& types,
                                               const std::vector<CPaperSize>& sizes) {
  std::lock_guard<CLockObject> lock(m_lock);
  // Papers already stored are kept and given edit type 3, while the imported ones are added with
  // edit type 1. This has to run before the loop, or it would mark the new ones too.
  ChangeAll<int, CPaperCostSettingData>(m_paperSettingData, [](CPaperCostSettingData& paper) { paper.editType = 3; });
  for (const auto& m : contents.medias) {
    int key = FreeKey<CPaperCostSettingData>(m_paperSettingData);
    CPaperCostSettingData record;
    record.listID = key;
    record.editType = 1;
    for (const CPaperType& type : types)
      if (type.identifier.str() == m.MediaTypeID) {
        record.paperName = type.name;
        break;
      }
    const bool listed = std::any_of(sizes.begin(), sizes.end(), [&](const CPaperSize& size) {
      return size.identifier.str() == m.MediaSizeID;
    });
    // The size id serves as the name if the given sizes list it or the paper table accepts it.
    // Otherwise the name stays unset, but the id itself is still stored below.
    if (listed || GetPaperElementIsAny(m.MediaSizeID.c_str())) record.paperSizeName = m.MediaSizeID.c_str();
    record.width = m.MediaSizeW.c_str();
    record.length = m.MediaSizeL.c_str();
    record.countPerUnit = m.MediaNum.c_str();
    record.price = m.MediaCost.c_str();
    record.mediaSizeId = m.MediaSizeID.c_str();
    record.mediaTypeId = m.MediaTypeID.c_str();
    m_paperSettingData.SetAt(key, record);
  }
  return 0;
}

int CCostCalculateManager::UnitCostImportOhter(const CCommonXmlPxdDataUnitCost& contents) {
  const CString yes = CConfigManager::GetResourceString("IDS_CM046"), no = CConfigManager::GetResourceString("IDS_CM047");
  std::lock_guard<CLockObject> lock(m_lock);
  // As with papers, the stored items are marked and kept, and each imported item gets a free key.
  // Names are not compared with the stored ones.
  ChangeAll<int, COtherCostSettingData>(m_otherCostSettings, [](COtherCostSettingData& item) { item.editType = 3; });
  for (const auto& extra : contents.extras) {
    int key = FreeKey<COtherCostSettingData>(m_otherCostSettings);
    COtherCostSettingData record;
    record.listID = key;
    record.editType = 1;
    // The contents hold names by language code and the record by slot, so each slot looks up the
    // code of its own language.
    for (int slot = 0; slot < 10; ++slot)
      CopyToField(record.names.names[slot], kCoreTextSize,
                  CCostSettingModel::FindValueOfKey(extra.names, LanguageCode(kSlotLanguages[slot]).c_str()).str());
    record.unitCost = extra.ExtraCost.c_str();
    record.recordType = extra.ExtraCalc == "1" ? yes : no;
    m_otherCostSettings.SetAt(key, record);
  }
  return 0;
}

bool CCostCalculateManager::GetMediaData(CString printerId, CString typeName, CString sizeName, CString* typeId,
                                         CString* sizeId) {
  // True means the library was ready, not that the names were found. When the capabilities cannot
  // be read or a name has no match, the outputs keep the caller's values, so set them beforehand.
  // Either output may be null if it is not wanted.
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  tagPRINTER_CAPS_t caps{};
  int inks = 0, types = 0, sizes = 0;
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &inks, &types, &sizes) < 0)
    LogFiles(__LINE__, 10, 'i', printerId, "Printer Caps do not get.Possibly Caps is 0 count.");
  // The first entry with exactly this name is taken. Types and sizes are searched separately, so
  // one can be found without the other.
  for (int i = 0; typeId && caps.mediaTypes && i < types; ++i)
    if (CoreText(caps.mediaTypes[i].paperName) == typeName.str()) {
      *typeId = CoreText(caps.mediaTypes[i].mediaTypeId).c_str();
      break;
    }
  for (int i = 0; sizeId && caps.mediaSizes && i < sizes; ++i)
    if (CoreText(caps.mediaSizes[i].paperName) == sizeName.str()) {
      *sizeId = CoreText(caps.mediaSizes[i].mediaSizeId).c_str();
      break;
    }
  // The ids have been copied into the caller's strings by this point, so nothing handed back
  // depends on the core's memory.
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  return true;
}
