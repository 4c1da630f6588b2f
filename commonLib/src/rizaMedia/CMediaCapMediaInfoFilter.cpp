/*
 * Copies two attributes and three child texts of the selected elements into an array of records. A
 * value passes through a lambda that logs it when present and returns the copy the record will
 * own. The array and its length reach the caller only when every copy succeeded.
 */
#include "CMediaCapMediaInfoFilter.h"

#include <new>

#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

int CMediaCapMediaInfoFilter::get(capmediainfo** out, unsigned long* count) {
  if (!out || !count) return kParameterError;
  xmlelem_list entries;
  if (getNodeSet("zeph:media_info", &entries) != FILTER_FOUND) {
    COMLOG('d', 0, "%s = %s", "zeph:media_info", "not found");
    return kMissing;
  }
  const size_t n = entries.size();
  // Zeroed, so that the release below also works on records the loop has not filled.
  capmediainfo* array = new (std::nothrow) capmediainfo[n]();
  if (!array) return kFailure;
  auto take = [](unsigned i, const char* name, const char* value) {
    if (value) COMLOG('d', 0, "(%u)%s = %s", i, name, value);
    return MediaCopyText(value);
  };
  bool ok = true;
  for (size_t i = 0; i < n && ok; ++i) {
    const unsigned index = static_cast<unsigned>(i);
    capmediainfo& entry = array[i];
    entry.paperType = take(index, "papertype", AttributeText(entries[i], "papertype"));
    entry.customPaperType = take(index, "custom_papertype", AttributeText(entries[i], "custom_papertype"));
    entry.calibrationSupport =
        take(index, "zeph:calibration_support", ElementText(entries[i], "zeph:calibration_support"));
    entry.targetDatetime = take(index, "zeph:target_datetime", ElementText(entries[i], "zeph:target_datetime"));
    entry.inkRank = take(index, "zeph:ink_rank", ElementText(entries[i], "zeph:ink_rank"));
    // Tested after all five fields are assigned, so the release finds every copy made; one null
    // ends the loop.
    ok = entry.paperType && entry.customPaperType && entry.calibrationSupport && entry.targetDatetime &&
         entry.inkRank;
  }
  if (!ok) {
    ReleaseCapMediaInfo(array, static_cast<int>(n));
    return kFailure;
  }
  *out = array;
  *count = n;
  return kDone;
}
