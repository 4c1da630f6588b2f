// The result of a tabulation as the text the tabulation window shows and as the two summary
// records (labels, values) that head its CSV export.
#pragma once

#include <cstdint>

#include "CString.h"
#include "zarvetCoreCostCsvIF.h"

namespace CCostTotalUtils {

// Overwrites the text and both records (their old element arrays are freed; seven elements each,
// allocated with calloc, freed by the holder with free). A missing ink or paper price masks the
// totals it makes meaningless, an overflow shows the overflow text; the mask wins. A text of 256
// bytes or more leaves its cell empty; without memory a record keeps no elements.
void MakeResultText(CString* text, tagJOBCOST_RECORD_t& labels, tagJOBCOST_RECORD_t& values, uint64_t totalCost,
                    uint64_t targetJobCount, uint64_t inkCost, uint64_t inkUsed, uint64_t paperCost, uint64_t paperUsed,
                    uint64_t otherCost, bool maskInkCost, bool maskPaperCost, bool costAllOverflow,
                    bool costInkOverflow, bool costPaperOverflow);

}  // namespace CCostTotalUtils
