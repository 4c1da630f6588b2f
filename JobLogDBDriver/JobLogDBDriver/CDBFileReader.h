// Buffered sequential reader of one database file through the file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDBFileReader {
 public:
  CDBFileReader() = default;
  ~CDBFileReader();
  CDBFileReader(const CDBFileReader&) = delete;
  CDBFileReader& operator=(const CDBFileReader&) = delete;

  // False with errno set when the file cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to `size` bytes; fewer only at the end of the file or on a read error (Failed()).
  size_t Read(void* out, size_t size);
  // True when all `size` bytes were read.
  bool ReadExact(void* out, size_t size) { return Read(out, size) == size; }
  // Passes over `size` bytes; false when the file ends first.
  bool Skip(uint64_t size);
  // Continues at `offset` from the start of the file; false with errno set.
  bool SeekTo(uint64_t offset);
  // Bytes consumed so far.
  uint64_t Position() const { return m_position; }
  bool Failed() const { return m_failed; }

 private:
  bool Fill();

  int m_fd = -1;
  uint64_t m_position = 0;
  bool m_failed = false;
  size_t m_begin = 0;
  size_t m_end = 0;
  static constexpr size_t kBufferSize = 65536;
  std::unique_ptr<char[]> m_buffer = std::make_unique<char[]>(kBufferSize);
};
