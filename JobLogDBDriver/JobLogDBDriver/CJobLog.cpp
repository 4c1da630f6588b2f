/*
 * Holds a private copy of one record's bytes and hands them out in two ways: GetJobLog allocates a
 * block that FreeJobLog has to release, while CopyJobLog fills a buffer the caller owns.
 */
#include "CJobLog.h"

#include <cstring>
#include <new>

CJobLog::CJobLog(int64_t time, uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId, uint32_t fieldSetId,
                 const tagJOBLOG_DATA_t* data)
    : m_time(time), m_sectionId(sectionId), m_accountId2Id(accountId2Id), m_ownerId(ownerId), m_fieldSetId(fieldSetId) {
  if (data && data->data && data->size > 0) m_bytes.assign(data->data, data->data + data->size);
}

int CJobLog::GetJobLog(tagJOBLOG_DATA_t* out) const {
  if (!out) return -1;
  out->size = 0;
  out->data = nullptr;
  if (m_bytes.empty()) return 0;
  out->data = new (std::nothrow) unsigned char[m_bytes.size()];
  if (!out->data) return -1;
  std::memcpy(out->data, m_bytes.data(), m_bytes.size());
  out->size = static_cast<int32_t>(m_bytes.size());
  return 0;
}

void CJobLog::FreeJobLog(tagJOBLOG_DATA_t* data) {
  if (!data) return;
  delete[] data->data;
  data->data = nullptr;
  data->size = 0;
}

// A result of 0 does not prove that the bytes were copied: a 100-byte record and a 40-byte buffer
// give 40 zeros and size 100, so the caller has to compare the size with its capacity.
int CJobLog::CopyJobLog(tagJOBLOG_DATA_t* out) const {
  if (!out) return -1;
  if (!out->data) {
    out->size = 0;
    return -1;
  }
  // A negative size counts as 0, since the cast would turn it into a huge capacity.
  const size_t capacity = out->size > 0 ? static_cast<size_t>(out->size) : 0;
  if (m_bytes.size() > capacity) {
    std::memset(out->data, 0, capacity);
  } else if (!m_bytes.empty()) {
    std::memcpy(out->data, m_bytes.data(), m_bytes.size());
  }
  out->size = static_cast<int32_t>(m_bytes.size());
  return 0;
}
