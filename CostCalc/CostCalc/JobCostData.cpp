/*
 * Turns one line of a printer's job log into typed values, prices them against a price book and
 * lays both out as a fixed-size record. SetUp only stores the line; the first getter that needs it
 * runs ParseJobLogIfNeeds, which parses through the field set and then prices. GetCostSet and
 * GetUsedAmountSet merely read those results, so a parsing call has to come first. Missing numbers
 * and undetermined costs travel as bits beside the values, because a plain 0 could not be told
 * from a real one.
 */
#include "JobCostData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "ActionLogWriter.h"
#include "CStringUtils.h"
#include "CTimeUtility.h"
#include "CoreNumberText.h"
#include "ShownText.h"

namespace {

using u128 = unsigned __int128;
constexpr uint64_t kU64Max = UINT64_MAX;

// Copies the whole text or, when it does not fit with its terminator, leaves the field empty: for
// keys and number lists, which a cut would turn into other ones.
template <size_t N>
bool CopyField(char (&field)[N], const std::string& text) {
  // The terminator needs a byte as well, so an array of 16 takes 15 characters.
  if (text.size() >= N) {
    field[0] = '\0';
    return false;
  }
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// The decimal text corenumber::Format gives, written in place.
template <size_t N>
void FormatField(char (&field)[N], int64_t value) {
  // The longest int64 text, "-9223372036854775808", has 20 characters, so 21 bytes are enough for
  // it and its terminator.
  if constexpr (N > 20) {
    // Room for every int64 text and its terminator: written in place.
    *std::to_chars(field, field + N - 1, value).ptr = '\0';
  } else {
    char text[24];
    const size_t length = static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
    // A number that does not fit leaves the field empty, since losing digits would make it another
    // number: 12345 does not fit an array of 5.
    if (length >= N) {
      field[0] = '\0';
      return;
    }
    std::memcpy(field, text, length);
    field[length] = '\0';
  }
}

// What std::strtol (and so atoi and atol) reads from the text; plain digits are read here. False
// when the text holds no number to read.
bool LeadingNumber(std::string_view text, long* value) {
  uint64_t number = 0;
  // The limit keeps the cast to long exact; larger numbers go the way of strtol below.
  if (corenumber::ParsePlainDigits(text, &number) && number <= static_cast<uint64_t>(LONG_MAX)) {
    *value = static_cast<long>(number);
    return true;
  }
  // strtol needs a terminator, which a view does not promise. It skips leading spaces, takes a
  // sign and stops at the first other character, so "12.7" gives 12. A number out of range comes
  // back as LONG_MAX or LONG_MIN, still with true.
  const std::string copy(text);
  char* end = nullptr;
  *value = std::strtol(copy.c_str(), &end, 10);
  return end != copy.c_str();
}

// Rounds any fraction up: 10 by 4 gives 13 / 4 = 3. The denominator must not be 0.
u128 CeilDiv(u128 numerator, u128 denominator) { return (numerator + denominator - 1) / denominator; }

// A computed cost as the signed value records hold; past that range 0, reported through
// *overflowed.
int64_t ClampedCost(u128 value, bool* overflowed) {
  // The flag is only ever raised here, so the caller has to start it at false.
  if (value > static_cast<u128>(INT64_MAX)) {
    if (overflowed) *overflowed = true;
    return 0;
  }
  return static_cast<int64_t>(value);
}

template <typename T>
void AddMissing(std::vector<std::shared_ptr<T>>* list, const std::shared_ptr<T>& price) {
  if (!list || !price) return;
  // Compares pointers, not contents: a price entry that several jobs miss is listed once, while
  // two equal but separate entries are both kept.
  if (std::find(list->begin(), list->end(), price) == list->end()) list->push_back(price);
}

// No entry and an entry marked unset are both treated as no price.
bool IsSet(const CPaperUnitPrice* price) { return price && !price->unset; }

// A name no longer than the ink prefix has no colour part and gives the empty text.
std::string ColorOf(const std::string& inkFieldName) {
  return inkFieldName.size() > kInkUsedPrefixLength ? inkFieldName.substr(kInkUsedPrefixLength) : std::string();
}

// Tells whether a price was entered, not whether it is above 0: an entry with cost 0 counts as
// set.
bool InkPriceSet(CPrinterCostData* book, const std::string& color) {
  if (!book) return false;
  const CInkUnitPrice* price = book->InkPrice(color.c_str());
  return price && !price->unset;
}

// Refills a map for the next job: entries set through Set() are kept or added, and Finish() drops
// the rest, so that a job with the keys of the last one frees and allocates no node.
template <typename Value>
class MapRefill {
 public:
  explicit MapRefill(std::map<std::string, Value>* map) : m_map(map) {}
  Value& Set(const std::string& key, Value value) {
    // try_emplace leaves an existing entry alone, so the new value is assigned on the next line in
    // that case.
    auto [it, added] = m_map->try_emplace(key, value);
    if (!added) it->second = value;
    // A key set twice is recorded once. Finish() relies on this when it compares the number of
    // recorded entries with the size of the map.
    if (Touched(it)) return it->second;
    if (m_count < kInline)
      m_touched[m_count++] = it;
    else
      m_more.push_back(it);
    return it->second;
  }
  void Finish() {
    // Equal counts mean that each entry was set for this job, so there is nothing to drop and no
    // need to walk the map.
    if (m_count + m_more.size() == m_map->size()) return;
    for (auto it = m_map->begin(); it != m_map->end();) it = Touched(it) ? std::next(it) : m_map->erase(it);
  }

 private:
  using Iterator = typename std::map<std::string, Value>::iterator;
  // The first 32 entries are remembered without a heap allocation; further ones go to the vector.
  // Both are searched linearly.
  static constexpr size_t kInline = 32;
  bool Touched(Iterator it) const {
    return std::find(m_touched, m_touched + m_count, it) != m_touched + m_count ||
           std::find(m_more.begin(), m_more.end(), it) != m_more.end();
  }
  std::map<std::string, Value>* m_map;
  // Map iterators stay valid while other entries are added, so they can be held until Finish()
  // erases the rest.
  Iterator m_touched[kInline];
  size_t m_count = 0;
  std::vector<Iterator> m_more;
};

// One record for priced and unpriced jobs alike.
void LogUnfitDetailKey() { CORE_LOG_ERROR(0, "U_STRCPY_S(pCostAndVal->key) failed."); }

// Pairs from calloc are the receiver's to free; pairs from a passed allocator follow that
// allocator's rules.
tagCCMapPair_t* MakePairs(size_t count, PairAllocator allocator, void* context) {
  auto* pairs = allocator ? allocator(count, context)
                          : static_cast<tagCCMapPair_t*>(std::calloc(count, sizeof(tagCCMapPair_t)));
  if (!pairs) CORE_LOG_ERROR(0, "new CCMapPair[] failed.");
  return pairs;
}

// One pair per entry, in map order; with no entries the details stay as the caller set them.
template <typename Number>
void FillDetails(const std::map<std::string, Number>& entries, tagINK_COST_DETAILS_t* details,
                 PairAllocator allocator, void* context) {
  if (entries.empty()) return;
  tagCCMapPair_t* pairs = MakePairs(entries.size(), allocator, context);
  // A failed allocation also leaves the details as they were; MakePairs has logged it.
  if (!pairs) return;
  size_t i = 0;
  for (const auto& [key, number] : entries) {
    tagCCMapPair_t* pair = &pairs[i++];
    // A key that does not fit stays empty, but the pair keeps its value and its place, so the
    // count matches the entries.
    if (!CopyField(pair->key, key)) LogUnfitDetailKey();
    FormatField(pair->value, static_cast<int64_t>(number));
  }
  details->pairs = pairs;
  details->count = static_cast<uint32_t>(i);
}

// What filling the ink cost details of a priced job logs of their keys: one per colour whose key
// does not fit.
void LogUnfitCostDetailKeys(const ParsedData& parsed) {
  // Read from the pair type itself, so the test below follows a change of the key's size.
  constexpr size_t kKeySize = sizeof tagCCMapPair_t{}.key;
  const size_t prefix = std::strlen(kInkCostDetailPrefix);
  std::vector<std::string_view> logged;
  for (const auto& [name, amount] : parsed.inkUsed) {
    const std::string_view color = name.size() > kInkUsedPrefixLength
                                       ? std::string_view(name).substr(kInkUsedPrefixLength)
                                       : std::string_view();
    // Prefix and colour fit when at least one byte is left for the terminator, the same limit
    // CopyField applies.
    if (prefix + color.size() < kKeySize) continue;
    // Names of one colour share one cost detail.
    if (std::find(logged.begin(), logged.end(), color) != logged.end()) continue;
    logged.push_back(color);
    LogUnfitDetailKey();
  }
}

}  // namespace

bool ParsedData::IsRollPaper() const {
  if (inputBinLogicalName.empty()) return false;
  std::string lower = inputBinLogicalName;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // With position 0, rfind tests the start only. "ROLL_1" is a roll, while "Roll1" is not, because
  // the underscore belongs to the test.
  return lower.rfind("roll_", 0) == 0;
}

// Stores what the first getter will need and calculates nothing. Without a book the call changes
// nothing at all, so the object keeps its previous job.
void CJobCostData::SetUp(int index, const char* line, unsigned fieldSetId, const std::shared_ptr<CFieldSet>& fieldSet,
                         const std::shared_ptr<CPrinterCostData>& book) {
  if (!book) return;
  m_printerId = book->GetPrinterID();
  m_printerName = book->GetPrinterName();
  m_index = index;
  m_fieldSetId = fieldSetId;
  // With m_keepBuffers the pending object is used again, so its text buffer serves the next line
  // without a new allocation.
  if (!m_keepBuffers || !m_pending) m_pending = std::make_unique<PendingLine>();
  if (line)
    m_pending->text.assign(line);
  else
    m_pending->text.clear();
  m_pending->fieldSetId = fieldSetId;
  m_pending->fieldSet = fieldSet;
  // Makes the next ParseJobLogIfNeeds take the new line; until then m_parsed and m_calced still
  // hold the previous job's results.
  m_isParsed = false;
  m_book = book;
}

void CJobCostData::SetPrinterCostData(std::shared_ptr<CPrinterCostData> book) {
  if (!book) return;
  m_printerId = book->GetPrinterID();
  m_printerName = book->GetPrinterName();
  m_book = std::move(book);
  if (!m_pending) CalcCost(m_book.get(), m_parsed, &m_calced, nullptr, nullptr);
}

// Drops the line and the book along with the results, so later getters have nothing to parse and
// GetJobCostData gives a zeroed record.
void CJobCostData::Reset() {
  m_index = kResetIndex;
  m_fieldSetId = 0;
  m_printerId.clear();
  m_printerName.clear();
  m_pending.reset();
  m_isParsed = false;
  ClearParasedData(&m_parsed);
  ClearCalcedData(&m_calced);
  m_book.reset();
}

void CJobCostData::ParseJobLogIfNeeds() {
  if (!m_pending || m_isParsed) return;
  ParseJobLog(m_pending->text, m_pending->fieldSet.get(), &m_parsed, m_keepBuffers ? &m_values : nullptr);
  // Priced with the book held at this moment, so a book exchanged before the first read is the one
  // that counts.
  CalcCost(m_book.get(), m_parsed, &m_calced, nullptr, nullptr);
  // The values are copied out by now, so the line itself is no longer needed. Without
  // m_keepBuffers its memory is given back too, which counts when many jobs are held.
  m_pending->text.clear();
  if (!m_keepBuffers) m_pending->text.shrink_to_fit();
  m_isParsed = true;
}

// Without a book the record is zeroed as a whole. With one, the ink detail fields are left alone
// when the job has no ink entries, so the caller should pass a zeroed record before freeing any
// pairs from it.
void CJobCostData::GetJobCostData(tagCCJOBCOST_DATA_t* record, PairAllocator pairs, void* context) {
  if (!record) return;
  ParseJobLogIfNeeds();
  if (m_book)
    MakeJobCostData(*this, record, pairs, context);
  else
    std::memset(record, 0, sizeof *record);
}

// Fills the record without pricing the job: the cost fields keep what the caller put there, and
// m_calced is not updated.
void CJobCostData::GetUnpricedJobCostData(tagCCJOBCOST_DATA_t* record, PairAllocator pairs, void* context) {
  if (!record) return;
  if (!m_book) {
    std::memset(record, 0, sizeof *record);
    return;
  }
  // Parsed again, and priced then, by the next GetJobCostData: the line stays pending.
  if (m_pending && !m_isParsed)
    ParseJobLog(m_pending->text, m_pending->fieldSet.get(), &m_parsed, m_keepBuffers ? &m_values : nullptr);
  MakeJobCostData(*this, record, pairs, context, false);
}

std::map<std::string, std::string> CJobCostData::GetUnKnownDataMap() {
  ParseJobLogIfNeeds();
  return m_parsed.unrecognisedData;
}

int CJobCostData::GetUnKnownDataCount() {
  ParseJobLogIfNeeds();
  return static_cast<int>(m_parsed.unrecognisedData.size());
}

CCostSet CJobCostData::GetCostSet() const {
  const uint8_t flags = m_calced.flags;
  std::map<std::string, CCost> details;
  const size_t prefix = std::strlen(kInkCostDetailPrefix);
  for (const auto& [key, cost] : m_calced.inkCostDetails) {
    // The minimum keeps substr from throwing should a key be shorter than the prefix.
    const std::string color = key.substr(std::min(prefix, key.size()));
    // Whether a single colour counts as fixed is taken from the book as it is now, since the
    // stored costs hold only one flag for all ink together.
    details.emplace(color, CCost(static_cast<uint64_t>(cost), InkPriceSet(m_book.get(), color), false));
  }
  // An overflowed paper cost is passed as fixed although it is not determined. Readers test fixed
  // first, and would otherwise show the mask instead of the overflow text.
  return CCostSet(CCost(static_cast<uint64_t>(m_calced.inkCost), flags & kInkCostDetermined, false),
                  CCost(static_cast<uint64_t>(m_calced.paperCost),
                        (flags & kPaperCostDetermined) || (flags & kPaperCostOverflowed),
                        flags & kPaperCostOverflowed),
                  CCost(static_cast<uint64_t>(m_calced.otherCost), flags & kOtherCostDetermined, false),
                  std::move(details));
}

CUsedAmountSet CJobCostData::GetUsedAmountSet() const {
  std::map<std::string, CUsedAmount> details;
  for (const auto& [name, amount] : m_parsed.inkUsed)
    details.emplace(ColorOf(name), CUsedAmount(static_cast<uint64_t>(static_cast<int64_t>(amount))));
  return CUsedAmountSet(CUsedAmount(static_cast<uint64_t>(static_cast<int64_t>(m_parsed.inkUsedTotal))),
                        CUsedAmount(static_cast<uint64_t>(static_cast<int64_t>(m_parsed.usedArea))),
                        std::move(details));
}

void CJobCostData::GetJobTotalData(uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other,
                                   uint64_t* inkUsed, uint64_t* area, MissingPaperList* missingPapers,
                                   MissingInkList* missingInks, bool* overflowed) {
  // The two lists of missing prices may be null, but the numbers and the flag may not; if one of
  // those is, nothing is written.
  if (!total || !ink || !paper || !other || !inkUsed || !area || !overflowed) return;
  *total = *ink = *paper = *other = *inkUsed = *area = 0;
  *overflowed = false;
  if (!m_book) return;
  ParseJobLogIfNeeds();
  // Prices the job again even if that was done before, because the missing prices are collected
  // only while pricing.
  CalcCost(m_book.get(), m_parsed, &m_calced, missingPapers, missingInks);
  // Negative amounts count as 0, as the cast alone would turn them into huge unsigned numbers.
  auto positive = [](int64_t value) { return value < 0 ? uint64_t{0} : static_cast<uint64_t>(value); };
  *paper = positive(m_calced.paperCost);
  *ink = positive(m_calced.inkCost);
  *other = positive(m_calced.otherCost);
  *total = *paper + *ink + *other;
  *inkUsed = positive(m_parsed.inkUsedTotal);
  *area = positive(m_parsed.usedArea);
  *overflowed = m_calced.flags & kPaperCostOverflowed;
}

// Writes hours, minutes and seconds and returns the buffer: 3725 gives "01:02:05" and -60 gives
// "-00:01:00". Hours are not folded into days, so 360000 gives "100:00:00".
char* CJobCostData::TimeToString(long seconds, char* buffer, unsigned long size) {
  if (!buffer || size == 0) return buffer;
  // A completion before the start shows as a negative span.
  const bool negative = seconds < 0;
  // Negated as an unsigned number, which also works for the smallest long, whose positive value
  // does not fit a long.
  const unsigned long span = negative ? 0UL - static_cast<unsigned long>(seconds) : static_cast<unsigned long>(seconds);
  // "%s%02lu:%02lu:%02lu", cut to the buffer as snprintf cuts it.
  char text[32];
  // A sign, 16 digits of hours and six characters for the rest make 23 at most, so the 32 bytes
  // suffice for a 64-bit long.
  char* at = text;
  if (negative) *at++ = '-';
  const unsigned long hours = span / 3600;
  if (hours < 10) *at++ = '0';
  at = std::to_chars(at, text + sizeof text, hours).ptr;
  // Both parts are below 60, so two digits each are enough.
  for (const unsigned long part : {span / 60 % 60, span % 60}) {
    *at++ = ':';
    *at++ = static_cast<char>('0' + part / 10);
    *at++ = static_cast<char>('0' + part % 10);
  }
  const size_t length = std::min(static_cast<size_t>(at - text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return buffer;
}

void CJobCostData::ClearParasedData(ParsedData* parsed) {
  if (!parsed) return;
  // Member by member, as a fresh ParsedData holds them, keeping the texts' buffers for the next line.
  static const ParsedData kFresh;
  parsed->unrecognisedData.clear();
  for (std::string* text : {&parsed->accountItemId1, &parsed->accountItemId2, &parsed->jobName, &parsed->completeState,
                            &parsed->mediaTypeName, &parsed->dataSizeName, &parsed->owner, &parsed->printQuality,
                            &parsed->description, &parsed->printPurpose, &parsed->inputBinLogicalName})
    text->clear();
  // The defaults are taken from a fresh object because not all of them are 0: a size not used, for
  // one, has to read as negative.
  parsed->processingTime = kFresh.processingTime;
  parsed->completedTime = kFresh.completedTime;
  parsed->usedArea = kFresh.usedArea;
  parsed->usedWidth = kFresh.usedWidth;
  parsed->usedHeight = kFresh.usedHeight;
  parsed->impressions = kFresh.impressions;
  parsed->dataWidth = kFresh.dataWidth;
  parsed->dataHeight = kFresh.dataHeight;
  parsed->inkUsedTotal = kFresh.inkUsedTotal;
  parsed->inkUsed.clear();
  // Without this, a number missing in the last line would also count as missing in the next.
  parsed->givenNumbers = parsed->missingNumbers = 0;
}

void CJobCostData::ClearCalcedData(CalcedData* calced) {
  if (calced) *calced = CalcedData();
}

void CJobCostData::ParseJobLog(const std::string& line, const CFieldSet* fieldSet, ParsedData* parsed,
                               LineValues* reusedValues) {
  // Nothing is cleared on this path, so parsed keeps its former content.
  if (!fieldSet || !parsed) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return;
  }
  // The colours' nodes of the last line serve again for the same colours of this one.
  std::map<std::string, int32_t> inks;
  // Set aside so that the clearing below does not free its nodes. The old amounts come back with
  // them, and inkUsed.Finish() removes the colours that this line did not set.
  inks.swap(parsed->inkUsed);
  ClearParasedData(parsed);
  parsed->inkUsed.swap(inks);
  MapRefill<int32_t> inkUsed(&parsed->inkUsed);
  // Not kept per thread: a thread_local with a destructor keeps the plug-in holding it loaded
  // until the thread ends, past its unload.
  LineValues ownValues;
  // Holds the split values and their buffers. With a caller's object they serve again for the next
  // line; otherwise they go at the end of this call. The values are views, so what is kept has to
  // be copied into parsed.
  LineValues& split = reusedValues ? *reusedValues : ownValues;
  std::vector<std::string_view>& values = split.values;
  CStringUtils::SplitCsvViews(line.c_str(), line.size(), &values, &split.texts);
  bool totalPresent = false;
  const auto& fields = fieldSet->GetAllFields();
  // Fields and values are matched by position. When the line is shorter, the remaining fields keep
  // their defaults and get no bit in either mask; surplus values are ignored.
  for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    const CField& field = *fields[i];
    std::string_view value = values[i];
    if (field.Rescales()) {
      // The view then points into this buffer, which the next rescaled field overwrites, so a
      // value must be used within its own pass.
      split.rescaled.assign(value);
      field.NormalizeValue(&split.rescaled);
      value = split.rescaled;
    }
    const std::string& name = field.GetFieldName();
    // Read as a number only where the field is one: most of a line is text. A value that holds
    // no number, or one past 32 bits, is missing rather than read as 0 or as another number.
    const int id = field.GetFieldId();
    auto mark = [&](bool ok) {
      // One bit per field id, in one mask or the other: field 5 uses bit 0x20. The range test is
      // needed because shifting a 32-bit value by 32 or more is undefined.
      if (id >= 0 && id < 32) (ok ? parsed->givenNumbers : parsed->missingNumbers) |= 1u << id;
      return ok;
    };
    long read = 0;
    // 3000000000 is a valid long on a 64-bit system but lies above INT32_MAX, so it is refused
    // instead of being cut to another number.
    auto fits = [&] { return LeadingNumber(value, &read) && read >= INT32_MIN && read <= INT32_MAX; };
    auto number = [&](int32_t none) { return mark(fits()) ? static_cast<int32_t>(read) : none; };
    // Times keep the full range of long and so skip the 32-bit test.
    auto time = [&](int64_t none) { return mark(LeadingNumber(value, &read)) ? read : none; };
    // Colours are told by their field type and leave the loop here, so they never reach the switch
    // or the two masks.
    if (field.IsInkUsedField()) {
      // A colour without an amount has no ink cost of its own.
      if (fits()) inkUsed.Set(name, static_cast<int32_t>(read));
      continue;
    }
    switch (id) {
      case 0: parsed->accountItemId1 = value; break;
      case 1: parsed->jobName = value; break;
      case 2: parsed->completeState = value; break;
      case 3: parsed->mediaTypeName = value; break;
      case 4: parsed->dataSizeName = value; break;
      case 5: parsed->usedArea = number(0); break;
      // -1 stands for a size the job did not use. CalcPaperCost then looks up no roll price, and
      // MakeJobCostData shows the data's size instead.
      case 6: parsed->usedWidth = number(-1); break;
      case 7: parsed->usedHeight = number(-1); break;
      case 8: parsed->owner = value; break;
      case 9: parsed->impressions = number(0); break;
      case 10: parsed->dataWidth = number(0); break;
      case 11: parsed->dataHeight = number(0); break;
      case 12: parsed->processingTime = time(0); break;
      // The completion time; together with the start in field 12 it makes up the duration, which
      // is shown only when neither is missing.
      case 29: parsed->completedTime = time(0); break;
      case 30: parsed->printQuality = value; break;
      case kFieldIdInkUsedTotal:
        parsed->inkUsedTotal = number(0);
        // Set even when the column held no number: the total then shows as missing and is not
        // replaced by the sum below.
        totalPresent = true;
        break;
      case 33: parsed->description = value; break;
      case 34: parsed->printPurpose = value; break;
      case 35: parsed->inputBinLogicalName = value; break;
      case 36: parsed->accountItemId2 = value; break;
      default: parsed->unrecognisedData.emplace(name, value); break;  // the first column of a name wins
    }
  }
  // Has to follow the loop, since colours not set by now are dropped.
  inkUsed.Finish();
  if (!totalPresent) {
    // Only a line without a total column gets the sum of its colours. The addition is unsigned
    // because signed overflow would be undefined; unsigned it wraps.
    int32_t sum = 0;
    for (const auto& [name, amount] : parsed->inkUsed)
      sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(amount));
    parsed->inkUsedTotal = sum;
  }
}

