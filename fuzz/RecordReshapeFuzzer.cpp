// A decrypted job-log record is whatever bytes the printer put in it: NULs, stray quotes, numbers
// and time stamps of any length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "JoblogReshape.h"

namespace {

tagJoblogField_t Field(const char* name, const char* type, const char* unit, uint32_t order, uint32_t meta) {
  tagJoblogField_t f{};
  std::strcpy(f.name, name);
  std::strcpy(f.type, type);
  std::strcpy(f.unit, unit);
  f.order = order;
  f.meta = meta;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<tagJoblogField_t> fields = {
      Field("job_record_number", "uint", "", 0, 1), Field("job_name", "string", "", 1, 0),
      Field("job_impressions_completed", "uint", "", 2, 0), Field("job_time_at_processing", "string", "datetime", 3, 0),
      Field("job_used_ink_C", "uint", "ml", 4, 0)};
  static const std::vector<uint64_t> columns = joblog::SortedFieldOrder(fields.data(), fields.size());
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  tagJOBLOG_RECORD_t in{0, bytes.size(), bytes.data()};
  tagJOBLOG_RECORD_t out{};
  int64_t time = 0;
  if (joblog::ReshapeRecord(&out, &in, fields.data(), fields.size(), columns, 3600, &time) == 0 && out.data) {
    // The stored line is text with its NUL, and nothing past it.
    if (out.size == 0 || out.data[out.size - 1] != 0 || std::memchr(out.data, 0, out.size - 1)) std::abort();
  }
  std::free(out.data);
  return 0;
}
