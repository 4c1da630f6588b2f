// CCostCalcPrinter: the capabilities of the registered printers.
#include <cstdlib>
#include <cstring>

#include "CostCalcPrinter.h"

// A null argument returns -1 before anything is written. Once the arguments are accepted, caps is
// zeroed first, so an unregistered printer leaves null arrays. The three arrays belong to the
// caller and go back through ReleasePrinterCaps, also after a -1 caused by one failed list,
// because the other lists may be filled.
int CCostCalcPrinter::GetPrinterCaps(const char* id, tagPRINTER_CAPS_t* caps, int* inkCount, int* mediaTypeCount,
                                     int* mediaSizeCount) {
  if (!id || !caps || !inkCount || !mediaTypeCount || !mediaSizeCount) return -1;
  *caps = {};
  const CPrinterData* printer = Find(id);
  if (!printer) return -1;
  const CPrinterCaps copy = printer->GetCaps();
  *inkCount = copy.GetCapsInkList(&caps->inks);
  *mediaTypeCount = copy.GetCapsPaperList(m_langId, &caps->mediaTypes, false);
  *mediaSizeCount = copy.GetCapsPaperList(m_langId, &caps->mediaSizes, true);
  // Runs even when a list failed: a negative type count stores an empty name map for this printer,
  // so names from an earlier read do not linger.
  UpdateCapsMediaTypePaperNameInfo(id, caps, *mediaTypeCount);
  // Counts of 4, -1 and 7 give -1, and all three counts have been written by then.
  return *inkCount < 0 || *mediaTypeCount < 0 || *mediaSizeCount < 0 ? -1 : 0;
}

void CCostCalcPrinter::ReleasePrinterCaps(tagPRINTER_CAPS_t* caps) {
  if (!caps) return;
  std::free(caps->inks);
  std::free(caps->mediaSizes);
  std::free(caps->mediaTypes);
  *caps = {};
}

// Replaces the whole name map of one printer and leaves those of other printers alone. A null or
// empty id changes nothing.
void CCostCalcPrinter::UpdateCapsMediaTypePaperNameInfo(const char* id, const tagPRINTER_CAPS_t* caps,
                                                        int mediaTypeCount) {
  if (!id || !*id) return;
  m_mediaTypePaperNames.erase(id);
  std::map<std::string, std::string> names;
  for (int i = 0; caps && caps->mediaTypes && i < mediaTypeCount; ++i) {
    const tagPRINTER_PAPER_t& type = caps->mediaTypes[i];
    // Types without an id are skipped, and emplace keeps the first name when an id occurs twice.
    if (type.mediaTypeId[0]) names.emplace(type.mediaTypeId, type.paperName);
  }
  m_mediaTypePaperNames[id] = std::move(names);
}

bool CCostCalcPrinter::GetCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) const {
  if (!list) return false;
  return CCapsPaperNameUtility::ConvertToCapsMediaTypePaperNameList(m_mediaTypePaperNames, list);
}

void CCostCalcPrinter::ReleaseCapsMediaTypePaperNameList(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(list);
}

int CCostCalcPrinter::GetCapsPaperTypeLangNameList(const char* id, const char* mediaTypeId,
                                                   tagMEDIA_NAMES_t* names) const {
  const CPrinterData* printer = Find(id);
  if (!printer || !mediaTypeId || !names) return -1;
  return printer->Caps().GetCapsPaperTypeLangNameList(mediaTypeId, names);
}

int CCostCalcPrinter::GetPrinterDefaultFieldDisclosure(const char* id, unsigned* value) const {
  const CPrinterData* printer = id && *id ? Find(id) : nullptr;
  if (!printer || !value) return -1;
  *value = printer->GetDefaultFieldDisclosure();
  return 0;
}

// An unregistered printer or one without names gives true with an empty list; false means a null
// argument or no memory.
bool CCostCalcPrinter::GetSizeNameList(const char* id, bool roll, tagCCVector_t* list) const {
  if (!id || !list) return false;
  *list = {};
  const CPrinterData* printer = Find(id);
  if (!printer) return true;
  const std::vector<std::string>& names =
      roll ? printer->GetRollPaperSizeNameList() : printer->GetNormPaperSizeNameList();
  if (names.empty()) return true;
  // One zeroed block holds all names, so a single free releases it: three names take 768 bytes and
  // the third starts at byte 512.
  auto* slots = static_cast<char(*)[256]>(std::calloc(names.size(), 256));
  if (!slots) return false;
  for (size_t i = 0; i < names.size(); ++i) strcpy_s(slots[i], 256, names[i].c_str());
  list->items = slots;
  list->count = names.size();
  return true;
}

bool CCostCalcPrinter::GetRollPaperSizeNameList(const char* id, tagCCVector_t* list) const {
  return GetSizeNameList(id, true, list);
}

bool CCostCalcPrinter::GetNormPaperSizeNameList(const char* id, tagCCVector_t* list) const {
  return GetSizeNameList(id, false, list);
}

// Resetting the list after the free makes a second release of it harmless.
void CCostCalcPrinter::ReleaseSizeNameList(tagCCVector_t* list) {
  if (!list) return;
  std::free(list->items);
  *list = {};
}

void CCostCalcPrinter::SetCapsInkName(const char* id, const char* color, const char* name) {
  CPrinterData* printer = Find(id);
  if (printer && color && name) printer->SetInkCapsName(color, name);
}