// Rewrites each cost and flag in calced, so it can be run again after the book has changed.
// Without a book the paper cost is undetermined, and so is the ink cost once ink was used.
void CJobCostData::CalcCost(CPrinterCostData* book, const ParsedData& parsed, CalcedData* calced,
                            MissingPaperList* missingPapers, MissingInkList* missingInks) {
  if (!calced) return;
  bool undetermined = false, overflowed = false;
  calced->paperCost = CalcPaperCost(book, parsed.mediaTypeName, parsed.dataSizeName, parsed.usedArea,
                                    parsed.IsRollPaper(), parsed.IsUserDefinitionSize(), parsed.usedWidth,
                                    &undetermined, &overflowed, missingPapers);
  calced->flags = 0;
  if (!undetermined) calced->flags |= kPaperCostDetermined;
  // An overflow also reports undetermined, so kPaperCostDetermined and kPaperCostOverflowed are
  // never set together.
  if (overflowed) calced->flags |= kPaperCostOverflowed;
  calced->otherCost = CalcOtherCostSum(book);
  calced->flags |= kOtherCostDetermined;
  bool inkUndetermined = false;
  // The last argument reuses the map nodes of the previous job and drops colours that this one
  // does not have.
  calced->inkCost = CalcInkCostSingleDetail(book, parsed.inkUsed, &calced->inkCostDetails, &inkUndetermined,
                                            missingInks, true);
  if (!inkUndetermined) calced->flags |= kInkCostDetermined;
}

