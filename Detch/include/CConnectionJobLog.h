// A printer's resume file: the last committed record as the printer sent it, with the hints of
// the fetch it came from, so the next run can continue after it and check that the printer's
// numbering still means the same record.
//
// Format (little-endian, no header): number u32, size N u32 (1..16777215), N record bytes,
// hint count H u32 (0..65535), H hints of 512 bytes. Bytes after 12 + N + 512 H are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IDetchLogger.h"
#include "rizaJoblog.h"

class CConnectionJobLog {
 public:
  enum ReadResult { kRead = 0, kNoFile = 2, kDamaged = 22 };

  static constexpr uint32_t kMaxRecordSize = 16777215;
  static constexpr uint32_t kMaxHintCount = 65535;

  // The folder is the suite's data folder followed by "/logs/join/".
  CConnectionJobLog(const std::string& printerId, IDetchLogger* log);
  // With a folder of the caller's (ending in "/"), for tests and tools.
  CConnectionJobLog(const std::string& printerId, IDetchLogger* log, const std::string& folder);

  bool IsFirstTime();
  bool IsFailed();
  uint32_t GetJobLogNo();
  bool IsMatch(uint64_t size, const unsigned char* bytes);
  void SetData(uint32_t number, uint64_t size, const unsigned char* bytes, const tagJoblogHint_t* hints,
               uint64_t hintCount);
  int Write();

  int ReadData();
  int WriteData(uint32_t number, uint64_t size, const unsigned char* bytes, const tagJoblogHint_t* hints,
                uint64_t hintCount);

  std::string Path() const { return m_folder + m_printerId; }

  // Parses a file image; false with the failing message and code for a damaged one.
  static bool Parse(const std::string& image, uint32_t* number, std::vector<unsigned char>* record,
                    std::vector<tagJoblogHint_t>* hints, const char** message, uint64_t* code);

 private:
  void ReadOnce();

  IDetchLogger* m_log;
  std::string m_folder;
  std::string m_printerId;  // without ':': file name, log category and decryption id
  std::vector<unsigned char> m_record;
  std::vector<tagJoblogHint_t> m_hints;
  uint32_t m_recordSize = 0;
  uint32_t m_recordNumber = 0;
  uint64_t m_hintCount = 0;
  bool m_read = false;
  bool m_hasData = false;
  bool m_damaged = false;
  bool m_changed = false;
};
