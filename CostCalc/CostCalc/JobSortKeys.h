// The sort values of one page build, each kept once in a compact form (the text, or its number
// when every value counts as a number), and the order of the jobs they give. The order is the
// page sort's: a shell sort with gaps shrinking by 2.25 that compares the values as
// CJobCostMaker::Compare does, jobs with equal values left where it leaves them; only the job
// positions move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarvetCoreIF.h"

class CJobSortKeys {
 public:
  explicit CJobSortKeys(size_t count);

  // Values count up to their first 255 bytes, as in the page build's value buffers.
  static constexpr size_t kValueLength = 255;

  // The next job's value, zero-terminated.
  void Add(const char* value);
  size_t Count() const { return m_offsets.size() - 1; }
  // The job positions 0..Count()-1 in page order; `numeric` compares the values as unsigned
  // decimal numbers, else as texts byte by byte.
  std::vector<uint32_t> Order(JOBLOG_SORT_ORDER order, bool numeric) const;
  // The first `end` of those positions (all of them past Count()), as Order gives them; what it
  // holds meanwhile is the page's jobs and those tying its last, not an entry for every job.
  std::vector<uint32_t> Order(JOBLOG_SORT_ORDER order, bool numeric, size_t end) const;

  // How the sort compares two values: as texts byte by byte (unsigned, a prefix first), or as
  // the numbers strtoull reads from them.
  static int CompareTexts(std::string_view a, std::string_view b);
  static unsigned long long NumberOf(std::string_view value);

 private:
  static constexpr size_t kSampled = 4096;
  size_t m_expected;
  std::string m_text;              // every value back to back
  std::vector<uint32_t> m_offsets;  // value i is m_text[m_offsets[i], m_offsets[i + 1])
};