// Looks for the price of this paper, then for the general-purpose price of the media type, and
// charges the used area as a share of the priced area. A result of 0 is a real cost only if
// *undetermined is false.
int64_t CJobCostData::CalcPaperCost(CPrinterCostData* book, const std::string& mediaType, const std::string& sizeName,
                                    int32_t usedArea, bool rollPaper, bool userDefinitionSize, int32_t usedWidth,
                                    bool* undetermined, bool* overflowed, MissingPaperList* missing) {
  bool localUndetermined = false, localOverflowed = false;
  if (!undetermined) undetermined = &localUndetermined;
  if (!overflowed) overflowed = &localOverflowed;
  *undetermined = false;
  *overflowed = false;
  if (!book) {
    *undetermined = true;
    return 0;
  }
  const CPaperUnitPrice* primary = nullptr;
  if (rollPaper) {
    // An unknown width is negative and gets no lookup, so such a roll can only take the
    // general-purpose price.
    if (usedWidth >= 0) primary = book->RollPaperPrice(mediaType.c_str(), usedWidth, sizeName.c_str());
  } else if (!userDefinitionSize) {
    primary = book->PaperPrice(sizeName.c_str(), mediaType.c_str());
  }
  const CPaperUnitPrice* general = nullptr;
  const CPaperUnitPrice* price = primary;
  // An entry that exists but is unset also leads to the general-purpose price. primary is kept
  // apart so that it can still be reported as missing below.
  if (!IsSet(price)) {
    general = book->PaperPrice("general-purpose", mediaType.c_str());
    if (IsSet(general)) price = general;
  }
  if (!IsSet(price)) {
    *undetermined = true;
    // Only entries that exist but are unset can be listed; a paper the book does not know has no
    // entry to add.
    if (missing) {
      // The list holds the book's entries: looked up again, they are the ones found above.
      if (primary && primary->mediaSizeId != "UserDefinitionSize")
        AddMissing(missing, rollPaper ? book->GetRollPaperUnitPriceFromWidth(mediaType.c_str(), usedWidth,
                                                                            sizeName.c_str())
                                      : book->GetPaperUnitPriceWithMediaSizeID(sizeName.c_str(), mediaType.c_str()));
      if (general) AddMissing(missing, book->GetPaperUnitPriceWithMediaSizeID("general-purpose", mediaType.c_str()));
    }
    return 0;
  }
  const int64_t cost = price->cost;
  // The price is set, so a cost of 0 is a determined result and not a missing one.
  if (cost <= 0) return 0;
  const uint64_t c = static_cast<uint64_t>(cost);
  const uint64_t area = usedArea < 0 ? 0 : static_cast<uint64_t>(usedArea);
  // The 64-bit form of the product would overflow within the allowed unit costs, so the cost is
  // computed exactly; only a product past the documented limit is reported as overflowed.
  if (static_cast<u128>(area) * 100000u > kU64Max / c) {
    *undetermined = true;
    *overflowed = true;
    return 0;
  }
  // Without a count or a sheet size there is nothing to divide by; the cost is 0 and still
  // determined.
  if (price->needNumber <= 0 || price->width <= 0 || price->length <= 0) return 0;
  const u128 sheet = static_cast<u128>(price->needNumber) * static_cast<u128>(price->width) *
                     static_cast<u128>(price->length);
  // The factor brings cm² to µm². A cost of 10000 for 100 sheets of 210000 by 297000 and a used
  // area of 624 give 624000000000000 / 6237000000000, about 100.05, which is rounded up to 101.
  // The test above keeps the numerator far within 128 bits.
  const u128 value = CeilDiv(static_cast<u128>(c) * area * 100000000u, sheet);
  bool tooLarge = false;
  const int64_t result = ClampedCost(value, &tooLarge);
  if (tooLarge) {
    *undetermined = true;
    *overflowed = true;
  }
  return result;
}

