/*
 * Both operations check their arguments, read the whole source through Load, log how far they got
 * and return a negative code. Load does the shared work of sizing the file, allocating and
 * reading, and its failure code reaches the caller unchanged. A source that loads without trouble
 * still ends in -2, the same code as an unreadable one, so only the log tells the two apart.
 */
#include "CZlibCompressor.h"

#include <cstdint>
#include <memory>
#include <new>

#include "CFileIO.h"
#include "comlog.h"

namespace {

// The whole file, or a result code (-2 unreadable, -4 no memory).
int Load(const char* path, std::unique_ptr<unsigned char[]>* data, unsigned* size, const char* sizeFail) {
  // With no buffer this call serves only to obtain the size. The caller's text is logged on
  // failure, so the two operations can be told apart there.
  if (!CFileIO::ReadBinaryData(path, nullptr, size)) {
    COMLOG('e', -2, "%s", sizeFail);
    return -2;
  }
  // An empty file still gets one byte, so a null pointer on the next line can only mean that
  // memory ran out.
  data->reset(new (std::nothrow) unsigned char[*size ? *size : 1]);
  if (!*data) return -4;
  if (!CFileIO::ReadBinaryData(path, data->get(), size)) {
    COMLOG('e', -2, "fail ReadBinaryData");
    return -2;
  }
  return 0;
}

}  // namespace

int CZlibCompressor::UncompressFile(const char* source, const char* destination) {
  if (!source || !destination) return -3;
  COMLOG('d', 0, "UncompressMiniPOP sequence start success");
  std::unique_ptr<unsigned char[]> data;
  unsigned size = 0;
  int result = Load(source, &data, &size, "fail ReadBinaryData");
  if (result == -4) COMLOG('e', result, "fail memory allocation tmpData");
  if (result == 0) {
    // The first eight bytes would give the uncompressed size; with no codec there is nothing to
    // fill, so no buffer is made from a number the file alone decides.
    if (size >= 8) {
      uint64_t claimed = 0;
      // The bytes are read as little-endian, starting with the highest at index 7: 00 01 followed
      // by six zero bytes gives 256.
      for (int i = 7; i >= 0; --i) claimed = claimed << 8 | data[static_cast<size_t>(i)];
      COMLOG('d', 0, "uncompressed size %llu not decoded", static_cast<unsigned long long>(claimed));
    }
    result = -2;
  }
  // The cast makes a negative result show as a large unsigned number in the log; the returned
  // value stays negative.
  COMLOG('d', 0, "UncompressMiniPOP end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

int CZlibCompressor::CompressFile(const char* source, const char* destination) {
  if (!source || !destination) {
    COMLOG('e', -3, "parameter error");
    return -3;
  }
  COMLOG('d', 0, "CompressMiniPOP sequence start success");
  std::unique_ptr<unsigned char[]> data;
  unsigned size = 0;
  int result = Load(source, &data, &size, "fail ReadBinaryData get size");
  if (result == -4) COMLOG('e', result, "fail memory allocation for ReadBinaryData");
  if (result == 0) {
    // The size is the source plus a tenth plus 12, in whole numbers: 1000 bytes give 1112 and an
    // empty file gives 12. Nothing is written into the buffer; its allocation only decides between
    // -4 and -2.
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[size + size / 10 + 12]);
    if (!out) COMLOG('e', -4, "fail memory allocation for compress");
    result = out ? -2 : -4;
  }
  COMLOG('d', 0, "CompressMiniPOP end (result = %lu", static_cast<unsigned long>(result));
  return result;
}
