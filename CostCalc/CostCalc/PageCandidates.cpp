/*
 * Collects the jobs offered during a page build, throws out those that can no longer reach the
 * page and hands back the views of the rest. Offer turns away a job sorting after m_last and
 * appends the others; Prune finds that bound and compacts m_held. The first ViewOf after an offer
 * prunes once more and sorts by position for a binary search. GiveUp is final: m_usable never
 * turns true again, so a caller needs another way to get a view when ViewOf returns false.
 */
#include "PageCandidates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "JobSortKeys.h"

namespace {

// Compared rather than subtracted, since an unsigned difference would wrap: 3 - 5 is a huge
// positive number.
int CompareNumbers(unsigned long long a, unsigned long long b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

CPageCandidates::CPageCandidates(size_t limit, size_t capacity, JOBLOG_SORT_ORDER order, bool numeric)
    : m_limit(limit), m_capacity(capacity), m_numeric(numeric), m_order(order) {
  // An order that puts nothing before anything keeps every job: nothing to gain.
  if (order == 0 || limit == 0) GiveUp();
}

void CPageCandidates::GiveUp() {
  m_usable = false;
  m_held = {};
  m_last.reset();
  m_printerIds.clear();
  m_bytes = 0;
}

size_t CPageCandidates::Bytes(const Held& held) {
  return sizeof held + held.value.capacity() + held.line.capacity();
}

int CPageCandidates::Compare(const Held& a, std::string_view value, unsigned long long number) const {
  return m_order * (m_numeric ? CompareNumbers(a.number, number) : CJobSortKeys::CompareTexts(a.value, value));
}

uint32_t CPageCandidates::PrinterOf(const tagJOBLOGDB_VIEWDATA_t& view) {
  // The id may fill its field with no terminating zero, so the length is bounded by the field's
  // size.
  const std::string_view id(view.printerId, strnlen(view.printerId, sizeof view.printerId));
  // Jobs come a printer at a time: the last one is the likely match.
  for (size_t i = m_printerIds.size(); i-- > 0;)
    if (m_printerIds[i] == id) return static_cast<uint32_t>(i);
  m_printerIds.emplace_back(id);
  return static_cast<uint32_t>(m_printerIds.size() - 1);
}

void CPageCandidates::Prune() {
  m_byPosition = false;
  if (m_held.size() > m_limit) {
    // The limit-th job in sort order; every job sorting strictly after it has `limit` before it.
    std::vector<uint32_t> at(m_held.size());
    for (uint32_t i = 0; i < at.size(); ++i) at[i] = i;
    const auto before = [&](uint32_t a, uint32_t b) {
      return Compare(m_held[a], m_held[b].value, m_held[b].number) < 0;
    };
    // With limit 2 and ascending values 5, 3, 9, 5 the second in order is 5: 9 goes and three jobs
    // stay, as ties with the bound are kept. A limit of 0 gave up in the constructor, so limit - 1
    // cannot wrap.
    std::nth_element(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(m_limit - 1), at.end(), before);
    // A copy, because the compaction below moves entries over one another.
    Held last = m_held[at[m_limit - 1]];
    size_t kept = 0;
    for (size_t i = 0; i < m_held.size(); ++i) {
      if (Compare(m_held[i], last.value, last.number) > 0) {
        m_bytes -= Bytes(m_held[i]);
        m_dropped = true;
        continue;
      }
      if (kept != i) m_held[kept] = std::move(m_held[i]);
      ++kept;
    }
    m_held.resize(kept);
    m_last = std::move(last);
  }
  if (m_held.size() > m_capacity || m_bytes > kMostBytes) GiveUp();
}

void CPageCandidates::Offer(uint32_t position, std::string_view value, bool numeric,
                            const tagJOBLOGDB_VIEWDATA_t& view) {
  if (!m_usable) return;
  if (numeric != m_numeric) {
    // Jobs dropped under the other comparison might be needed under this one.
    if (m_dropped) {
      GiveUp();
      return;
    }
    m_numeric = numeric;
    // Nothing was dropped yet, so the held texts suffice to redo the numbers. The old bound was
    // picked under the other comparison and must go too.
    for (Held& h : m_held) h.number = numeric ? CJobSortKeys::NumberOf(h.value) : 0;
    m_last.reset();
  }
  const unsigned long long number = m_numeric ? CJobSortKeys::NumberOf(value) : 0;
  if (m_last && Compare(*m_last, value, number) < 0) {
    m_dropped = true;
    return;
  }
  m_held.push_back(Held{position, number, std::string(value), PrinterOf(view), view.fieldSetId,
                        view.data ? std::string(view.data) : std::string()});
  m_byPosition = false;
  m_bytes += Bytes(m_held.back());
  // For limit 100 PruneAt gives 100 + 25 + 64 = 189, so the 190th held job sets off a prune,
  // unless capacity or bytes did so earlier.
  if (m_held.size() > PruneAt(m_limit) || m_held.size() > m_capacity || m_bytes > kMostBytes) Prune();
}

bool CPageCandidates::ViewOf(uint32_t position, tagJOBLOGDB_VIEWDATA_t* view) {
  if (!m_usable || !view) return false;
  if (!m_byPosition) {
    Prune();
    if (!m_usable) return false;
    std::sort(m_held.begin(), m_held.end(), [](const Held& a, const Held& b) { return a.position < b.position; });
    m_byPosition = true;
  }
  auto it = std::lower_bound(m_held.begin(), m_held.end(), position,
                             [](const Held& held, uint32_t p) { return held.position < p; });
  if (it == m_held.end() || it->position != position) return false;
  std::memset(view, 0, sizeof *view);
  const std::string& id = m_printerIds[it->printer];
  std::memcpy(view->printerId, id.data(), std::min(id.size(), sizeof view->printerId));
  view->fieldSetId = it->fieldSetId;
  // Points into m_held, so the text is good only until a later offer or prune changes the held
  // jobs.
  view->data = const_cast<char*>(it->line.c_str());
  return true;
}
