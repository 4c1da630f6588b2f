// Writes one CSV file through a fully buffered stream into a new file beside the path, which the
// close syncs and renames over it: the path holds the old file or the whole new one, and a link or
// anything but a regular file at the path is refused. The first failure latches the writer, and
// the close then removes the partly written file, leaving the path as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "DestinationFile.h"

class CCsvWriter {
 public:
  CCsvWriter() = default;
  virtual ~CCsvWriter();
  CCsvWriter(const CCsvWriter&) = delete;
  CCsvWriter& operator=(const CCsvWriter&) = delete;

  // 0 or the system error number.
  int Open(const char* path);
  // 0 or the system error number of the flush or close; 0 after an earlier, reported failure.
  int Close();
  // 0, the system error number, or -1 after an earlier failure.
  int WriteBOM();
  int WriteValues(int count, const char* const* values, const char* const* names, const char* const* types);

  static size_t BufferSize() { return 12u * 1024 * 1024; }
  static std::string EscapeValue(const char* text);

 protected:
  // Test seam: the stream over the new file's descriptor, which it then owns; null with errno set.
  virtual FILE* OpenStream(int descriptor);

 private:
  // Writes the bytes whole; otherwise latches and returns the error number (EIO when a short
  // write set none).
  int Put(const std::string& bytes, const char* what);
  // Appends the value's text by its type.
  void AppendValue(std::string* out, const char* value, const char* type) const;
  static void AppendEscaped(std::string* out, const char* text);

  CDestinationFile m_destination;
  FILE* m_file = nullptr;
  uint64_t m_rows = 0;
  bool m_failed = false;
  std::unique_ptr<char[]> m_buffer;
  std::string m_piece;  // reused for every value
};
