#include "JobSortKeys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "CoreNumberText.h"

namespace {

// One job in the sort: what its comparisons read first, and its position. The shell sort moves
// these small entries; which entries it moves depends only on the comparisons, so the order is the
// one sorting the positions through the values gives.
struct Entry {
  uint64_t lead;
  uint32_t position;
};

template <typename Compare>
void ShellSort(std::vector<Entry>* entries, JOBLOG_SORT_ORDER order, Compare compare) {
  auto& e = *entries;
  const size_t n = e.size();
  size_t h = 0;
  while (h < n) h = static_cast<size_t>(static_cast<double>(h) * 2.25 + 1);
  while (h > 1) {
    h = static_cast<size_t>(static_cast<double>(h) / 2.25);
    if (h >= n) continue;
    for (size_t i = h; i < n; ++i) {
      const Entry taken = e[i];
      size_t j = i;
      while (j >= h && order * compare(e[j - h], taken) > 0) {
        e[j] = e[j - h];
        j -= h;
      }
      e[j] = taken;
    }
  }
}

// Each gapped pass of the shell sort is an insertion sort of every chain of entries a gap apart,
// moving an entry only past ones that sort strictly after it: a stable sort of each chain. So the
// entries sorting after a page's last one (the "rest") only ever make room: in each chain the
// others take its first places, in their stable order, wherever the rest goes. Tracing only those
// few through the passes gives their places, and the page, as the sort over every entry does.
//
// `first`: the entries sorting no later than the page's last, in position order; `count`: all
// entries. Returns them in sort order.
template <typename Before>
std::vector<Entry> TraceThroughThePasses(std::vector<Entry> first, size_t count, Before before) {
  struct Placed {
    uint32_t place;
    Entry entry;
  };
  std::vector<Placed> placed(first.size());
  for (size_t i = 0; i < first.size(); ++i) placed[i] = Placed{first[i].position, first[i]};
  size_t h = 0;
  while (h < count) h = static_cast<size_t>(static_cast<double>(h) * 2.25 + 1);
  while (h > 1) {
    h = static_cast<size_t>(static_cast<double>(h) / 2.25);
    if (h >= count) continue;
    // By chain, and along it.
    std::sort(placed.begin(), placed.end(), [h](const Placed& a, const Placed& b) {
      const size_t ca = a.place % h, cb = b.place % h;
      return ca != cb ? ca < cb : a.place < b.place;
    });
    for (size_t at = 0; at < placed.size();) {
      const size_t chain = placed[at].place % h;
      size_t end = at + 1;
      while (end < placed.size() && placed[end].place % h == chain) ++end;
      const auto from = placed.begin() + static_cast<std::ptrdiff_t>(at);
      const auto to = placed.begin() + static_cast<std::ptrdiff_t>(end);
      std::stable_sort(from, to, [&](const Placed& a, const Placed& b) { return before(a.entry, b.entry); });
      for (size_t k = at; k < end; ++k) placed[k].place = static_cast<uint32_t>(chain + (k - at) * h);
      at = end;
    }
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });
  std::vector<Entry> sorted(placed.size());
  for (size_t i = 0; i < placed.size(); ++i) sorted[i] = placed[i].entry;
  return sorted;
}

