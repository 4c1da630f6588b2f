// Reads and writes HMI files (root "medium": a medium's print settings as nested keyword lists).
#pragma once

#include <cstdint>
#include <string>

#include "CMediaFileParser.h"
#include "rizaMedia.h"

// Three groups of calls share one XML binding: the basic reader, the writer and the extended
// reader. The class adds no data of its own. The parse steps are public because the level types in
// the source files, which are not members, call back into them.
class CHmiParser : public CMediaFileParser {
 public:
  explicit CHmiParser(CXmlpxdWrapper* xml) : CMediaFileParser(xml) {}

  // The basic record (zeroed by the caller): 0, 4 when the reading stopped at an absent element
  // (what was read stays), another code on failure.
  unsigned int GetDataFromFile(const char* path, hmiData* record) const;
  static bool ConvertMediumCategory(const char* text, unsigned char* category);
  // A failed step leaves its slot as it was, so an array of zeroed slots can be released whatever
  // the outcome.
  unsigned int ParsePrintColorMode(const void* element, printColorMode* slot) const;
  unsigned int ParseBorderlessPrint(const void* element, borderlessPrint* slot) const;
  unsigned int ParsePrintPurpose(const void* element, printPurpose* slot) const;
  unsigned int ParsePrintQuality(const void* element, printQuality* slot) const;
  // *quality changes only when the result is 0. Each flag argument should name one keyword or be
  // 0xFFFF, since a joined list matches no entry.
  unsigned int GetDefaultPrintQuality(const char* path, uint32_t colorModes, uint32_t borderless, uint32_t purposes,
                                      uint32_t* quality) const;
  // On success the caller owns *target and frees it with XdDeleteNode.
  unsigned int GetTargetElement(const void* element, const char* listName, const char* wanted, const char* entryName,
                                void** target) const;

  // The writer: changes the document in memory and saves it once.
  unsigned int WriteDataToFile(const char* path, const hmiData* record) const;
  bool ConnectStrings(const char* const* texts, uint32_t count, std::string& out) const;
  unsigned int WritePrintColorMode(void* parent, const printColorMode* entries, unsigned long count) const;
  unsigned int WriteBorderlessPrint(void* parent, const borderlessPrint* entries, unsigned long count) const;
  unsigned int WritePrintPurpose(void* parent, const printPurpose* entries, unsigned long count) const;
  unsigned int WritePrintQuality(void* parent, const printQuality* entries, unsigned long count) const;

  // The extended record.
  unsigned int GetDataFromFileEx(const char* path, _tagHMI_DATA_EX* record) const;
  // With allowUnconstrained the word "unconstrained" gives an empty list; without it the word is
  // an ordinary item.
  unsigned int ParseStringList(const void* element, _tagPM_STRING_LIST* list, bool allowUnconstrained) const;
  unsigned int ParsePrintColorModeEx(const void* element, _tagPRINT_COLOR_MODE_EX* out) const;
  unsigned int ParseBorderlessPrintEx(const void* element, _tagBORDERLESS_PRINT_EX* out) const;
  unsigned int ParsePrintPurposeEx(const void* element, _tagPRINT_PURPOSE_EX* out) const;
  // The two names must belong together, as the number of entries is checked against the keywords
  // of the list.
  unsigned int ParsePrintQualityList(const void* purpose, const char* entryName, const char* availableName,
                                     _tagPM_PRINTQUALITY_LIST* out) const;
  unsigned int ParsePrintQualityEx(const void* element, _tagPRINT_QUALITY_EX* out) const;

 private:
  // Defined beside its level types in CHmiParser.cpp, so only code there can instantiate it.
  template <typename Level>
  unsigned int ParseLevel(const void* element, typename Level::Slot* slot) const;
  template <typename Level>
  unsigned int WriteLevel(void* parent, const typename Level::Entry* entries, unsigned long count) const;
  template <typename Level>
  unsigned int ParseLevelEx(const void* element, typename Level::Record* out) const;
};
