#include "CRegisteredRecords.h"

#include <algorithm>
#include <exception>
#include <new>

bool CRegisteredRecords::Reserve(size_t more) {
  try {
    m_entries.reserve(m_entries.size() + more);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool CRegisteredRecords::Add(int64_t time, const tagJOBLOG_RECORD_t* record) {
  try {
    m_entries.push_back({record, time});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool CRegisteredRecords::FitLast(size_t limit) {
  if (m_entries.empty()) return false;
  const size_t at = m_entries.size() - 1;
  CDetchJobLog record(m_entries[at].time, m_entries[at].record, nullptr);
  if (record.GetRecordSize() <= limit) return true;
  if (!record.FitInto(limit)) return false;
  try {
    m_fitted.emplace_back(at, std::move(record));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void CRegisteredRecords::RemoveLast() {
  if (m_entries.empty()) return;
  if (!m_fitted.empty() && m_fitted.back().first == m_entries.size() - 1) m_fitted.pop_back();
  m_entries.pop_back();
}

void CRegisteredRecords::Clear() {
  m_entries.clear();
  m_fitted.clear();
}

const CDetchJobLog* CRegisteredRecords::FittedAt(size_t i) const {
  const auto it = std::lower_bound(m_fitted.begin(), m_fitted.end(), i,
                                   [](const std::pair<size_t, CDetchJobLog>& f, size_t at) { return f.first < at; });
  return it != m_fitted.end() && it->first == i ? &it->second : nullptr;
}

CDetchJobLog CRegisteredRecords::At(size_t i) const {
  if (const CDetchJobLog* fitted = FittedAt(i))
    return CDetchJobLog(fitted->GetTime(), fitted->GetRecordNumber(), fitted->GetRecord(), fitted->GetRecordSize());
  return CDetchJobLog(m_entries[i].time, m_entries[i].record, nullptr);
}

uint32_t CRegisteredRecords::NumberAt(size_t i) const { return m_entries[i].record ? m_entries[i].record->number : 0; }
