// Walks every stored record of every printer straight from the committed record files, printer by
// printer, reading a record's text only when asked.
#pragma once

#include <memory>
#include <vector>

#include "CJobLogFileReader.h"
#include "CJobLogPrinter.h"
#include "JobLogDBInterface.h"

class CJobLogDBIterator {
 public:
  // The printers stay the database's; the iterator must go before the database does.
  explicit CJobLogDBIterator(std::vector<CJobLogPrinter*> printers) : m_printers(std::move(printers)) {}
  CJobLogDBIterator(const CJobLogDBIterator&) = delete;
  CJobLogDBIterator& operator=(const CJobLogDBIterator&) = delete;

  // The next printer's id (owned by the printer), or null after the last.
  const char* GetNextPrinterId();
  // The next record's header of the current printer (owned by the iterator), or null at its end.
  const tagJOBLOG_DATA_HEADER_t* GetNextJobLogOfCurrentPrinter();
  // The whole unscrambled, zero-terminated text of the current record, or null.
  const char* GetCurrentJobLogData();
  void CloseCurrentDB();

 private:
  std::vector<CJobLogPrinter*> m_printers;
  std::unique_ptr<CJobLogFileReader> m_file;
  int32_t m_index = -1;
  tagJOBLOG_DATA_HEADER_t m_header{};
  std::unique_ptr<unsigned char[]> m_raw = std::make_unique<unsigned char[]>(JOBLOGDB_MAX_RECORD_SIZE);
  // One byte more than the longest record, so the text is always terminated.
  std::unique_ptr<char[]> m_text = std::make_unique<char[]>(JOBLOGDB_MAX_RECORD_SIZE + 1);
  bool m_ended = false;
  bool m_headerValid = false;
  bool m_dataRead = false;
};