// The entries of positions 0..count-1 up to the page's `end` in the shell sort's order, holding
// only the page's entries while the values are walked, and all of them only when nearly every
// one ties the page's last.
template <typename MakeEntry, typename Compare>
std::vector<Entry> FirstInSortOrder(size_t count, JOBLOG_SORT_ORDER order, size_t end, MakeEntry make,
                                    Compare compare) {
  end = std::min(end, count);
  std::vector<Entry> first;
  if (end == 0) return first;
  if (order == 0) {
    // Nothing sorts before anything: the shell sort moves nothing.
    for (uint32_t i = 0; i < end; ++i) first.push_back(make(i));
    return first;
  }
  const auto before = [&](const Entry& a, const Entry& b) { return order * compare(a, b) < 0; };
  // The page's last entry in sort order: the front of a heap of the `end` first seen so far.
  std::vector<Entry> top;
  top.reserve(end);
  for (uint32_t i = 0; i < count; ++i) {
    const Entry entry = make(i);
    if (top.size() < end) {
      top.push_back(entry);
      std::push_heap(top.begin(), top.end(), before);
    } else if (before(entry, top.front())) {
      std::pop_heap(top.begin(), top.end(), before);
      top.back() = entry;
      std::push_heap(top.begin(), top.end(), before);
    }
  }
  const Entry last = top.front();
  if (end == count) {
    first = std::move(top);
    std::sort(first.begin(), first.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
  } else {
    // Every entry the last one does not sort before: the page's and those tying its last.
    top = {};
    for (uint32_t i = 0; i < count; ++i) {
      const Entry entry = make(i);
      if (!before(last, entry)) first.push_back(entry);
    }
  }
  std::vector<Entry> sorted = first;
  std::sort(sorted.begin(), sorted.end(), before);
  bool ties = false;
  for (size_t i = 1; !ties && i < sorted.size(); ++i) ties = compare(sorted[i - 1], sorted[i]) == 0;
  // No two alike: there is one sorted order, whichever sort gives it.
  if (ties) {
    sorted = {};
    if (first.size() * 16 < count) {
      sorted = TraceThroughThePasses(std::move(first), count, before);
    } else {
      // Too many to trace one by one: the shell sort itself, with the rest held as entries that
      // sort after all of these and tie each other.
      constexpr uint32_t kRest = UINT32_MAX;
      std::vector<Entry> all(count, Entry{0, kRest});
      for (const Entry& entry : first) all[entry.position] = entry;
      first = {};
      ShellSort(&all, order, [&](const Entry& a, const Entry& b) {
        if (a.position == kRest || b.position == kRest)
          return a.position == b.position ? 0 : (a.position == kRest ? order : -order);
        return compare(a, b);
      });
      all.resize(end);
      return all;
    }
  }
  sorted.resize(end);
  return sorted;
}

int CompareNumbers(uint64_t a, uint64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// The first 8 bytes, big-endian, zero-padded: ordered as the texts' first 8 bytes are, a shorter
// text first (values hold no zero byte).
uint64_t Lead(std::string_view text) {
  uint64_t lead = 0;
  for (size_t i = 0; i < 8; ++i) lead = lead << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return lead;
}

}  // namespace

int CJobSortKeys::CompareTexts(std::string_view a, std::string_view b) {
  const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (common != 0) return common > 0 ? 1 : -1;
  return a.size() > b.size() ? 1 : (a.size() < b.size() ? -1 : 0);
}

unsigned long long CJobSortKeys::NumberOf(std::string_view value) {
  const size_t length = std::min(value.size(), kValueLength);
  uint64_t number = 0;
  if (corenumber::ParsePlainDigits(value.substr(0, length), &number)) return number;
  // As strtoull reads the whole value buffer.
  char text[kValueLength + 1];
  std::memcpy(text, value.data(), length);
  text[length] = '\0';
  return std::strtoull(text, nullptr, 10);
}

CJobSortKeys::CJobSortKeys(size_t count) : m_expected(count) {
  m_offsets.reserve(count + 1);
  m_offsets.push_back(0);
}

void CJobSortKeys::Add(const char* value) {
  if (value) m_text.append(value, strnlen(value, kValueLength));
  m_offsets.push_back(static_cast<uint32_t>(m_text.size()));
  // Sized once by the first values, with a quarter to spare, rather than doubled: a doubling holds
  // the old text and one twice its size at once.
  if (m_offsets.size() == kSampled + 1 && m_expected > kSampled)
    m_text.reserve(m_text.size() / kSampled * m_expected / 4 * 5 + kValueLength);
}

std::vector<uint32_t> CJobSortKeys::Order(JOBLOG_SORT_ORDER order, bool numeric) const {
  return Order(order, numeric, Count());
}

std::vector<uint32_t> CJobSortKeys::Order(JOBLOG_SORT_ORDER order, bool numeric, size_t end) const {
  auto text = [this](uint32_t i) {
    return std::string_view(m_text.data() + m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
  };
  const auto make = [&](uint32_t i) { return Entry{numeric ? NumberOf(text(i)) : Lead(text(i)), i}; };
  std::vector<Entry> entries;
  if (numeric) {
    entries = FirstInSortOrder(Count(), order, end, make,
                               [](const Entry& a, const Entry& b) { return CompareNumbers(a.lead, b.lead); });
  } else {
    // What strncmp gives for these values.
    entries = FirstInSortOrder(Count(), order, end, make, [&](const Entry& a, const Entry& b) {
      return a.lead != b.lead ? CompareNumbers(a.lead, b.lead) : CompareTexts(text(a.position), text(b.position));
    });
  }
  std::vector<uint32_t> positions(entries.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = entries[i].position;
  return positions;
}
