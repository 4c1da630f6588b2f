// A reshaped record is one line of the printer's values joined by ","; a value in double quotes
// may hold commas and doubled quotes. The database keeps records of a bounded size, and one job
// with an over-long name must not keep every later record of its printer out.
#pragma once

#include <cstddef>
#include <string>

// Cuts the longest values of the line, all to one common length (shorter values stay whole), so
// that the line takes at most `limit` bytes. A cut value keeps its enclosing quotes, ends on a
// UTF-8 character boundary and never splits a doubled quote. False, with the line unchanged,
// when even empty values would not fit.
bool FitRecordLine(std::string* line, size_t limit);
