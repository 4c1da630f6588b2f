// The jobs of a page build that can still land on the page, with their views' contents, gathered
// while the sort values are read: a job may be dropped once `limit` (the page's end) jobs have a
// value that sorts strictly before its own, for any correct sort by these values puts those first.
// The page's jobs are then taken from here instead of being read again. Jobs are held as offered
// and pruned once more than PruneAt(limit) are held (and before a look-up), so that what the
// values force out costs one comparison per job. Bounded: past `capacity` jobs (values that tie a
// lot) or kMostBytes of their texts, even pruned, or when the kind of comparison changes after a
// job was dropped, it gives up and holds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JobLogDBInterface.h"
#include "zarvetCoreIF.h"

class CPageCandidates {
 public:
  static constexpr size_t kMostBytes = size_t{48} << 20;
  static constexpr size_t PruneAt(size_t limit) { return limit + limit / 4 + 64; }

  CPageCandidates(size_t limit, size_t capacity, JOBLOG_SORT_ORDER order, bool numeric);

  // The next job's value (as CJobSortKeys keeps it) and view; `numeric` as it stands after its
  // callback.
  void Offer(uint32_t position, std::string_view value, bool numeric, const tagJOBLOGDB_VIEWDATA_t& view);
  bool Usable() const { return m_usable; }
  size_t Count() const { return m_held.size(); }
  // The view of a job still held, its line owned here; false when it is not held.
  bool ViewOf(uint32_t position, tagJOBLOGDB_VIEWDATA_t* view);

 private:
  struct Held {
    uint32_t position;
    unsigned long long number;  // the value as a number, while values compare as numbers
    std::string value;
    uint32_t printer;  // in m_printerIds
    uint32_t fieldSetId;
    std::string line;
  };
  void GiveUp();
  void Prune();
  // The comparison of the build: order × (a against b).
  int Compare(const Held& a, std::string_view value, unsigned long long number) const;
  uint32_t PrinterOf(const tagJOBLOGDB_VIEWDATA_t& view);
  static size_t Bytes(const Held& held);

  size_t m_limit, m_capacity;
  bool m_numeric;
  JOBLOG_SORT_ORDER m_order;
  bool m_usable = true;
  bool m_dropped = false;
  bool m_byPosition = false;  // m_held is pruned and in position order
  size_t m_bytes = 0;         // of the texts held, with a share for their bookkeeping
  std::vector<Held> m_held;
  // Once pruned, the value `limit` held jobs sort no later than: a job sorting after it goes.
  std::optional<Held> m_last;
  std::vector<std::string> m_printerIds;
};
