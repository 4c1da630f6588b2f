#pragma once

class OutputStream;

class Writer {
 public:
  virtual ~Writer() = default;
  // 0 written; otherwise the stream's result (5 when there is no stream).
  virtual int write(const char* text);
  virtual int newline();
  // The stream is not owned.
  virtual void setStream(OutputStream* stream) { m_stream = stream; }

 protected:
  OutputStream* m_stream = nullptr;
};
