// Turns a decrypted job-log record (one comma-separated line in the printer's column order) into
// the line the suite stores, and the printer's field set into the one stored with it.
#pragma once

#include <cstdint>
#include <vector>

#include "rizaJoblog.h"

namespace joblog {

// Positions of the fields sorted by order, stable among equal orders: sorted entry k is fields[result[k]].
std::vector<uint64_t> SortedFieldOrder(const tagJoblogField_t* fields, uint64_t count);

// Splits the text in place at the commas outside double quotes; the starts of at most `expected`
// fields go to `starts`. Returns the number of fields found.
uint64_t SplitFields(char* text, uint64_t expected, std::vector<char*>* starts);

// Seconds since the epoch of a 14-digit local time stamp (optionally after one double quote),
// read as if it were UTC; -1 when the text is none or names no time a clock shows (month 13).
int64_t ParseTimestamp(const char* text);

// Reshapes one record: `columns` gives the output column order (positions into `fields`).
// 0 on success, 8 when the record is discarded, 1 or 7 on failure; `out` is zero on any failure.
int ReshapeRecord(tagJOBLOG_RECORD_t* out, const tagJOBLOG_RECORD_t* in, const tagJoblogField_t* fields,
                  uint64_t fieldCount, const std::vector<uint64_t>& columns, int32_t utcOffset, int64_t* time);

// Removes the meta fields (later entries move up) and writes the count left.
void RemoveMetaFields(tagJoblogField_t* fields, uint64_t count, uint64_t* left);
// Entry i gets order i.
void RenumberFields(tagJoblogField_t* fields, uint64_t count);

}  // namespace joblog
