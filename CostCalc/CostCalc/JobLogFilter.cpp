/*
 * Decides which stored jobs pass a caller's filter record. SetUp must run before jobs are tested
 * by name: it opens the database and turns the names into ids, which AllowsToPassJobLog then
 * compares with the job header. A missing filter record passes everything, while a restriction
 * with an empty list passes nothing.
 */
#include "JobLogFilter.h"

#include <algorithm>
#include <cstring>

#include "JobCostMaker.h"

void CJobLogFilter::SetUp() {
  if (!m_filter || !m_maker || !m_maker->StartJobLogDB()) return;
  const JobLogDBFunctions& db = m_maker->Driver();
  for (uint32_t i = 0; m_filter->names && i < m_filter->nameCount; ++i) {
    const char* name = m_filter->names[i].name;
    // A name that fills its whole field has no terminator, so it is skipped rather than handed on
    // as a C string.
    if (strnlen(name, sizeof m_filter->names[i].name) == sizeof m_filter->names[i].name) continue;
    uint32_t id = 0;
    if (m_filter->isSection)
      id = db.GetAccoutId1InternalIdWithName ? db.GetAccoutId1InternalIdWithName(name) : 0;
    else if (m_filter->isAccountId2)
      id = db.GetAccoutId2InternalIdWithName ? db.GetAccoutId2InternalIdWithName(name) : 0;
    else
      id = db.GetOwnerInternalIdWithName ? db.GetOwnerInternalIdWithName(name) : 0;
    // 0 means no id was found, so a job whose own key is 0 never passes by name.
    if (id != 0) m_nameIds.push_back(id);
  }
  m_maker->EndJobLogDB();
}

bool CJobLogFilter::AllowsToPassPrinter(const char* printerId) const {
  if (!m_filter || m_filter->allPrinters) return true;
  if (!printerId || !m_filter->printers || m_filter->printerCount == 0) return false;
  for (uint32_t i = 0; i < m_filter->printerCount; ++i)
    if (std::strncmp(m_filter->printers[i].printerId, printerId, sizeof m_filter->printers[i].printerId) == 0 &&
        std::strlen(printerId) < sizeof m_filter->printers[i].printerId)
      return true;
  return false;
}

bool CJobLogFilter::AllowsToPassJobLog(const tagJOBLOG_DATA_HEADER_t& header) const {
  if (!m_filter) return true;
  if (!m_filter->allTerms) {
    if (!m_filter->terms || m_filter->termCount == 0) return false;
    bool inPeriod = false;
    // Both ends count: a period of 100 to 200 takes jobs at 100 and at 200.
    for (uint32_t i = 0; i < m_filter->termCount && !inPeriod; ++i)
      inPeriod = m_filter->terms[i].start <= header.execTime && header.execTime <= m_filter->terms[i].end;
    if (!inPeriod) return false;
  }
  if (m_filter->allNames) return true;
  const uint32_t key = m_filter->isSection      ? header.sectionId
                       : m_filter->isAccountId2 ? header.accountId2Id
                                                : header.ownerId;
  return std::find(m_nameIds.begin(), m_nameIds.end(), key) != m_nameIds.end();
}
