#include "PageCandidates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "JobSortKeys.h"

namespace {

int CompareNumbers(unsigned long long a, unsigned long long b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

bool CPageCandidates::Before::operator()(const Key& a, const Key& b) const {
  return order * (numeric ? CompareNumbers(a.number, b.number) : CJobSortKeys::CompareTexts(a.text, b.text)) < 0;
}

CPageCandidates::CPageCandidates(size_t limit, size_t capacity, JOBLOG_SORT_ORDER order, bool numeric)
    : m_limit(limit), m_capacity(capacity), m_numeric(numeric), m_order(order), m_groups(Before{order, numeric}) {
  // An order that puts nothing before anything keeps every job: nothing to gain.
  if (order == 0 || limit == 0) GiveUp();
}

void CPageCandidates::GiveUp() {
  m_usable = false;
  m_groups.clear();
  m_byPosition.clear();
  m_count = 0;
  m_bytes = 0;
}

size_t CPageCandidates::Bytes(const Held& held) {
  return sizeof held + held.value.capacity() + held.printerId.capacity() + held.line.capacity();
}

CPageCandidates::Key CPageCandidates::KeyOf(std::string_view value) const {
  Key key{0, {}};
  if (m_numeric)
    key.number = CJobSortKeys::NumberOf(value);
  else
    key.text.assign(value);
  return key;
}

void CPageCandidates::Hold(Held held) {
  Key key = KeyOf(held.value);
  m_bytes += Bytes(held);
  m_groups[std::move(key)].push_back(std::move(held));
  ++m_count;
  // The last group goes once `limit` jobs sort strictly before it.
  while (!m_groups.empty() && m_count - std::prev(m_groups.end())->second.size() >= m_limit) {
    const auto last = std::prev(m_groups.end());
    m_count -= last->second.size();
    for (const Held& h : last->second) m_bytes -= Bytes(h);
    m_groups.erase(last);
    m_dropped = true;
  }
  if (m_count > m_capacity || m_bytes > kMostBytes) GiveUp();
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
    std::vector<Held> held;
    for (auto& [key, group] : m_groups)
      for (Held& h : group) held.push_back(std::move(h));
    m_numeric = numeric;
    m_groups = std::map<Key, std::vector<Held>, Before>(Before{m_order, numeric});
    m_count = 0;
    m_bytes = 0;
    for (Held& h : held) Hold(std::move(h));
    if (!m_usable) return;
  }
  // Every job held sorts no later than the last group: with `limit` of them, all sort before this one.
  if (m_count >= m_limit && !m_groups.empty()) {
    const Key& last = std::prev(m_groups.end())->first;
    const int result = m_numeric ? CompareNumbers(last.number, CJobSortKeys::NumberOf(value))
                                 : CJobSortKeys::CompareTexts(last.text, value);
    if (m_order * result < 0) {
      m_dropped = true;
      return;
    }
  }
  Hold(Held{position, std::string(value), std::string(view.printerId, strnlen(view.printerId, sizeof view.printerId)),
            view.fieldSetId, view.data ? std::string(view.data) : std::string()});
}

bool CPageCandidates::ViewOf(uint32_t position, tagJOBLOGDB_VIEWDATA_t* view) {
  if (!m_usable || !view) return false;
  if (m_byPosition.empty()) {
    for (const auto& [key, group] : m_groups)
      for (const Held& held : group) m_byPosition.push_back(&held);
    std::sort(m_byPosition.begin(), m_byPosition.end(),
              [](const Held* a, const Held* b) { return a->position < b->position; });
  }
  auto it = std::lower_bound(m_byPosition.begin(), m_byPosition.end(), position,
                             [](const Held* held, uint32_t p) { return held->position < p; });
  if (it == m_byPosition.end() || (*it)->position != position) return false;
  std::memset(view, 0, sizeof *view);
  const std::string& id = (*it)->printerId;
  std::memcpy(view->printerId, id.data(), std::min(id.size(), sizeof view->printerId));
  view->fieldSetId = (*it)->fieldSetId;
  view->data = const_cast<char*>((*it)->line.c_str());
  return true;
}
