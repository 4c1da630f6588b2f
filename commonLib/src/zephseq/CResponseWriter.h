// Writes a rendered response to a new file.
#pragma once

#include <cstddef>
#include <cstdint>

class CResponseWriter {
 public:
  CResponseWriter() = default;
  virtual ~CResponseWriter();
  CResponseWriter(const CResponseWriter&) = delete;
  CResponseWriter& operator=(const CResponseWriter&) = delete;

  // Library result code. Creates the file (never replaces or follows anything at the path) and writes the bytes; a
  // file it created and could not complete is removed.
  virtual unsigned write(const char* path, const unsigned char* data, unsigned long size) const;

 protected:
  char* m_text = nullptr;  // malloc'd
  size_t m_size = 0;
};
