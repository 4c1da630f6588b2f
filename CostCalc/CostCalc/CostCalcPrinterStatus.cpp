// CCostCalcPrinter: a printer's accumulated consumption through the counter plug-in, and the used
// amounts kept with its capabilities.
#include <cstdlib>
#include <string>

#include "CostCalcPrinter.h"

// Returns the number of rows, or a negative value on failure. The rows are one calloc block that
// the caller must free: the inks come first with kind 0, then the media with kind 1.
int CCostCalcPrinter::GetAccumulatedInfo(const char* address, const char* connectionType, tagPRINTER_USED_t** rows,
                                         uint64_t* totalSheets, uint64_t* totalInk, uint64_t* totalArea,
                                         uint32_t locationId, uint32_t nicIndex) {
  if (!m_fn.pcGetStatusInfo || !rows) return -1;
  *rows = nullptr;
  // An address longer than the field is cut, as the printer list never holds one.
  const std::string port = address ? std::string(address).substr(0, 255) : std::string();
  _tagRizaConfig settings;
  if (!MakeSettings(ConnectTypeStrToInt(connectionType), port.c_str(), locationId, nicIndex, true, &settings))
    return -1;
  IpTracker_Track(&settings);
  _tagPCStatusInfo* info = nullptr;
  unsigned flags = PC_GET_STATUS_MEDIUMACCUMULATEDINFO | PC_GET_STATUS_INKACCUMULATEDINFO | PC_GET_STATUS_TOTALSHEETSA4;
  // The plug-in's code is handed on negated, so 5 becomes -5 and cannot be taken for a row count.
  // The totals are still untouched here.
  if (unsigned rc = m_fn.pcGetStatusInfo(&settings, &info, &flags); rc != 0) return -static_cast<int>(rc);
  // A count is believed only if its array is there, so the loops below need no null checks.
  const uint32_t inkCount = info && info->inks ? info->inkCount : 0;
  const uint32_t mediumCount = info && info->media ? info->mediumCount : 0;
  if (totalSheets) *totalSheets = info ? info->totalSheetsA4 : 0;
  const size_t count = size_t{inkCount} + mediumCount;
  // At least one row is allocated, since calloc of zero may return null and null has to mean
  // failure here. A result of 0 therefore still comes with a block to free.
  auto* out = static_cast<tagPRINTER_USED_t*>(std::calloc(count ? count : 1, sizeof(tagPRINTER_USED_t)));
  if (!out) {
    if (m_fn.pcReleaseStatusInfo) m_fn.pcReleaseStatusInfo(info);
    return -1;
  }
  uint64_t inkSum = 0, areaSum = 0;
  size_t row = 0;
  // The row index runs on through both loops: four inks fill rows 0 to 3 and the first medium goes
  // to row 4.
  for (uint32_t i = 0; i < inkCount; ++i, ++row) {
    const tagPCInkAccumulatedInfo ink = info->inks[i];
    out[row].kind = 0;
    strcpy_s(out[row].name, sizeof out[row].name, ink.color ? ink.color : "");
    strcpy_s(out[row].value, sizeof out[row].value, std::to_string(uint64_t{ink.amount}).c_str());
    inkSum += ink.amount;
  }
  for (uint32_t i = 0; i < mediumCount; ++i, ++row) {
    const tagPCMediumAccumulatedInfo medium = info->media[i];
    const uint64_t value = uint64_t{medium.area} * 100;  // the counter's u32 times 100 needs 64 bits
    out[row].kind = 1;
    strcpy_s(out[row].name, sizeof out[row].name, medium.customPaperType ? medium.customPaperType : "");
    strcpy_s(out[row].value, sizeof out[row].value, std::to_string(value).c_str());
    out[row].number = medium.number;
    // Sums the scaled values, so the total agrees with the rows: areas 12 and 30 give "1200",
    // "3000" and a total of 4200.
    areaSum += value;
  }
  if (totalInk) *totalInk = inkSum;
  if (totalArea) *totalArea = areaSum;
  // Released only now, because the names copied above are pointers into the plug-in's data.
  if (m_fn.pcReleaseStatusInfo) m_fn.pcReleaseStatusInfo(info);
  *rows = out;
  return static_cast<int>(count);
}

int CCostCalcPrinter::GetPrinterTotalUsed(const char* id, tagPRINTER_USED_t** media, tagPRINTER_USED_t** inks,
                                          int* mediaCount, int* inkCount) const {
  if (!media || !inks || !mediaCount || !inkCount) return -1;
  const CPrinterData* printer = Find(id);
  // An unknown printer is no error in itself: the lists are then taken from default capabilities.
  const CPrinterCaps caps = printer ? printer->GetCaps() : CPrinterCaps();
  *mediaCount = caps.GetUsedPaperList(m_langId, media);
  *inkCount = caps.GetUsedInkList(inks);
  // Both lists are requested before either count is judged, so a result of -1 can still leave one
  // list filled.
  return *mediaCount < 0 || *inkCount < 0 ? -1 : 0;
}
