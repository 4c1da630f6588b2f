#include "JoblogReshape.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <string>

#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace joblog {

namespace {

constexpr int kDiscarded = 8;
constexpr size_t kMaxNumberText = 14;

bool IsNamed(const char* text, const char* name) { return strcasecmp(text, name) == 0; }

// Days from 1970-01-01 of a proleptic Gregorian date; month and day may be out of range.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Appends one column, a comma before all but the first (an empty first column counts too);
// false when the block is full.
bool Append(char* block, size_t capacity, size_t* length, uint64_t* columns, const char* text) {
  const size_t textLength = std::strlen(text);
  const size_t comma = *columns ? 1 : 0;
  if (*length + comma + textLength + 1 > capacity) return false;
  if (comma) block[(*length)++] = ',';
  std::memcpy(block + *length, text, textLength);
  *length += textLength;
  block[*length] = '\0';
  ++*columns;
  return true;
}

}  // namespace

std::vector<uint64_t> SortedFieldOrder(const tagJoblogField_t* fields, uint64_t count) {
  std::vector<uint64_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [fields](uint64_t a, uint64_t b) { return fields[a].order < fields[b].order; });
  return order;
}

uint64_t SplitFields(char* text, uint64_t expected, std::vector<char*>* starts) {
  starts->clear();
  uint64_t found = 1;
  if (expected) starts->push_back(text);
  bool quoted = false;
  for (char* p = text; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (*p == ',' && !quoted) {
      *p = '\0';
      if (found++ < expected) starts->push_back(p + 1);
    }
  }
  return found;
}

int64_t ParseTimestamp(const char* text) {
  if (!text || !*text) return -1;
  const char* digits = *text == '"' ? text + 1 : text;
  bool valid = std::strlen(digits) >= 14;
  for (int i = 0; valid && i < 14; ++i) valid = digits[i] >= '0' && digits[i] <= '9';
  if (!valid) {
    COMLOG('e', 8, "bad DateTime string(%s)", text);
    return -1;
  }
  auto number = [digits](int at, int width) {
    int64_t value = 0;
    for (int i = 0; i < width; ++i) value = value * 10 + (digits[at + i] - '0');
    return value;
  };
  int64_t year = number(0, 4), month = number(4, 2), day = number(6, 2);
  int64_t hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
  if (year > 3000) return -1;
  // Month 0 rolls back into the year before, as the calendar functions do.
  if (month == 0) {
    month = 12;
    --year;
  }
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

int ReshapeRecord(tagJOBLOG_RECORD_t* out, const tagJOBLOG_RECORD_t* in, const tagJoblogField_t* fields,
                  uint64_t fieldCount, const std::vector<uint64_t>& columns, int32_t utcOffset, int64_t* time) {
  if (!out || !in || !fields || !time || fieldCount == 0 || !in->data || columns.size() != fieldCount)
    return pipico::RIZA_FAILURE;
  *out = {};
  *time = 0;
  const size_t n = in->size;
  char* text = static_cast<char*>(std::calloc(n + 1, 1));
  if (!text) return pipico::RIZA_NO_MEMORY;
  std::memcpy(text, in->data, n);
  // CR LF goes before the split, so that it cannot stay inside a column that moves up.
  if (size_t length = std::strlen(text); length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n')
    text[length - 2] = '\0';
  std::vector<char*> starts;
  uint64_t found = SplitFields(text, fieldCount, &starts);
  if (found != fieldCount) {
    COMLOG('e', 0, "number of fields does not match, actual:%u, expected:%u.", static_cast<unsigned>(found),
           static_cast<unsigned>(fieldCount));
    std::free(text);
    return kDiscarded;
  }
  char* block = static_cast<char*>(std::calloc(n + 1, 1));
  if (!block) {
    std::free(text);
    return pipico::RIZA_NO_MEMORY;
  }
  size_t length = 0;
  uint64_t appended = 0;
  uint32_t number = 0;
  int64_t recordTime = 0;
  int result = 0;
  for (uint64_t column : columns) {
    const tagJoblogField_t& field = fields[column];
    const char* value = starts[column];
    if (field.meta) {
      if (!IsNamed(field.name, "job_record_number")) continue;
      // A number that does not parse would carry a stale value into the caller's resume data.
      if (!admbase::string10_to_uint32(value, &number) || number == UINT32_MAX) {
        result = kDiscarded;
        break;
      }
      continue;
    }
    if (IsNamed(field.unit, "datetime")) {
      int64_t seconds = ParseTimestamp(value);
      if (seconds < 0 && !*value) {
        COMLOG('e', 0, "record contains empty timestamp string, this record will be discarded.");
        result = kDiscarded;
        break;
      }
      if (seconds < 0) {
        COMLOG('i', 0, "record contains invalid timestamp string, will be treated as 0.");
        seconds = 0;
      } else {
        seconds -= utcOffset;
      }
      char digits[24];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, seconds);
      if (ec != std::errc() || static_cast<size_t>(end - digits) > kMaxNumberText) {
        result = pipico::RIZA_FAILURE;
        break;
      }
      *end = '\0';
      if (IsNamed(field.name, "job_time_at_processing")) recordTime = seconds;
      if (!Append(block, n + 1, &length, &appended, digits)) {
        result = pipico::RIZA_FAILURE;
        break;
      }
      continue;
    }
    if (!Append(block, n + 1, &length, &appended, value)) {
      result = pipico::RIZA_FAILURE;
      break;
    }
  }
  std::free(text);
  if (result != 0) {
    std::free(block);
    return result;
  }
  out->number = number;
  out->size = length + 1;
  out->data = reinterpret_cast<uint8_t*>(block);
  *time = recordTime;
  return 0;
}

void RemoveMetaFields(tagJoblogField_t* fields, uint64_t count, uint64_t* left) {
  if (!fields || count == 0 || !left) {
    COMLOG('e', 6, "invalid parameter(removeMetaFields)");
    return;
  }
  tagJoblogField_t* end = std::remove_if(fields, fields + count, [](const tagJoblogField_t& f) { return f.meta != 0; });
  std::fill(end, fields + count, tagJoblogField_t{});
  *left = static_cast<uint64_t>(end - fields);
}

void RenumberFields(tagJoblogField_t* fields, uint64_t count) {
  for (uint64_t i = 0; fields && i < count; ++i) fields[i].order = static_cast<uint32_t>(i);
}

}  // namespace joblog
