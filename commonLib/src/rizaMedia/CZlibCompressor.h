// The MiniPOP compression exports have no codec: both operations fail without writing anything.
#pragma once

class CZlibCompressor {
 public:
  virtual ~CZlibCompressor() = default;
  // -3 for a null argument, else -2 (or -4 without memory); never writes the destination.
  static int UncompressFile(const char* source, const char* destination);
  static int CompressFile(const char* source, const char* destination);
};
