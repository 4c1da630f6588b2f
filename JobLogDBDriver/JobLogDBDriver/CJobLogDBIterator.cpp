/*
 * Steps through the printers and, within one printer, through the records of its file.
 * GetNextPrinterId selects a printer, GetNextJobLogOfCurrentPrinter opens the file when first
 * called and reads one record, and GetCurrentJobLogData unscrambles that record on demand. The
 * flags tie the calls together, so a text is handed out just for the record whose header was read
 * last.
 */
#include "CJobLogDBIterator.h"

#include <cstring>

#include "CDBObfuscate.h"

const char* CJobLogDBIterator::GetNextPrinterId() {
  CloseCurrentDB();
  // Must follow CloseCurrentDB, which sets m_ended when a file was open.
  m_ended = m_headerValid = m_dataRead = false;
  ++m_index;
  if (m_index >= 0 && static_cast<size_t>(m_index) < m_printers.size()) return m_printers[m_index]->GetPrinterId().c_str();
  m_index = static_cast<int32_t>(m_printers.size());
  return nullptr;
}

const tagJOBLOG_DATA_HEADER_t* CJobLogDBIterator::GetNextJobLogOfCurrentPrinter() {
  m_headerValid = m_dataRead = false;
  if (m_ended || m_index < 0 || static_cast<size_t>(m_index) >= m_printers.size()) return nullptr;
  if (!m_file) {
    std::string path;
    if (!m_printers[m_index]->GetDBPath(&path)) {
      m_ended = true;
      return nullptr;
    }
    m_file = std::make_unique<CJobLogFileReader>(path);
    if (!m_file->Open()) {
      // Closing sets m_ended, so later calls for this printer do not try to open the file again.
      CloseCurrentDB();
      return nullptr;
    }
  }
  // The body is read with its header: a record cut short hands out no header.
  if (!m_file->NextHeader(&m_header) || !m_file->ReadBody(m_raw.get())) {
    CloseCurrentDB();
    return nullptr;
  }
  m_headerValid = true;
  return &m_header;
}

const char* CJobLogDBIterator::GetCurrentJobLogData() {
  if (m_dataRead) return m_text.get();
  if (!m_headerValid || !m_file) return nullptr;
  if (m_header.size > 0)
    CDBObfuscate::UnObfuscateRecord(m_header.size, m_raw.get(), reinterpret_cast<unsigned char*>(m_text.get()));
  m_text[m_header.size] = '\0';
  m_dataRead = true;
  return m_text.get();
}

void CJobLogDBIterator::CloseCurrentDB() {
  if (!m_file) return;
  m_ended = true;
  m_file.reset();
}
