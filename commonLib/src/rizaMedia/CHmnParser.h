// Reader and writer of media-name (HMN) files: a paper type's display name in up to 22
// languages, each with an optional short form. The files carry no namespaces.
#pragma once

#include <cstdint>

#include "CMediaFileParser.h"
#include "rizaMedia.h"

class CHmnParser : public CMediaFileParser {
 public:
  using CMediaFileParser::CMediaFileParser;
  ~CHmnParser() override = default;

  // Fills a zeroed record, short names over names: 0, or 4 when there is no short name; 2 for a
  // null argument; 1 or the parser's code on failure.
  unsigned int GetDataFromFile(const char* path, hmnData* record) const;
  // Fills a zeroed record with the first 32 items in file order, each with its short name when
  // there is one: 0, 2, 4 (no item) or a failure code.
  unsigned int GetDataFromFile2(const char* path, hmnData2* record) const;
  // Takes the names of the items (attribute language, text): 0; 1 for a code not in the table;
  // the parser's code for an unreadable name; 2 for a null array.
  unsigned int SetMediaNames(void** items, unsigned long count, hmnData* record) const;
  // Stores a copy of the name in the language's slot, replacing the one there.
  bool SetMediaName(const char* name, const char* code, hmnData* record) const;
  // Writes the record's names of the languages in *languages into the file's items; *languages
  // becomes the set written once the file is saved (0 otherwise).
  unsigned int WriteDataToFile(const char* path, const hmnData* record, unsigned int* languages) const;
  // Appends a medianame_item with the name and its language attribute to the parent.
  unsigned int AppendMediaNameItem(void* parent, const char* name, const char* code) const;

 private:
  unsigned int WriteItems(void* root, const hmnData* record, uint32_t requested, uint32_t* written) const;
  unsigned int ReadEntries(void** items, unsigned long itemCount, void** shorts, unsigned long shortCount,
                           hmnData2* record) const;
};