int64_t CJobCostData::CalcOtherCostSum(const CPrinterCostData* book) {
  if (!book) return 0;
  int64_t sum = 0;
  for (const auto& [name, item] : book->OtherCosts()) {
    // Only an addUp of exactly "1" counts, so "10" does not. The size bounds the comparison to the
    // array, even without a terminator.
    if (item.cost < 0 || std::strncmp(item.addUp, "1", sizeof item.addUp) != 0) continue;
    // Compared before adding, because a signed sum must not overflow; past the range it stays at
    // INT64_MAX.
    sum = item.cost > INT64_MAX - sum ? INT64_MAX : sum + item.cost;
  }
  return sum;
}

// Prices each colour on its own and returns the sum. A colour that cannot be priced raises
// *undetermined and is left out, so the sum still covers the others. The flag is never cleared
// here; the caller starts it at false.
int64_t CJobCostData::CalcInkCostSingleDetail(CPrinterCostData* book, const std::map<std::string, int32_t>& inkUsed,
                                              std::map<std::string, int64_t>* details, bool* undetermined,
                                              MissingInkList* missing, bool refill) {
  std::optional<MapRefill<int64_t>> refilled;
  // Without refill the entries are written into the map as it stands, and colours from earlier
  // calls stay in it.
  if (details && refill) refilled.emplace(details);
  int64_t total = 0;
  for (const auto& [name, amount] : inkUsed) {
    const std::string color = ColorOf(name);
    const std::string key = kInkCostDetailPrefix + color;
    int64_t* detail = nullptr;
    // The entry is made with 0 before any test, so an unused or unpriced colour still shows up in
    // the details.
    if (refilled)
      detail = &refilled->Set(key, 0);
    else if (details)
      detail = &((*details)[key] = 0);
    // Comes before the price lookup: a colour that was not used needs no price and must not make
    // the ink cost undetermined.
    if (amount <= 0) continue;
    const CInkUnitPrice* price = book ? book->InkPrice(color.c_str()) : nullptr;
    if (!price || price->unset) {
      if (undetermined) *undetermined = true;
      // The list holds the book's entry: looked up again, it is the one found.
      if (missing && price) AddMissing(missing, book->GetInkUnitPrice(color.c_str()));
      continue;
    }
    // A price without a tank size or cost prices the colour at 0 rather than dividing by it.
    if (price->tankSize <= 0 || price->cost <= 0) continue;
    // The 1000 brings the tank size to the unit of the amount. An amount of 1500 with a cost of
    // 20000 for a tank of 700 gives 30000000 / 700000, about 42.86, which is rounded up to 43.
    const u128 value = CeilDiv(static_cast<u128>(amount) * static_cast<u128>(price->cost),
                               static_cast<u128>(price->tankSize) * 1000u);
    bool tooLarge = false;
    const int64_t cost = ClampedCost(value, &tooLarge);
    if (tooLarge) {
      // Past the range of a cost: not a number to show or add.
      if (undetermined) *undetermined = true;
      continue;
    }
    if (detail) *detail = cost;
    // Stays at INT64_MAX instead of overflowing, as in CalcOtherCostSum.
    total = cost > INT64_MAX - total ? INT64_MAX : total + cost;
  }
  // Removes the colours of the previous job, which is possible only after the loop has set those
  // of this one.
  if (refilled) refilled->Finish();
  return total;
}

