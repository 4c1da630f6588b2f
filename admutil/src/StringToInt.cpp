// auStringToInt over the printer library's parsers.
#include <cstring>
#include <type_traits>

#include "AdmUtilInternal.h"
#include "admbase.h"
#include "molvinadmutil.h"

namespace {

// The low part is the size in bytes, and the signed kinds add 4096 to it: 4098 is 4096 + 2, a
// signed 16-bit value.
enum Kind { kU16 = 2, kU32 = 4, kU64 = 8, kS16 = 4098, kS32 = 4100, kS64 = 4104 };

// Copying bytes means out needs no particular alignment, but it must have room for the whole type.
template <typename T>
int Store(T value, void* out) {
  std::memcpy(out, &value, sizeof value);
  return 0;
}

}  // namespace

// Returns 0 on success, 1 when the text is not a number in range and 2 for an unsupported base,
// kind or null out. Nothing is stored unless the result is 0.
ZARVET_EXPORT int auStringToInt(int base, int kind, const char* text, void* out) {
  if ((base != 10 && base != 16) || !out) return 2;
  const bool hex = base == 16;
  if (hex && kind != kU32 && kind != kS32) return 2;
  uint32_t u32 = 0;
  int32_t s32 = 0;
  uint64_t u64 = 0;
  int64_t s64 = 0;
  switch (kind) {
    case kU16:
      // Parsed as 32 bits and checked before narrowing, so "70000" gives 1 and is not stored as
      // 4464.
      if (!admbase::string10_to_uint32(text, &u32) || u32 > 0xFFFF) return 1;
      return Store(static_cast<uint16_t>(u32), out);
    case kS16:
      if (!admbase::string10_to_int32(text, &s32) || s32 < -32768 || s32 > 32767) return 1;
      return Store(static_cast<int16_t>(s32), out);
    case kU32:
      if (!(hex ? admbase::string16_to_uint32(text, &u32) : admbase::string10_to_uint32(text, &u32))) return 1;
      return Store(u32, out);
    case kS32:
      if (!(hex ? admbase::string16_to_int32(text, &s32) : admbase::string10_to_int32(text, &s32))) return 1;
      return Store(s32, out);
    case kU64:
      if (!admbase::string10_to_uint64(text, &u64)) return 1;
      return Store(u64, out);
    case kS64:
      if (!admbase::string10_to_int64(text, &s64)) return 1;
      return Store(s64, out);
    default:
      return 2;
  }
}

static_assert(std::is_same_v<decltype(&auStringToInt), AUSTRINGTOINT_FN>);
