// General exports: the fetch-error log (each call reads through a CLogger of its own) and the
// unit-cost and capability files.
#include <cstdlib>
#include <map>
#include <string>

#include "CostCalc.h"
#include "Logger.h"
#include "zarvetCoreIF.h"

// The logger lives only for this call, so the list handed out must not depend on it. The caller
// gives the list back through FreeLoggerIF.
ZARVET_EXPORT int GetLoggerIF(tagLOG_INFO_t** out) {
  CLogger logger;
  return logger.GetLogger(out);
}

// A different CLogger from the one that made the list releases it, which works only as long as
// freeing needs no state of the object.
ZARVET_EXPORT void FreeLoggerIF(tagLOG_INFO_t** list) {
  CLogger logger;
  logger.FreeLogger(list);
}

ZARVET_EXPORT int SetTimeIntIF(unsigned long time) {
  CLogger logger;
  // The cast selects the numeric overload of SetTime; SetTimeStrIF reaches the text one.
  logger.SetTime(static_cast<long>(time));
  return 0;
}

ZARVET_EXPORT int SetTimeStrIF(const char* localTime) {
  CLogger logger;
  logger.SetTime(localTime);
  return 0;
}

// ---- unit-cost and capability files ---------------------------------------------------------------

namespace {

// Exported records may leave strings null, and building a std::string from a null pointer is
// undefined, so null becomes empty text.
std::string Text(const char* text) { return text ? text : ""; }

// The exports' map record as an ordered map: false (target unchanged) for a pair without its key
// or value; a later pair of an equal key replaces the earlier one.
bool ConvertFromMapStructureToClass(const tagCostCalcMap_t& map, std::map<std::string, std::string>* target) {
  if (!target) return false;
  // Filled aside and moved over at the end, so a bad pair halfway leaves the target as it was.
  std::map<std::string, std::string> converted;
  // A null array counts as an empty map, whatever its count says, and is a success.
  for (uint32_t i = 0; map.pairs && i < map.count; ++i) {
    if (!map.pairs[i].key || !map.pairs[i].value) return false;
    converted[map.pairs[i].key] = map.pairs[i].value;
  }
  *target = std::move(converted);
  return true;
}

template <typename Record>
Record* Allocate(size_t count) {
  // Zeroed memory matters: an extra without names keeps a null pointer and a count of 0, which
  // FreeUnitCostImport relies on. The block comes from calloc, so it must be released with free.
  return static_cast<Record*>(std::calloc(count, sizeof(Record)));
}

// The size is deduced from the array itself, so the bound follows the field when a record's layout
// changes. A pointer does not compile here.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  strcpy_s(field, N, text.c_str());
}

}  // namespace

ZARVET_EXPORT int UnitCostExportIF(const char* name, const char* location, tagCostCalcUnitCost_t* data) {
  if (!data) return -1;
  CCommonXmlPxdDataUnitCost cost;
  // A null array is read as an empty list even when its count is not 0; the media and extras below
  // follow the same rule.
  for (uint32_t i = 0; data->inks && i < data->inkCount; ++i) {
    const tagCostCalcInk_t& ink = data->inks[i];
    cost.inks.push_back({Text(ink.InkID), Text(ink.InkCost), Text(ink.rsv)});
  }
  for (uint32_t i = 0; data->media && i < data->mediaCount; ++i) {
    const tagCostCalcMedia_t& m = data->media[i];
    cost.medias.push_back({Text(m.MediaTypeID), Text(m.MediaSizeID), Text(m.MediaSizeW), Text(m.MediaSizeL),
                           Text(m.MediaNum), Text(m.MediaCost), Text(m.rsv)});
  }
  for (uint32_t i = 0; data->extras && i < data->extraCount; ++i) {
    const tagCostCalcExtra_t& e = data->extras[i];
    CCommonXmlPxdDataUnitCostExtra extra{Text(e.ExtraID), {}, Text(e.ExtraCost), Text(e.ExtraCalc)};
    // One name pair without key or value fails the whole export, before any accessor is made or
    // file written.
    if (!ConvertFromMapStructureToClass(e.names, &extra.names)) return -1;
    cost.extras.push_back(std::move(extra));
  }
  cost.hiddenNumber = data->hiddenNumber;
  return CCostCalc::GetInstance()->UnitCostExport(Text(name), Text(location), cost);
}