// Writes two lists of bare numbers in the order of their maps, without colour names. Both strings
// must exist; their old content is dropped.
void CJobCostData::MakeInkCostDetailStrings(CPrinterCostData* book, const ParsedData& parsed, const CalcedData& calced,
                                            std::string* usedList, std::string* costList) {
  usedList->clear();
  costList->clear();
  for (const auto& [name, amount] : parsed.inkUsed) {
    // A colour that was not used still shows its 0 if the book has a price for it; without a price
    // it is left out.
    if (amount <= 0 && !InkPriceSet(book, ColorOf(name))) continue;
    if (!usedList->empty()) *usedList += ",";
    corenumber::AppendFormat(usedList, amount);
  }
  const size_t prefix = std::strlen(kInkCostDetailPrefix);
  for (const auto& [key, cost] : calced.inkCostDetails) {
    // Here a used colour without a price is left out too, as its cost is 0. With 200 of an
    // unpriced colour and 1500 of one costing 43, the lists read "200,1500" and "43", so positions
    // in one do not carry over to the other.
    if (cost <= 0 && !InkPriceSet(book, key.substr(std::min(prefix, key.size())))) continue;
    if (!costList->empty()) *costList += ",";
    corenumber::AppendFormat(costList, cost);
  }
}

void CJobCostData::MakeInkCostDetail(const CalcedData& calced, tagCCJOBCOST_DATA_t* record, PairAllocator pairs,
                                     void* context) {
  if (!record) {
    CORE_LOG_ERROR(0, "pData is NULL.");
    return;
  }
  FillDetails(calced.inkCostDetails, &record->inkCostDetails, pairs, context);
}

