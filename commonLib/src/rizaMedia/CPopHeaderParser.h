// Reader and writer of POP header files: a printer's paper-type list with its media database's
// version, product id, largest medium number and time stamp, in the protocol's common namespace.
#pragma once

#include <cstdint>

#include "CMediaFileParser.h"
#include "rizaMedia.h"

class CPopHeaderParser : public CMediaFileParser {
 public:
  using CMediaFileParser::CMediaFileParser;
  ~CPopHeaderParser() override = default;

  // Fills a zeroed record: 0, 10 (something missing) or 11 (something empty); 1, 6 or 7 otherwise,
  // with what was read so far left in the record for the caller to free.
  uint32_t GetDataFromFile(const char* path, popHeader* record) const;
  // Rewrites the values of an existing file in place: 0, 1 or 8; the file changes only on 0.
  uint32_t WriteDataToFile(const char* path, const popHeader* record) const;
  // Appends one zeph:papertype_info to the list element: 0 or the parser's code.
  uint32_t AppendPaperType(void* list, const paperData* entry) const;

 private:
  uint32_t ReadPaperTypes(void* document, popHeader* record, bool* missing, bool* empty) const;
  uint32_t WriteValue(void* document, void* paramSet, const char* name, const char* text, const char* message) const;
};
