// Keyless byte scrambler for everything the database stores: records are reversed and
// substituted, names substituted only. The tables are part of the file format.
#pragma once

#include <cstdint>

class CDBObfuscate {
 public:
  // Each writes `size` bytes to `output` (distinct from `input`) and returns 0; -1 without
  // writing anything when the size is 0 or a pointer is null.
  static int ObfuscateRecord(uint64_t size, const unsigned char* input, unsigned char* output);
  static int UnObfuscateRecord(uint64_t size, const unsigned char* input, unsigned char* output);
  static int ObfuscateSection(uint64_t size, const unsigned char* input, unsigned char* output);
  static int UnObfuscateSection(uint64_t size, const unsigned char* input, unsigned char* output);
  static int ObfuscateOwner(uint64_t size, const unsigned char* input, unsigned char* output);
  static int UnObfuscateOwner(uint64_t size, const unsigned char* input, unsigned char* output);
};