void CJobCostData::MakeInkUsedDetail(const ParsedData& parsed, tagCCJOBCOST_DATA_t* record, PairAllocator pairs,
                                     void* context) {
  if (!record) {
    CORE_LOG_ERROR(0, "pData is NULL.");
    return;
  }
  FillDetails(parsed.inkUsed, &record->inkUsedDetails, pairs, context);
}

// Lays out m_parsed and m_calced as they are, without parsing or pricing, so the callers do that
// first. With priced false the cost fields are not touched at all.
void CJobCostData::MakeJobCostData(const CJobCostData& job, tagCCJOBCOST_DATA_t* record, PairAllocator pairs,
                                   void* context, bool priced) {
  if (!record) return;
  const ParsedData& p = job.m_parsed;
  const CalcedData& c = job.m_calced;
  // Three 64-bit costs can exceed 64 bits together, so they are added in 128 and limited on the
  // next line.
  const __int128 sum = static_cast<__int128>(c.paperCost) + c.inkCost + c.otherCost;
  if (priced) FormatField(record->totalCost, sum > INT64_MAX ? INT64_MAX : static_cast<int64_t>(sum));
  CopyShownText(record->printerName, job.m_printerName);
  CopyShownText(record->accountItemId1, p.accountItemId1);
  CopyShownText(record->accountItemId2, p.accountItemId2);
  CopyShownText(record->jobName, p.jobName);
  CopyShownText(record->completeState, p.completeState);
  record->reserved = 0;
  record->rollPaper = p.IsRollPaper() ? 1 : 0;
  CopyShownText(record->mediaTypeName, p.mediaTypeName);
  CopyShownText(record->dataSizeName, p.dataSizeName);
  // The shift binds tighter than the mask, so this picks the bit of the field with this id.
  const auto missing = [&p](int id) { return (p.missingNumbers >> id & 1u) != 0; };
  // A number that did not come is shown as none.
  const auto number = [&](auto& field, int id, int32_t value) {
    if (missing(id))
      field[0] = '\0';
    else
      FormatField(field, value);
  };
  // A size the job did not use is its data's size; neither known, none.
  const auto size = [&](auto& field, int usedId, int32_t used, int dataId, int32_t data) {
    // A data size that came is shown in place of the unused one. If it did not come and either
    // column held something unreadable, the field is empty; if the line had neither column, the
    // data size's default is shown.
    if (used >= 0)
      FormatField(field, used);
    else if (!(p.givenNumbers >> dataId & 1u) && (missing(usedId) || missing(dataId)))
      field[0] = '\0';
    else
      FormatField(field, data);
  };
  // These ids have to stay the same as the cases in ParseJobLog, which set the bits tested here.
  size(record->width, 6, p.usedWidth, 10, p.dataWidth);
  size(record->height, 7, p.usedHeight, 11, p.dataHeight);
  number(record->usedArea, 5, p.usedArea);
  number(record->inkUsedTotal, kFieldIdInkUsedTotal, p.inkUsedTotal);
  CopyShownText(record->owner, p.owner);
  // Emptied first because the conversion is skipped when the time is missing. An empty text is how
  // readers tell a missing time from the number 0.
  record->processingTimeText[0] = '\0';
  if (!missing(12) && !CTimeUtility::UnixTimeToLocalDate(static_cast<long>(p.processingTime),
                                                          record->processingTimeText,
                                                          sizeof record->processingTimeText, "%Y/%m/%d %H:%M:%S", 0)) {
    record->processingTimeText[0] = '\0';
    CORE_LOG_ERROR(0, ("Failed to convert time into string (ignored). UnixTime:" +
                       corenumber::Format(p.processingTime)).c_str());
  }
  record->processingTime = p.processingTime;
  // A span from or to a time that did not come is none.
  const bool span = !missing(12) && !missing(29);
  // A start of 1000 and a completion of 4725 give 3725, shown as "01:02:05". When a time is
  // missing, the 0 is a filler and the empty durationText says so.
  record->duration = span ? p.completedTime - p.processingTime : 0;
  if (span)
    TimeToString(static_cast<long>(record->duration), record->durationText, sizeof record->durationText);
  else
    record->durationText[0] = '\0';
  number(record->impressions, 9, p.impressions);
  CopyShownText(record->printQuality, p.printQuality);
  CopyShownText(record->description, p.description);
  CopyShownText(record->printPurpose, p.printPurpose);
  CopyShownText(record->inputBinLogicalName, p.inputBinLogicalName);
  std::string usedList, costList;
  if (priced) {
    FormatField(record->paperCost, c.paperCost);
    FormatField(record->inkCost, c.inkCost);
    FormatField(record->otherCost, c.otherCost);
    // The book is needed here to tell a priced colour with a cost of 0 from one without a price.
    MakeInkCostDetailStrings(job.m_book.get(), p, c, &usedList, &costList);
    MakeInkCostDetail(c, record, pairs, context);
    CopyField(record->inkCostList, costList);
  } else {
    // No cost details are made on this path, but the keys that would not have fitted are logged
    // all the same.
    LogUnfitCostDetailKeys(p);
  }
  // The amounts used do not depend on prices, so they are filled for unpriced records as well.
  MakeInkUsedDetail(p, record, pairs, context);
  if (priced) CopyField(record->inkUsedList, usedList);
  record->index = job.m_index;
  CopyField(record->printerId, job.m_printerId);
  // Readers need these flags beside the texts, because an undetermined cost is written as a number
  // too.
  if (priced) {
    record->paperCostFixed = (c.flags & kPaperCostDetermined) ? 1 : 0;
    record->inkCostFixed = (c.flags & kInkCostDetermined) ? 1 : 0;
    record->otherCostFixed = (c.flags & kOtherCostDetermined) ? 1 : 0;
  }
  number(record->dataWidth, 10, p.dataWidth);
  number(record->dataHeight, 11, p.dataHeight);
  // An overflowed paper cost reads 0 in its text field; this flag tells it from a cost that is
  // undetermined for lack of a price.
  if (priced) record->paperCostOverflowed = (c.flags & kPaperCostOverflowed) ? 1 : 0;
}
