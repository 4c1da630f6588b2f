// The records of a run chosen for the database, in storing order. A large backlog registers
// millions of them, so each is kept as the reshaped record it refers to and its time; only a record
// cut to fit holds a line of its own. The reshaped records must outlive this store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "CDetchJobLog.h"
#include "rizaJoblog.h"

class CRegisteredRecords {
 public:
  // Room for `more` records beyond those held, so that a run's records are not copied as it grows.
  bool Reserve(size_t more);
  // False when memory is short; the record is then not registered.
  bool Add(int64_t time, const tagJOBLOG_RECORD_t* record);
  // Cuts the last registered record's longest values so that it takes at most `limit` bytes;
  // false when it cannot fit (it stays as it was).
  bool FitLast(size_t limit);
  void RemoveLast();
  void Clear();

  size_t Count() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }
  // The registered record at `i` (< Count()), referring to the held line.
  CDetchJobLog At(size_t i) const;
  uint32_t NumberAt(size_t i) const;

 private:
  struct Entry {
    const tagJOBLOG_RECORD_t* record;
    int64_t time;
  };
  const CDetchJobLog* FittedAt(size_t i) const;

  std::vector<Entry> m_entries;
  // Records cut to fit, by their place, in rising order (records are cut as they are added).
  std::vector<std::pair<size_t, CDetchJobLog>> m_fitted;
};
