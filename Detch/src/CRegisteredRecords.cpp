/*
 * Keeps a sequence of records without copying them: those that lie side by side in the caller's
 * arrays share one stretch, found again by binary search on its start. Those arrays must therefore
 * stay in place while the records are in use. Lines shortened by FitLast are held apart under
 * their index, and At prefers them to the original.
 */
#include "CRegisteredRecords.h"

#include <algorithm>
#include <exception>
#include <new>

bool CRegisteredRecords::Reserve(size_t more) {
  // Stretches take no room per record; a few more are made ready for the gaps of a range.
  try {
    m_stretches.reserve(m_stretches.size() + std::min<size_t>(more, 16));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// A stretch holds only a pointer to the time, so the value is stored here first and taken out
// again if the record cannot be added.
bool CRegisteredRecords::Add(int64_t time, const tagJOBLOG_RECORD_t* record) {
  try {
    m_ownTimes.push_back(time);
  } catch (const std::exception&) {
    return false;
  }
  if (Add(&m_ownTimes.back(), record)) return true;
  m_ownTimes.pop_back();
  return false;
}

bool CRegisteredRecords::Add(const int64_t* time, const tagJOBLOG_RECORD_t* record) {
  if (!m_stretches.empty()) {
    const Stretch& last = m_stretches.back();
    const size_t length = m_count - last.start;
    // Both record and time must directly follow the stretch: with a start of 5 and a count of 8,
    // they must be at first + 3 and times + 3.
    if (record && last.first && record == last.first + length && time == last.times + length) {
      ++m_count;
      return true;
    }
  }
  try {
    m_stretches.push_back({record, time, m_count});
  } catch (const std::exception&) {
    return false;
  }
  ++m_count;
  return true;
}

bool CRegisteredRecords::FitLast(size_t limit) {
  if (m_count == 0) return false;
  const size_t at = m_count - 1;
  CDetchJobLog record = Whole(at);
  if (record.GetRecordSize() <= limit) return true;
  if (!record.FitInto(limit)) return false;
  try {
    // Only the last record is ever fitted, which keeps the indexes in the ascending order that
    // FittedAt searches by.
    m_fitted.emplace_back(at, std::move(record));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void CRegisteredRecords::RemoveLast() {
  if (m_count == 0) return;
  // The shortened line goes with its record, or the next one added at this index would be given
  // it.
  if (!m_fitted.empty() && m_fitted.back().first == m_count - 1) m_fitted.pop_back();
  --m_count;
  if (m_stretches.back().start == m_count) m_stretches.pop_back();
}

void CRegisteredRecords::Clear() {
  m_stretches.clear();
  m_count = 0;
  m_ownTimes.clear();
  m_fitted.clear();
}

const CRegisteredRecords::Stretch& CRegisteredRecords::StretchOf(size_t i) const {
  // The last stretch with a start not after i.
  const auto it = std::upper_bound(m_stretches.begin(), m_stretches.end(), i,
                                   [](size_t at, const Stretch& s) { return at < s.start; });
  // The first stretch starts at 0, so any i below the count has a stretch before the one found.
  return *(it - 1);
}

const CDetchJobLog* CRegisteredRecords::FittedAt(size_t i) const {
  const auto it = std::lower_bound(m_fitted.begin(), m_fitted.end(), i,
                                   [](const std::pair<size_t, CDetchJobLog>& f, size_t at) { return f.first < at; });
  return it != m_fitted.end() && it->first == i ? &it->second : nullptr;
}

CDetchJobLog CRegisteredRecords::Whole(size_t i) const {
  const Stretch& s = StretchOf(i);
  const size_t k = i - s.start;
  return CDetchJobLog(s.times[k], s.first ? s.first + k : nullptr, nullptr);
}

CDetchJobLog CRegisteredRecords::At(size_t i) const {
  if (const CDetchJobLog* fitted = FittedAt(i))
    return CDetchJobLog(fitted->GetTime(), fitted->GetRecordNumber(), fitted->GetRecord(), fitted->GetRecordSize());
  return Whole(i);
}

uint32_t CRegisteredRecords::NumberAt(size_t i) const {
  const Stretch& s = StretchOf(i);
  // A record added as null has the number 0.
  return s.first ? s.first[i - s.start].number : 0;
}
