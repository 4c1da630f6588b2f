/*
 * Turns the selected elements into an array of records, in list order. A text goes through a
 * lambda that logs it and replaces an absent one by an empty string, then into a copy the record
 * owns. The type attribute decides which of the media fields are read. The first failure ends the
 * loop, and the whole array is released.
 */
#include "CMediaCalibrationInfoFilter.h"

#include <strings.h>

#include <new>

#include "MediaResultCodes.h"
#include "admbase.h"
#include "comlog.h"

using namespace media;

int CMediaCalibrationInfoFilter::get(calibrationInfo** out, unsigned long* count) {
  if (!out || !count) return kFailure;
  xmlelem_list entries;
  if (getNodeSet("zeph:calibration_info", &entries) != FILTER_FOUND) return kMissing;
  const size_t n = entries.size();
  // Value-initialised, so records the loop never reached hold null pointers when the array is
  // released.
  calibrationInfo* array = new (std::nothrow) calibrationInfo[n]();
  if (!array) return kNoMemory;
  auto read = [](unsigned i, const char* name, const char* value) {
    if (value)
      COMLOG('d', 0, "(%u)%s = %s", i, name, value);
    else
      COMLOG('e', kMissing, "(%u)%s = %s", i, name, "not found");
    return value ? value : "";
  };
  int result = kDone;
  for (size_t i = 0; i < n && result == kDone; ++i) {
    const unsigned index = static_cast<unsigned>(i);
    calibrationInfo& entry = array[i];
    const char* latest = read(index, "zeph:latest_datetime", ElementText(entries[i], "zeph:latest_datetime"));
    const char* level = read(index, "zeph:level", ElementText(entries[i], "zeph:level"));
    const char* type = read(index, "type", AttributeText(entries[i], "type"));
    const char *executed = "", *applied = "", *custom = "";
    // A missing type reads as empty text and so takes this branch, as kind 1.
    if (strcasecmp(type, "common") != 0) {
      entry.kind = 1;
      applied = read(index, "zeph:applied_media", ElementText(entries[i], "zeph:applied_media"));
      custom = read(index, "custom_papertype", AttributeText(entries[i], "custom_papertype"));
    } else {
      entry.kind = 0;
      executed = read(index, "zeph:executed_media", ElementText(entries[i], "zeph:executed_media"));
    }
    entry.latestDatetime = MediaCopyText(latest);
    entry.executedMedia = MediaCopyText(executed);
    entry.appliedMedia = MediaCopyText(applied);
    entry.customPaperType = MediaCopyText(custom);
    // The level is parsed only once all four copies exist. An empty or absent level keeps the zero
    // from the allocation, "3" gives 3, and a text that does not parse ends with 8.
    if (!entry.latestDatetime || !entry.executedMedia || !entry.appliedMedia || !entry.customPaperType)
      result = kNoMemory;
    else if (*level && !admbase::string10_to_uint32(level, &entry.level))
      result = kUnreadable;
  }
  if (result != kDone) {
    ReleaseCalibrationInfo(array, static_cast<int>(n));
    return result;
  }
  *out = array;
  *count = n;
  return kDone;
}
