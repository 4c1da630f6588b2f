// Walks the records of one printer's record file. Lengths come from the file: a length over the
// record limit or a record cut short ends the file's records (logged), so no reader ever reads
// past its 8192-byte buffer.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "CDBFileReader.h"
#include "JobLogDBInterface.h"

class CJobLogFileReader {
 public:
  // The header is read as it lies in the file.
  static_assert(std::endian::native == std::endian::little);

  explicit CJobLogFileReader(std::string path) : m_path(std::move(path)) {}

  // False with errno set when the file cannot be opened (ENOENT: there is none).
  bool Open() { return m_reader.Open(m_path); }
  // The next record's header; false at the end of the records.
  bool NextHeader(tagJOBLOG_DATA_HEADER_t* header);
  // The bytes of the record whose header was just read, into a buffer of
  // JOBLOGDB_MAX_RECORD_SIZE bytes; false (logged) when they are cut short.
  bool ReadBody(unsigned char* buffer);
  bool SkipBody();
  // Continues with the record whose header starts at `offset`.
  bool SeekTo(uint64_t offset) { return m_reader.SeekTo(offset); }
  uint64_t Position() const { return m_reader.Position(); }
  // True when the walk ended on a read error rather than at the end of the file or at damage.
  bool Failed() const { return m_reader.Failed(); }

 private:
  std::string m_path;
  CDBFileReader m_reader;
  uint32_t m_size = 0;
  uint64_t m_recordStart = 0;
};
