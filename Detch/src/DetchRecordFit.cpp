/*
 * Shortens a comma-separated line to a byte limit while keeping every value's place. Values are
 * split at commas outside quotes, a binary search finds the largest common length cap that fits,
 * and only values longer than the cap are cut.
 */
#include "DetchRecordFit.h"

#include <algorithm>
#include <vector>

namespace {

struct Value {
  std::string body;  // without its enclosing quotes
  bool quoted;
};

std::vector<Value> SplitLine(const std::string& line) {
  std::vector<Value> values;
  std::string raw;
  bool inQuotes = false;
  auto finish = [&] {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
    values.push_back({quoted ? raw.substr(1, raw.size() - 2) : raw, quoted});
    raw.clear();
  };
  for (char c : line) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') inQuotes = !inQuotes;
    if (c == ',' && !inQuotes) {
      finish();
    } else {
      raw.push_back(c);
    }
  }
  finish();
  return values;
}

bool OddQuotes(const std::string& text, size_t length) {
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), '"') % 2 != 0;
}

// The longest prefix of at most `cap` bytes that ends before a UTF-8 continuation byte and keeps
// the value's quotes paired as they were.
size_t CutPoint(const Value& v, size_t cap) {
  size_t k = std::min(cap, v.body.size());
  while (k > 0 && k < v.body.size() && (static_cast<unsigned char>(v.body[k]) & 0xC0) == 0x80) --k;
  const bool odd = !v.quoted && OddQuotes(v.body, v.body.size());
  while (k > 0 && OddQuotes(v.body, k) != odd) --k;
  return k;
}

}  // namespace

bool FitRecordLine(std::string* line, size_t limit) {
  if (!line) return false;
  if (line->size() <= limit) return true;
  std::vector<Value> values = SplitLine(*line);
  size_t fixed = values.size() - 1, longest = 0;
  for (const Value& v : values) {
    fixed += v.quoted ? 2 : 0;
    longest = std::max(longest, v.body.size());
  }
  // Commas and enclosing quotes cannot be cut; if they alone exceed the limit, the line is left
  // untouched.
  if (fixed > limit) return false;
  const auto width = [&](size_t cap) {
    size_t sum = fixed;
    for (const Value& v : values) sum += std::min(cap, v.body.size());
    return sum;
  };
  // The largest common cap that fits.
  size_t low = 0, high = longest;
  while (low < high) {
    // Rounded up, because with low 4 and high 5 a middle of 4 would repeat forever.
    const size_t middle = low + (high - low + 1) / 2;
    if (width(middle) <= limit) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  std::string fitted;
  fitted.reserve(limit);
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    if (i > 0) fitted.push_back(',');
    if (v.quoted) fitted.push_back('"');
    fitted.append(v.body, 0, v.body.size() > low ? CutPoint(v, low) : v.body.size());
    if (v.quoted) fitted.push_back('"');
  }
  *line = std::move(fitted);
  return true;
}
