// Writes a rendered response to a new file.
#pragma once

#include <cstddef>
#include <cstdint>

enum : unsigned {
  WRITER_OK = 0,
  WRITER_FAILURE = 1,
  WRITER_INVALID_ARGUMENT = 6,
  WRITER_NO_MEMORY = 7,
  WRITER_NO_FOLDER = 31,
  WRITER_EXISTS = 33,
  WRITER_ACCESS_DENIED = 34,
  WRITER_DISK_FULL = 35,
};

class CResponseWriter {
 public:
  CResponseWriter() = default;
  virtual ~CResponseWriter();
  CResponseWriter(const CResponseWriter&) = delete;
  CResponseWriter& operator=(const CResponseWriter&) = delete;

  // Creates the file (never replaces or follows anything at the path) and writes the bytes; a
  // file it created and could not complete is removed.
  virtual unsigned write(const char* path, const unsigned char* data, unsigned long size) const;

 protected:
  char* m_text = nullptr;  // malloc'd
  size_t m_size = 0;
};
