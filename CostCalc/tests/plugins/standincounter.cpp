// Stands in for the counter plug-in: 3 inks and 2 media, or the failure the test sets; it counts
// the records released.
#include <cstdlib>
#include <cstring>

#include "PluginExport.h"
#include "rizaCounter.h"

namespace {
// Answers the status query with a heap-built record and takes it back, while the test steers and
// watches it through StandInCounter. The result set there decides whether the next query fails or
// delivers, and the balance of delivered and released records shows a leak as a number above 0.
unsigned g_result = 0;
unsigned g_flags = 0;
int g_outstanding = 0;
}  // namespace

// Sets the result on every call, even one meant only for reading; either output may be null.
ZARVET_EXPORT void StandInCounter(unsigned result, unsigned* flags, int* outstanding) {
  g_result = result;
  if (flags) *flags = g_flags;
  if (outstanding) *outstanding = g_outstanding;
}

ZARVET_EXPORT unsigned PCGetStatusInfo(const _tagRizaConfig*, _tagPCStatusInfo** out, unsigned* flags) {
  // Kept before the failure check, so the flags of a failed query can be read too.
  g_flags = *flags;
  if (g_result != 0) return g_result;
  auto* info = static_cast<_tagPCStatusInfo*>(std::calloc(1, sizeof(_tagPCStatusInfo)));
  const char* colors[] = {"C", "M", "Y"};
  info->inks = static_cast<tagPCInkAccumulatedInfo*>(std::calloc(3, sizeof(tagPCInkAccumulatedInfo)));
  for (uint32_t i = 0; i < 3; ++i) {
    info->inks[i].color = strdup(colors[i]);
    // Gives 10, 20 and 30.
    info->inks[i].amount = 10 * (i + 1);
  }
  info->inkCount = 3;
  const uint32_t areas[] = {12, 50000000};
  info->media = static_cast<tagPCMediumAccumulatedInfo*>(std::calloc(2, sizeof(tagPCMediumAccumulatedInfo)));
  for (uint32_t i = 0; i < 2; ++i) {
    info->media[i].number = 7 + i;
    info->media[i].paperType = strdup("plain");
    info->media[i].customPaperType = strdup(i == 0 ? "Glossy" : "Matte");
    info->media[i].area = areas[i];
  }
  info->mediumCount = 2;
  info->totalSheetsA4 = 321;
  *out = info;
  ++g_outstanding;
  return 0;
}

ZARVET_EXPORT unsigned PCReleaseStatusInfo(_tagPCStatusInfo* info) {
  // Null is accepted and not counted, so the balance stays right.
  if (!info) return 0;
  for (uint32_t i = 0; i < info->inkCount; ++i) std::free(info->inks[i].color);
  for (uint32_t i = 0; i < info->mediumCount; ++i) {
    std::free(info->media[i].paperType);
    std::free(info->media[i].customPaperType);
  }
  std::free(info->inks);
  std::free(info->media);
  std::free(info);
  --g_outstanding;
  return 0;
}
