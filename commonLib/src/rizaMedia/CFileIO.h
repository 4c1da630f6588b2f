// Whole-file binary reads and writes of the media operations, through the file layer.
#pragma once

class CFileIO {
 public:
  virtual ~CFileIO() = default;
  // A null buffer stores the file's size in *size; otherwise reads exactly *size bytes. False
  // when the file is longer than *size, yields fewer bytes or is 4 GiB or more.
  static bool ReadBinaryData(const char* path, unsigned char* buffer, unsigned int* size);
  // Creates or truncates the file; a file that could not be written whole is removed.
  static bool WriteBinaryData(const char* path, const unsigned char* data, unsigned long size);

 private:
  CFileIO() = default;
};
