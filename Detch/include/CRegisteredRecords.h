// The records of a run chosen for the database, in storing order. A large backlog registers
// millions of them, nearly all lying one after the other in their record set: they are kept as
// stretches of consecutive reshaped records and their times, a few bytes per stretch whatever its
// length; only a record cut to fit holds a line of its own. The reshaped records and the times
// given by address must outlive this store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "CDetchJobLog.h"
#include "rizaJoblog.h"

class CRegisteredRecords {
 public:
  // Room for the stretches of `more` records beyond those held (a few: records take no room of
  // their own); false when memory is short.
  bool Reserve(size_t more);
  // False when memory is short; the record is then not registered. The first form keeps a copy
  // of the time; the second refers to it, so that records whose times lie one after the other
  // (as their record set holds them) extend one stretch.
  bool Add(int64_t time, const tagJOBLOG_RECORD_t* record);
  bool Add(const int64_t* time, const tagJOBLOG_RECORD_t* record);
  // Cuts the last registered record's longest values so that it takes at most `limit` bytes;
  // false when it cannot fit (it stays as it was).
  bool FitLast(size_t limit);
  void RemoveLast();
  void Clear();

  size_t Count() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  // How many stretches the records are kept in.
  size_t Stretches() const { return m_stretches.size(); }
  // The registered record at `i` (< Count()), referring to the held line.
  CDetchJobLog At(size_t i) const;
  uint32_t NumberAt(size_t i) const;

 private:
  // Records first[0..], with times times[0..], registered from place `start` up to the next
  // stretch's start (or the count).
  struct Stretch {
    const tagJOBLOG_RECORD_t* first;
    const int64_t* times;
    size_t start;
  };
  const Stretch& StretchOf(size_t i) const;
  CDetchJobLog Whole(size_t i) const;  // as registered, before any cut
  const CDetchJobLog* FittedAt(size_t i) const;

  std::vector<Stretch> m_stretches;
  size_t m_count = 0;
  std::deque<int64_t> m_ownTimes;  // times given by value; a deque keeps their addresses
  // Records cut to fit, by their place, in rising order (records are cut as they are added).
  std::vector<std::pair<size_t, CDetchJobLog>> m_fitted;
};
