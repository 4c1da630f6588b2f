#include "JobSortKeys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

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

// Ascending by lead: a byte at a time from the lowest, skipping bytes every lead shares.
void SortByLead(std::vector<Entry>* entries) {
  const size_t n = entries->size();
  if (n < 2) return;
  std::vector<Entry> other(n);
  for (unsigned shift = 0; shift < 64; shift += 8) {
    size_t at[256] = {};
    for (const Entry& entry : *entries) ++at[(entry.lead >> shift) & 0xff];
    if (std::find(std::begin(at), std::end(at), n) != std::end(at)) continue;
    size_t sum = 0;
    for (size_t& a : at) sum += std::exchange(a, sum);
    for (const Entry& entry : *entries) other[at[(entry.lead >> shift) & 0xff]++] = entry;
    entries->swap(other);
  }
}

// Where no two values compare equal there is one sorted order, so any sort gives the shell
// sort's; only ties need the shell sort itself, which places them as it moves them.
// `compare` orders by the leads first (entries of unequal leads compare as their leads do).
template <typename Compare>
void SortLikeTheShellSort(std::vector<Entry>* entries, JOBLOG_SORT_ORDER order, Compare compare) {
  if (order == 0) return;  // nothing compares before anything: the shell sort moves nothing
  auto& e = *entries;
  SortByLead(entries);
  // Entries of one lead in the order of the rest of their values.
  for (size_t first = 0; first < e.size();) {
    size_t end = first + 1;
    while (end < e.size() && e[end].lead == e[first].lead) ++end;
    if (end - first > 1)
      std::sort(e.begin() + static_cast<std::ptrdiff_t>(first), e.begin() + static_cast<std::ptrdiff_t>(end),
                [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
    first = end;
  }
  for (size_t i = 1; i < e.size(); ++i) {
    if (compare(e[i - 1], e[i]) == 0) {
      // Back to the order read (entries are made at their positions) for the shell sort.
      std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
      ShellSort(entries, order, compare);
      return;
    }
  }
  if (order < 0) std::reverse(e.begin(), e.end());
}

// The first `end` entries in sort order, when no value among them, nor the next one, ties another:
// each of those values is then unique and sits where any sort puts it, the shell sort's included.
// False, with the entries reordered, otherwise.
template <typename Compare>
bool TakeFirstUntied(std::vector<Entry>* entries, JOBLOG_SORT_ORDER order, size_t end, Compare compare) {
  auto& e = *entries;
  if (order == 0 || end == 0 || end >= e.size()) return false;
  const auto before = [&](const Entry& a, const Entry& b) { return order * compare(a, b) < 0; };
  const auto cut = e.begin() + static_cast<std::ptrdiff_t>(end);
  std::nth_element(e.begin(), cut, e.end(), before);
  std::sort(e.begin(), cut, before);
  // *cut is the least of the rest.
  for (auto it = e.begin(); it != cut; ++it)
    if (compare(*it, *(it + 1)) == 0) return false;
  return true;
}

// TakeFirstUntied for a page's end far below the count, without an entry for every value: the
// first `end` + 1 entries in sort order are kept in a heap as the values are walked, so the build
// holds a page's entries instead of 16 bytes a job. False when they tie (or `end` does not qualify),
// with *first unspecified.
template <typename MakeEntry, typename Compare>
bool TakeFirstUntiedOfFew(size_t count, JOBLOG_SORT_ORDER order, size_t end, MakeEntry make, Compare compare,
                          std::vector<Entry>* first) {
  if (order == 0 || end == 0 || end >= count / 8) return false;
  const auto before = [&](const Entry& a, const Entry& b) { return order * compare(a, b) < 0; };
  auto& top = *first;
  top.clear();
  top.reserve(end + 1);
  // The heap's front is the latest of the kept entries in sort order.
  for (uint32_t i = 0; i < count; ++i) {
    const Entry entry = make(i);
    if (top.size() <= end) {
      top.push_back(entry);
      std::push_heap(top.begin(), top.end(), before);
    } else if (before(entry, top.front())) {
      std::pop_heap(top.begin(), top.end(), before);
      top.back() = entry;
      std::push_heap(top.begin(), top.end(), before);
    }
  }
  std::sort_heap(top.begin(), top.end(), before);
  for (size_t k = 0; k < end; ++k)
    if (compare(top[k], top[k + 1]) == 0) return false;
  top.resize(end);
  return true;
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
  const auto sort = [&](auto compare) {
    if (TakeFirstUntiedOfFew(Count(), order, end, make, compare, &entries)) return;
    entries.assign(Count(), Entry{});
    for (uint32_t i = 0; i < entries.size(); ++i) entries[i] = make(i);
    if (TakeFirstUntied(&entries, order, end, compare)) return;
    SortLikeTheShellSort(&entries, order, compare);
  };
  if (numeric) {
    sort([](const Entry& a, const Entry& b) { return CompareNumbers(a.lead, b.lead); });
  } else {
    // What strncmp gives for these values.
    sort([&](const Entry& a, const Entry& b) {
      return a.lead != b.lead ? CompareNumbers(a.lead, b.lead) : CompareTexts(text(a.position), text(b.position));
    });
  }
  std::vector<uint32_t> positions(std::min(end, entries.size()));
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = entries[i].position;
  return positions;
}
