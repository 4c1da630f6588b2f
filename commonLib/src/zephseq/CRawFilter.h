// Renders the first linked response as XML text and writes it to a file.
#pragma once

#include "CResponseFilter.h"
#include "CResponseWriter.h"

class CRawFilter : public CResponseFilter, public CResponseWriter {
 public:
  // 0 after rendering; 1 nothing linked, 7 memory shortage, or the transport's mapped code.
  virtual int setup();
  virtual unsigned write(const char* path) const;
  using CResponseWriter::write;
  const char* text() const { return m_text; }
};