ZARVET_EXPORT int UnitCostImportIF(const char* name, const char* location, tagCostCalcUnitCostImport_t* out,
                                   int* inkCount, int* mediaCount, int* extraCount) {
  CCommonXmlPxdDataUnitCost cost;
  const int rc = CCostCalc::GetInstance()->UnitCostImport(Text(name), Text(location), &cost);
  if (!out || !inkCount || !mediaCount || !extraCount) return -1;
  *inkCount = static_cast<int>(cost.inks.size());
  *mediaCount = static_cast<int>(cost.medias.size());
  *extraCount = static_cast<int>(cost.extras.size());
  // Cleared before anything is allocated, so FreeUnitCostImport can be called after any outcome
  // from here on, and no pointer left by the caller is mistaken for a result.
  out->inks = nullptr;
  out->media = nullptr;
  out->extras = nullptr;
  bool allocated = true;
  // An empty list is not allocated and keeps its null pointer. The check after the block therefore
  // looks at the list too: null is a failure only when there was something to copy.
  if (!cost.inks.empty() && (out->inks = Allocate<tagCostCalcImportInk_t>(cost.inks.size()))) {
    tagCostCalcImportInk_t* r = out->inks;
    for (const auto& ink : cost.inks) {
      Put(r->InkID, ink.InkID);
      Put(r->InkCost, ink.InkCost);
      Put(r->rsv, ink.rsv);
      ++r;
    }
  }
  allocated = allocated && (cost.inks.empty() || out->inks);
  // A failed ink allocation does not end the work; media and extras are still filled, and the flag
  // carries the failure to the return.
  if (!cost.medias.empty() && (out->media = Allocate<tagCostCalcImportMedia_t>(cost.medias.size()))) {
    tagCostCalcImportMedia_t* r = out->media;
    for (const auto& m : cost.medias) {
      Put(r->MediaTypeID, m.MediaTypeID);
      Put(r->MediaSizeID, m.MediaSizeID);
      Put(r->MediaSizeW, m.MediaSizeW);
      Put(r->MediaSizeL, m.MediaSizeL);
      Put(r->MediaNum, m.MediaNum);
      Put(r->MediaCost, m.MediaCost);
      Put(r->rsv, m.rsv);
      ++r;
    }
  }
  allocated = allocated && (cost.medias.empty() || out->media);
  if (!cost.extras.empty() && (out->extras = Allocate<tagCostCalcImportExtra_t>(cost.extras.size()))) {
    tagCostCalcImportExtra_t* r = out->extras;
    for (const auto& e : cost.extras) {
      Put(r->ExtraID, e.ExtraID);
      Put(r->ExtraCost, e.ExtraCost);
      Put(r->ExtraCalc, e.ExtraCalc);
      // Each extra owns a separate block for its names, so releasing the extras array alone would
      // leak them.
      if (!e.names.empty() && (r->names = Allocate<tagCostCalcImportName_t>(e.names.size()))) {
        tagCostCalcImportName_t* n = r->names;
        for (const auto& [key, text] : e.names) {
          Put(n->key, key);
          Put(n->name, text);
          ++n;
        }
        // Set only once the array is there, so a count above 0 goes with a valid pointer.
        r->nameCount = static_cast<int32_t>(e.names.size());
      }
      ++r;
    }
    out->hiddenNumber = cost.hiddenNumber;
  }
  allocated = allocated && (cost.extras.empty() || out->extras);
  // A failed allocation overrides the import's own result. Otherwise that result passes through,
  // for example 10 for a file that is not an exchange file. Even with -1 some arrays may be
  // filled, so the caller still has to free them.
  return allocated ? rc : -1;
}

// The record does not hold its own lengths, so extraCount must be the number UnitCostImportIF
// reported. A smaller one leaks names, a larger one reads past the array.
ZARVET_EXPORT void FreeUnitCostImport(tagCostCalcUnitCostImport_t* out, int extraCount) {
  if (!out) return;
  std::free(out->inks);
  out->inks = nullptr;
  std::free(out->media);
  out->media = nullptr;
  // The names go first, since their pointers are stored inside the extras array freed next. A null
  // array ends the loop at once, so a repeated call does nothing.
  for (int i = 0; out->extras && i < extraCount; ++i) std::free(out->extras[i].names);
  std::free(out->extras);
  out->extras = nullptr;
}

// Copies the caller's record into the core's own types before exporting, so the record is only
// read and stays the caller's to free. Null strings become empty text, and null arrays empty
// lists.
ZARVET_EXPORT int CapsExportIF(const char* name, tagCostCalcPrinterCaps_t* caps) {
  if (!caps) return -1;
  CCommonXmlPxdDataPrinterCaps data;
  for (uint32_t i = 0; caps->inks && i < caps->inkCount; ++i) {
    const tagCostCalcCapsInk_t& ink = caps->inks[i];
    data.inks.push_back({Text(ink.InkID), Text(ink.InkColor), Text(ink.InkTank)});
  }
  for (uint32_t i = 0; caps->mediaTypes && i < caps->mediaTypeCount; ++i) {
    CCommonXmlPxdDataMediaType type{Text(caps->mediaTypes[i].MediaTypeID), {}};
    // As in the unit-cost export, an incomplete name pair stops everything with -1 before the
    // capability folder or file is touched.
    if (!ConvertFromMapStructureToClass(caps->mediaTypes[i].names, &type.names)) return -1;
    data.mediaTypes.push_back(std::move(type));
  }
  for (uint32_t i = 0; caps->mediaSizes && i < caps->mediaSizeCount; ++i)
    data.mediaSizes.push_back({Text(caps->mediaSizes[i].MediaSizeID), Text(caps->mediaSizes[i].MediaSizeName)});
  data.DispUnknownJoblog = Text(caps->DispUnknownJoblog);
  return CCostCalc::GetInstance()->CapsExport(Text(name), data);
}
