// The jobs of a page build that can still land on the page, with their views' contents, gathered
// while the sort values are read: a job is dropped once `limit` (the page's end) jobs have a value
// that sorts strictly before its own, for any correct sort by these values puts those first. The
// page's jobs are then taken from here instead of being read again. Bounded: past `capacity` jobs
// (values that tie a lot) or kMostBytes of their texts, or when the kind of comparison changes
// after a job was dropped, it gives up and holds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "JobLogDBInterface.h"
#include "zarvetCoreIF.h"

class CPageCandidates {
 public:
  static constexpr size_t kMostBytes = size_t{48} << 20;

  CPageCandidates(size_t limit, size_t capacity, JOBLOG_SORT_ORDER order, bool numeric);

  // The next job's value (as CJobSortKeys keeps it) and view; `numeric` as it stands after its
  // callback.
  void Offer(uint32_t position, std::string_view value, bool numeric, const tagJOBLOGDB_VIEWDATA_t& view);
  bool Usable() const { return m_usable; }
  size_t Count() const { return m_count; }
  // The view of a job still held, its line owned here; false when it is not held.
  bool ViewOf(uint32_t position, tagJOBLOGDB_VIEWDATA_t* view);

 private:
  struct Held {
    uint32_t position;
    std::string value;
    std::string printerId;
    uint32_t fieldSetId;
    std::string line;
  };
  struct Key {
    unsigned long long number;
    std::string text;
  };
  struct Before {
    JOBLOG_SORT_ORDER order;
    bool numeric;
    bool operator()(const Key& a, const Key& b) const;
  };
  void GiveUp();
  void Hold(Held held);
  static size_t Bytes(const Held& held);
  Key KeyOf(std::string_view value) const;

  size_t m_limit, m_capacity;
  bool m_numeric;
  JOBLOG_SORT_ORDER m_order;
  bool m_usable = true;
  bool m_dropped = false;
  size_t m_count = 0;
  size_t m_bytes = 0;                                 // of the texts held, with a share for their bookkeeping
  std::map<Key, std::vector<Held>, Before> m_groups;  // by value, ties together
  std::vector<const Held*> m_byPosition;              // made on the first ViewOf
};
