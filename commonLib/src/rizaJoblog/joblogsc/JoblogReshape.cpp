#include "JoblogReshape.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdint>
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

int64_t DaysInMonth(int64_t year, int64_t month) {
  static const int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A count the suite holds as a signed 32-bit number: decimal digits alone (in quotes or not), at
// most INT32_MAX.
bool InCountRange(const char* text) {
  size_t size = std::strlen(text);
  if (size >= 2 && text[0] == '"' && text[size - 1] == '"') {
    ++text;
    size -= 2;
  }
  if (size == 0) return false;
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    if (text[i] < '0' || text[i] > '9' || i == 10) return false;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return value <= INT32_MAX;
}

// The record's text up to its last byte that is not a NUL. A NUL within it ends its value there:
// the rest of that value is left out, and a quoted value keeps its closing quote, so that the
// record keeps its columns instead of being cut short. True when a value was cut.
bool CutValuesAtNul(const uint8_t* data, size_t size, std::string* text) {
  while (size > 0 && data[size - 1] == 0) --size;
  text->clear();
  text->reserve(size);
  bool quoted = false, cut = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\0') {
      if (c == '"') quoted = !quoted;
      text->push_back(c);
      continue;
    }
    cut = true;
    const bool close = quoted;
    while (i + 1 < size && (quoted || data[i + 1] != ',')) {
      if (data[++i] == '"') quoted = !quoted;
    }
    quoted = false;
    if (close) text->push_back('"');
  }
  return cut;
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
  // A field out of its range is no time the printer's clock showed: rolled over, it would pass
  // for another one.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    COMLOG('e', 8, "bad DateTime string(%s)", text);
    return -1;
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
  std::string plain;
  const bool cutAtNul = CutValuesAtNul(in->data, n, &plain);
  char* text = static_cast<char*>(std::calloc(n + 1, 1));
  if (!text) return pipico::RIZA_NO_MEMORY;
  std::memcpy(text, plain.data(), plain.size());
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
  std::vector<const char*> missing;  // names of the values stored as missing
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
        // Not a time: stored as missing rather than as a time it never was.
        missing.push_back(field.name);
        if (!Append(block, n + 1, &length, &appended, "")) {
          result = pipico::RIZA_FAILURE;
          break;
        }
        continue;
      }
      seconds -= utcOffset;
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
    // A count past its range would be read as another number: it is stored as missing.
    if (IsNamed(field.type, "uint") && *value && !InCountRange(value)) {
      missing.push_back(field.name);
      value = "";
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
  if (cutAtNul) COMLOG('e', 0, "record %u: a value holds a NUL, it is stored cut there.", number);
  for (const char* name : missing)
    COMLOG('e', 0, "record %u: %s is out of its range, stored as missing.", number, name);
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
