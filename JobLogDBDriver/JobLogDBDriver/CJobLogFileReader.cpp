/*
 * Reads a record file as a chain of headers, each followed by as many bytes as its size field
 * tells. NextHeader keeps that size and the header's offset for ReadBody or SkipBody, one of which
 * must move past the bytes before NextHeader is called again, unless SeekTo sets a new place.
 */
#include "CJobLogFileReader.h"

#include "CCMLibLogger.h"

bool CJobLogFileReader::NextHeader(tagJOBLOG_DATA_HEADER_t* header) {
  m_recordStart = m_reader.Position();
  const size_t got = m_reader.Read(header, sizeof *header);
  // No bytes and no read error is the normal end of the file, so nothing is logged.
  if (got == 0 && !m_reader.Failed()) return false;
  if (got < sizeof *header) {
    CMLOG('e', 0, "record header cut short at offset %llu of [%s]; the records end there.",
          static_cast<unsigned long long>(m_recordStart), m_path.c_str());
    return false;
  }
  // Checked before the size is kept, because ReadBody fills a buffer of just this limit.
  if (header->size > JOBLOGDB_MAX_RECORD_SIZE) {
    CMLOG('e', 0, "record length %u over %u at offset %llu of [%s]; the records end there.", header->size,
          JOBLOGDB_MAX_RECORD_SIZE, static_cast<unsigned long long>(m_recordStart), m_path.c_str());
    return false;
  }
  m_size = header->size;
  return true;
}

bool CJobLogFileReader::ReadBody(unsigned char* buffer) {
  if (m_reader.ReadExact(buffer, m_size)) return true;
  CMLOG('e', 0, "record cut short at offset %llu of [%s]; the records end there.",
        static_cast<unsigned long long>(m_recordStart), m_path.c_str());
  return false;
}

bool CJobLogFileReader::SkipBody() {
  if (m_reader.Skip(m_size)) return true;
  CMLOG('e', 0, "record cut short at offset %llu of [%s]; the records end there.",
        static_cast<unsigned long long>(m_recordStart), m_path.c_str());
  return false;
}
