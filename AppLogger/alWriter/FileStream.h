// A named file opened with the mode its subclass gives. Result codes of open(): 0 opened,
// 2 other failure, 3 exists but not accessible as expected, 4 does not exist, 8 no name.
#pragma once

#include <cstdio>

class FileStream {
 public:
  FileStream() = default;
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  virtual int open();
  // 0, or 2 when closing (and so flushing) failed.
  virtual int close();
  // 0; 1 when the copy cannot be allocated; 8 when it cannot be copied whole. Null clears it.
  virtual int setName(const char* name);
  virtual const char* getName() const { return m_name; }
  virtual const char* getOpenMode() const = 0;
  // 2 writable, 4 readable (the access() bits).
  virtual int getExpectedAccessMode() const = 0;

 protected:
  // One attempt to open the named file; null with errno set on failure.
  virtual FILE* openOnce();

  char* m_name = nullptr;
  FILE* m_file = nullptr;
};
