/*
 * Holds the field set got through CRizaJoblog and frees it on Clear or before the next Fetch; a
 * failed Fetch leaves no fields and a count of 0.
 */
#include "CJoblogFields.h"

#include "CRizaJoblog.h"

int CJoblogFields::Fetch(_tagRizaConfig& config, const char* password) {
  Clear();
  const int result = CRizaJoblog::GetFieldSet(&config, password, &m_fields, &m_count);
  if (result != 0) {
    DETCHLOG(m_log, "", result, 'e', "Fetch(): GetFieldSet() Error.");
    m_fields = nullptr;
    m_count = 0;
  }
  return result;
}

void CJoblogFields::Clear() {
  if (m_fields) CRizaJoblog::FreeFieldSet(m_fields);
  m_fields = nullptr;
  m_count = 0;
}
