// The job-cost maker's CSV rows: the column keys of a field set, the header of localized titles,
// each job's values with their unit conversions, and the main window's export of selected rows.
// Numbers are written through std::to_chars, so the process locale never changes a file.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ActionLogWriter.h"
#include "CDataExporter.h"
#include "CoreNumberText.h"
#include "Field.h"
#include "FileLayer.h"
#include "JobCostMaker.h"
#include "ShownText.h"

namespace {

// Keys with this prefix are built by AddInkCostKeyListDependOn and taken apart again in
// FieldValue. The bare key "InkCostDetail" lacks the underscore, so it does not match the prefix
// and has a branch of its own.
constexpr char kInkCostKeyPrefix[] = "InkCostDetail_";
// sizeof counts the terminator too, so one is taken off: 14 characters remain.
constexpr size_t kInkCostKeyPrefixLength = sizeof kInkCostKeyPrefix - 1;
// Size of the key, value and type arrays of an element, which PutCell and CellText take by
// reference. A cell holds at most 255 bytes of text and the terminator.
constexpr size_t kCellSize = 256;

// Folds A to Z only and asks no locale, so the bytes of non-ASCII text pass through unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A null text equals nothing, not even another null.
bool EqualsIgnoringCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  // The loop also ends when just one text runs out, so both must stand at their terminator here:
  // "Cost" against "CostX" compares '\0' with 'X' and fails.
  return *a == *b;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// The whole text, or the empty text when it does not fit the cell with its terminator.
void PutCell(char (&cell)[kCellSize], const char* text) {
  // The scan stops after 256 bytes, so a length of 256 means that no terminator was found in
  // reach. The longest text kept has 255 bytes.
  const size_t length = text ? strnlen(text, kCellSize) : 0;
  if (length >= kCellSize) {
    cell[0] = '\0';
    return;
  }
  // The empty literal gives memcpy a valid source for a null text, even though nothing is copied
  // then.
  std::memcpy(cell, text ? text : "", length);
  cell[length] = '\0';
}

// Stops at the end of the cell, so a cell without a terminator is read as 256 bytes and not past
// its end.
std::string CellText(const char (&cell)[kCellSize]) { return std::string(cell, strnlen(cell, kCellSize)); }

// Columns whose values are amounts, counts or sizes; all others hold texts.
bool IsNumericColumn(const std::string& key) {
  // These names are compared with their case, unlike the two prefixes tested after the loop.
  for (const char* name : {"Cost", "PaperCost", "InkCostTotal", "InkCostTotalEtc", "job_record_number",
                           "job_impressions_completed", "job_used_area", "job_used_size_height", "job_used_size_width",
                           "job_data_size_height", "job_data_size_width"})
    if (key == name) return true;
  return StartsWithIgnoringCase(key, kInkCostKeyPrefix) || StartsWithIgnoringCase(key, "job_used_ink_");
}

// An optional minus, digits, and optionally a point with digits.
bool IsPlainNumber(std::string_view text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const auto digits = [&] {
    // Consumes digits from i on and reports whether there was at least one; i stays behind the
    // last digit for the next test.
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  // The comma steps over the point before digits are required, so "12.5" passes and "12." does
  // not.
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return false;
  return i == text.size();
}

// The writer guards every text against formula injection; a numeric column's value is marked as
// a number so that a negative amount stays a number. A printer's non-numeric text in such a
// column stays text, and guarded.
std::string CellType(const std::string& key, std::string_view value) {
  if (value.empty()) return std::string();  // none is written as none, in every column
  std::string type = CJobCostMaker::GetFieldValueType(key.c_str());
  // "-3.250" under "Cost" becomes a number, while a mask text such as "***" in the same column
  // keeps the empty type.
  if (type.empty() && IsNumericColumn(key) && IsPlainNumber(value)) type = "number";
  return type;
}

// Reads the leading number and ignores what follows it: "12abc" gives 12. Text without a number,
// or with one out of range, leaves the value at 0.
double ParseNumber(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  while (begin < text.data() + text.size() && *begin == ' ') ++begin;
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are stepped over by
  // hand.
  if (begin < text.data() + text.size() && *begin == '+') ++begin;
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

// printf's "%.3f" over the "C" rules.
std::string Fixed3(double value) {
  // In fixed form a very large double needs more than 64 characters; to_chars then reports an
  // error and the result is the empty text.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// The caller's format with every "%s" replaced by the text and "%%" by "%"; nothing else of the
// format is interpreted, so a stray conversion in a translated text cannot read past the one
// argument.
std::string FormatMissingPaperName(const char* format, const std::string& text) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    // p[0] is not the terminator here, so p[1] can be read; at worst it is the terminator, and a
    // lone "%" at the end is copied as it is. The format "100%% %s" with the text "Matte" gives
    // "100% Matte".
    if (p[0] == '%' && p[1] == 's') {
      out += text;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  // Cut to 255 bytes so that the text still fits a cell with its terminator.
  if (out.size() >= kCellSize) out.resize(kCellSize - 1);
  return out;
}

// A code the table does not know is shown as itself, so a value is never lost for want of a
// translation.
std::string Lookup(const JobCostCsvContext::TextMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? key : it->second;
}

// Shared by the result, purpose and logical name tables, whose entry types differ but all have a
// key and a text.
template <typename Entry>
void ConvertTextTable(JobCostCsvContext::TextMap* map, const Entry* data, int count) {
  if (!map) return;
  map->clear();
  // Null data leaves the map empty and entries without a key are skipped. emplace does not
  // overwrite, so the first of two equal keys wins; a null text is stored as empty.
  for (int i = 0; data && i < count; ++i)
    if (data[i].key) map->emplace(data[i].key, data[i].text ? data[i].text : "");
}

// What one job's row reads: its priced record, parsed once, and its cost set.
class RowSource {
 public:
  // The job is not owned and must outlive this object, because Parsed() and PrinterId() hand out
  // references into it.
  explicit RowSource(CJobCostData* job) : m_job(job) {
    // GetJobCostData leaves the detail pointers untouched when a job has no ink entries. Zeroed
    // first, they are null then, and the destructor's free does nothing.
    std::memset(&m_record, 0, sizeof m_record);
    m_job->GetJobCostData(&m_record);
    // Has to come after GetJobCostData: that call parses and prices a pending line, while
    // GetCostSet only reads what has already been calculated.
    m_costs = m_job->GetCostSet();
  }
  ~RowSource() {
    // No allocator was passed to GetJobCostData, so the pairs come from calloc and are released
    // with free.
    std::free(m_record.inkCostDetails.pairs);
    std::free(m_record.inkUsedDetails.pairs);
  }
  // A copy would hold the same pair pointers and free them a second time.
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  const tagCCJOBCOST_DATA_t& Record() const { return m_record; }
  const CCostSet& Costs() const { return m_costs; }
  const ParsedData& Parsed() const { return m_job->GetParsedData(); }
  const std::string& PrinterId() const { return m_job->GetPrinterID(); }
  // Fields the engine does not interpret are shown only when the printer discloses them (0);
  // 1 (not disclosed), 2 (not reported) and an unknown printer mask them.
  bool DisclosesUnknownFields() {
    // -1 means not asked yet. The printer is asked at most once per row, and only when a column
    // needs the answer.
    if (m_disclosure < 0) {
      unsigned value = 2;
      const int result = GetPrinterDefaultFieldDisclosureIF(PrinterId().c_str(), &value);
      if (result != 0) {
        CORE_LOG_ERROR(result, "GetPrinterDefaultFieldDisclosureIF() failed.");
        // Set again because the failed call may have changed the value; a failure therefore masks
        // the fields.
        value = 2;
      }
      m_disclosure = static_cast<int>(value);
    }
    return m_disclosure == 0;
  }

 private:
  CJobCostData* m_job;
  tagCCJOBCOST_DATA_t m_record;
  CCostSet m_costs;
  int m_disclosure = -1;
};

// Gives the text of one column for one job. Exact keys are tested first, then the two ink
// prefixes, and what is left is a field the engine does not interpret. The order matters where an
// exact key also carries a prefix.
std::string FieldValue(const std::string& key, RowSource& row, const char* sizeText, const JobCostCsvContext& c) {
  const tagCCJOBCOST_DATA_t& r = row.Record();
  const CCostSet& costs = row.Costs();
  const ParsedData& parsed = row.Parsed();
  auto cost = [&](const CCost& value) { return CJobCostMaker::GetCostCsvStringFrom(value, c.maskText, c.overflowText); };
  if (key == "Cost") {
    // Adds up the cost set rather than taking the record's totalCost, in which an undetermined
    // part simply counts as 0.
    CCost total = costs.paper();
    total += costs.ink();
    total += costs.etc();
    return cost(total);
  }
  if (key == "PrinterName") return CellText(r.printerName);
  if (key == "SectionID" || key == "job_account_item_id1") return CellText(r.accountItemId1);
  if (key == "job_account_item_id2") return CellText(r.accountItemId2);
  if (key == "PaperCost") return cost(costs.paper());
  if (key == "InkCostTotal") return cost(costs.ink());
  if (key == "InkCostTotalEtc") return cost(costs.etc());
  if (key == "InkCostDetail") return CellText(r.inkCostList);
  if (key == "InkUsedDetail") return CellText(r.inkUsedList);
  if (key == "job_name") return CellText(r.jobName);
  // Stored among the unrecognised data, but answered here, before the disclosure test at the end,
  // so it is written for printers that mask other unknown fields.
  if (key == "job_record_number") {
    auto it = parsed.unrecognisedData.find(key);
    return it == parsed.unrecognisedData.end() ? std::string() : it->second;
  }
  // A time that did not come is written as none, not as the start of 1970 or a span from it.
  if (key == "job_time_at_completed") return r.durationText[0] ? corenumber::Format(r.duration) : std::string();
  // The text only tells whether the time came and could be converted; the column gets the number
  // itself, in seconds since 1970.
  if (key == "job_time_at_processing")
    return r.processingTimeText[0] ? corenumber::Format(r.processingTime) : std::string();
  if (key == "job_printquality") return CellText(r.printQuality);
  if (key == "job_description") return CellText(r.description);
  if (key == "job_printpurpose") return Lookup(c.purposeMap, CellText(r.printPurpose));
  if (key == "job_inputbin_logical_name") return Lookup(c.logicalNameMap, CellText(r.inputBinLogicalName));
  if (key == "job_complete_state") return Lookup(c.resultMap, CellText(r.completeState));
  if (key == "job_impressions_completed") return CellText(r.impressions);
  if (key == "job_owner") return CellText(r.owner);
  // A measure that did not come is an empty cell in the record, and the unit conversions pass an
  // empty text through, so the column stays empty instead of showing 0.
  if (key == "job_used_area") return CJobCostMaker::convertAreaUnit(CellText(r.usedArea), c.areaUnit);
  // Heights follow the length unit and widths the width unit, so one row can mix two units.
  if (key == "job_used_size_height") return CJobCostMaker::convertLengthUnit(CellText(r.height), c.lengthUnit);
  if (key == "job_used_size_width") return CJobCostMaker::convertLengthUnit(CellText(r.width), c.widthUnit);
  if (key == "job_data_size_height") return CJobCostMaker::convertLengthUnit(CellText(r.dataHeight), c.lengthUnit);
  if (key == "job_data_size_width") return CJobCostMaker::convertLengthUnit(CellText(r.dataWidth), c.widthUnit);
  if (key == "job_media_type_name") {
    const std::string type = CellText(r.mediaTypeName);
    // A printer's own name for the media type wins, provided it is not empty. An unknown printer,
    // an unknown type or an empty name all fall through to the caller's format for missing paper
    // names.
    if (auto printer = c.capsMap.find(row.PrinterId()); printer != c.capsMap.end())
      if (auto name = printer->second.find(type); name != printer->second.end() && !name->second.empty())
        return name->second;
    return FormatMissingPaperName(c.missingPaperNameFormat, type);
  }
  if (key == "job_data_size_name") {
    // A size text from the caller replaces the logged one, and the paper name map is then applied
    // to whichever was taken.
    std::string size = sizeText ? std::string(sizeText) : CellText(r.dataSizeName);
    if (c.paperNameMap)
      if (auto it = c.paperNameMap->find(size); it != c.paperNameMap->end()) size = it->second;
    return size;
  }
  // Must stand before the prefix test below: the total shares the ink prefix but is not among the
  // colours in parsed.inkUsed, so it would come out empty there.
  if (key == "job_used_ink_total") return CJobCostMaker::convertInkUnit(CellText(r.inkUsedTotal));
  if (StartsWithIgnoringCase(key, kInkUsedPrefix)) {
    for (const auto& [name, amount] : parsed.inkUsed)
      if (EqualsIgnoringCase(name.c_str(), key.c_str())) return CJobCostMaker::convertInkUnit(corenumber::Format(amount));
    // The job's line has no amount for this colour; another job's field set can still have given
    // the file such a column.
    return std::string();
  }
  if (StartsWithIgnoringCase(key, kInkCostKeyPrefix))
    return CJobCostMaker::GetInkDetailCostCsvStringFrom(key.substr(kInkCostKeyPrefixLength), costs, c.maskText,
                                                        c.overflowText);
  // The mask is written whether or not the job has a value, so a masked column does not reveal
  // which jobs had one.
  if (!row.DisclosesUnknownFields()) return c.maskText;
  auto it = parsed.unrecognisedData.find(key);
  return it == parsed.unrecognisedData.end() ? std::string() : it->second;
}

// Shared check of buildJobCostRecord and GetFieldValueFromJobCostData. The former has no single
// key to check and passes an empty one.
bool ContextComplete(const char* key, const void* job, const JobCostCsvContext& c) {
  if (key && job && c.missingPaperNameFormat && c.maskText && c.overflowText) return true;
  CORE_LOG_ERROR(0,
                 "pTargetFieldName or pJobCostData or pUnknownPaperNameFormat or pMaskString or pOverflowString is "
                 "NULL.");
  return false;
}

}  // namespace

// ---- keys and header ----------------------------------------------------------------------------

// The ink total shares the ink prefix but is no colour: it has no cost of its own.
void CJobCostMaker::AddInkCostKeyListDependOn(const char* fieldName, std::vector<std::string>& keys) {
  if (!CField::IsInkUsedFieldName(fieldName)) return;
  // Swaps the ink prefix for the cost prefix: a field named by the ink prefix plus "Cyan" gives
  // "InkCostDetail_Cyan".
  keys.push_back(kInkCostKeyPrefix + std::string(fieldName + kInkUsedPrefixLength));
}

// Sets the column order for the header and for each job's field set. Positions in this list are
// the keys of a FieldIndexMap, so list and map must come from the same call. A set of "job_name"
// and one colour gives 8 keys: Cost, PrinterName, the two fields, PaperCost, InkCostTotal, the
// colour's cost and InkCostTotalEtc.
void CJobCostMaker::createCsvFieldKeyList(const tagJOBLOGDB_FIELDSET_t& fieldSet, std::vector<std::string>* keys) {
  if (!keys) {
    CORE_LOG_ERROR(0, "pFieldKeyList is NULL.");
    return;
  }
  keys->clear();
  keys->push_back("Cost");
  keys->push_back("PrinterName");
  // A set without a field array counts as empty, whatever its count says.
  const int count = fieldSet.fields ? fieldSet.count : 0;
  // Reads at most 64 bytes, so a name that fills its array needs no terminator.
  auto name = [&](int i) { return std::string(fieldSet.fields[i].name, strnlen(fieldSet.fields[i].name, 64)); };
  for (int i = 0; i < count; ++i) keys->push_back(name(i));
  keys->push_back("PaperCost");
  keys->push_back("InkCostTotal");
  // A second pass over the fields, so that the colour costs stand together behind the ink total
  // instead of next to their amounts.
  for (int i = 0; i < count; ++i) AddInkCostKeyListDependOn(name(i).c_str(), *keys);
  keys->push_back("InkCostTotalEtc");
}

// Takes the first localized element whose key matches, and that element's spelling of the key goes
// into the header. Without a match the key serves as its own title.
void CJobCostMaker::CreateCsvHeaderField(const char* key, const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized,
                                         tagJOBCOST_ELEMENT_t* element) {
  if (!key || !element) return;
  for (int i = 0; localized.elements && i < localized.count; ++i) {
    const tagJOBCOST_ELEMENT_t& candidate = localized.elements[i];
    // The length test comes first: EqualsIgnoringCase looks for a terminator, and a key without
    // one would be read past its array.
    if (strnlen(candidate.key, kCellSize) < kCellSize && EqualsIgnoringCase(candidate.key, key)) {
      *element = candidate;
      // Only the key was checked above, so the copied value and type get their terminators here.
      element->value[kCellSize - 1] = element->type[kCellSize - 1] = '\0';
      return;
    }
  }
  PutCell(element->key, key);
  PutCell(element->value, key);
  element->type[0] = '\0';
}

// Failures are only logged: the row then keeps what it had, or gets a count of 0 when the
// allocation fails. Callers therefore pass a zeroed row and look at its count.
void CJobCostMaker::createCsvHeader(const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& localized, tagJOBCOST_RECORD_t& row) {
  if (!StartJobLogDB()) {
    CORE_LOG_ERROR(-1, "StartJobLogDB() failed.");
    return;
  }
  tagJOBLOGDB_FIELDSET_t merged{};
  // A database function that is not there counts as a failed call.
  const int result = m_db.GetMergedFieldSet ? m_db.GetMergedFieldSet(&merged) : -1;
  // Ended before the result is looked at, so that the error return is balanced with StartJobLogDB
  // as well.
  EndJobLogDB();
  if (result != 0) {
    CORE_LOG_ERROR(result, "JobLogDB_GetMergedFieldSet() failed.");
    return;
  }
  std::vector<std::string> keys;
  createCsvFieldKeyList(merged, &keys);
  // The keys are copies, so the field set can be released before the elements are filled.
  if (m_db.ReleaseFieldSet) m_db.ReleaseFieldSet(&merged);
  // The list holds at least its five fixed keys, so calloc is never asked for zero elements here.
  auto* elements = static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(keys.size(), sizeof(tagJOBCOST_ELEMENT_t)));
  if (!elements) {
    CORE_LOG_ERROR(0, ("malloc() failed. csvHeaderFieldIdList.size()=" + corenumber::Format(uint64_t{keys.size()}))
                          .c_str());
    row.count = 0;
    return;
  }
  for (size_t i = 0; i < keys.size(); ++i) CreateCsvHeaderField(keys[i].c_str(), localized, &elements[i]);
  // The row owns the array from here on; destroyJobCostRecord frees it.
  row.elements = elements;
  row.count = static_cast<uint32_t>(keys.size());
}

// Maps each position in the job's own key list to a column of the header. If the header starts
// Cost, PrinterName, job_name, job_owner and the job's set has only job_owner, position 2 maps to
// column 3. Map and keys may be used only after a true result.
bool CJobCostMaker::createFieldIndexMap(const tagJOBCOST_RECORD_t& header, unsigned fieldSetId, FieldIndexMap* map,
                                        std::vector<std::string>* keys) {
  if (!map || !keys) {
    CORE_LOG_ERROR(0, "pFieldIndexMap or pFieldKeyList is NULL.");
    return false;
  }
  tagJOBLOGDB_FIELDSET_t fieldSet{};
  // Starts as a failure, so a database that does not start ends in the same error branch as a
  // failed read.
  int result = -1;
  if (StartJobLogDB()) {
    result = m_db.GetFieldSet ? m_db.GetFieldSet(fieldSetId, &fieldSet) : -1;
    EndJobLogDB();
  }
  if (result != 0) {
    CORE_LOG_ERROR(result, ("JobLogDB_GetFieldSet() failed. fieldSetId=" + corenumber::Format(int64_t{fieldSetId}))
                               .c_str());
    return false;
  }
  createCsvFieldKeyList(fieldSet, keys);
  if (m_db.ReleaseFieldSet) m_db.ReleaseFieldSet(&fieldSet);
  map->clear();
  for (size_t k = 0; k < keys->size(); ++k) {
    const std::string& key = (*keys)[k];
    if (key.empty()) {
      CORE_LOG_ERROR(0, "fieldKey is empty.");
      continue;
    }
    for (uint32_t column = 0; header.elements && column < header.count; ++column) {
      // The first matching column is taken. A key without a column gets no entry, and its value is
      // not written.
      if (EqualsIgnoringCase(header.elements[column].key, key.c_str())) {
        (*map)[static_cast<unsigned>(k)] = column;
        break;
      }
    }
  }
  return true;
}

// Builds the header without translations, so titles equal keys, and keeps the colour columns under
// the prefix. The caller owns out->elements afterwards; what out held before is overwritten, not
// freed.
int CJobCostMaker::GetMergedInkFields(const char* prefix, tagJOBCOST_RECORD_t* out) {
  if (!out || !prefix) {
    CORE_LOG_ERROR(-1, "invalid parameter.");
    return -1;
  }
  tagJOBCOST_RECORD_t all{};
  createCsvHeader(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t{}, all);
  std::vector<tagJOBCOST_ELEMENT_t> kept;
  // The ink columns are the colours; the ink total shares the ink prefix but is its own column.
  for (uint32_t i = 0; all.elements && i < all.count; ++i) {
    const std::string key = CellText(all.elements[i].key);
    if (StartsWithIgnoringCase(key, prefix) && CField::NameToFieldId(key.c_str()) != kFieldIdInkUsedTotal)
      kept.push_back(all.elements[i]);
  }
  // kept holds copies of the elements, so the full header can go before the result is allocated.
  destroyJobCostRecord(all);
  out->elements = nullptr;
  out->count = 0;
  // No matching column is a success with null elements and a count of 0.
  if (kept.empty()) return 0;
  out->elements = static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(kept.size(), sizeof(tagJOBCOST_ELEMENT_t)));
  if (!out->elements) {
    CORE_LOG_ERROR(-1, "calloc() failed.");
    return -1;
  }
  std::copy(kept.begin(), kept.end(), out->elements);
  out->count = static_cast<uint32_t>(kept.size());
  return 0;
}

// Leaves the record empty, so destroying it again does nothing; the export's failure path relies
// on that.
void CJobCostMaker::destroyJobCostRecord(tagJOBCOST_RECORD_t& record) {
  std::free(record.elements);
  record.elements = nullptr;
  record.count = 0;
}

// ---- one job's row --------------------------------------------------------------------------------

void CJobCostMaker::buildJobCostRecord(const tagJOBCOST_RECORD_t* header, tagJOBCOST_RECORD_t* row, CJobCostData* job,
                                       const char* sizeText, const JobCostCsvContext& context,
                                       const std::vector<std::string>& keys, const FieldIndexMap& columns) {
  if (!header || header->count == 0 || !header->elements || !context.maskText || !context.overflowText || !row) {
    CORE_LOG_ERROR(0, "header or pMaskString or pOverflowString is NULL. or header->RecordCount is 0.");
    return;
  }
  // The old array is not freed here, so the caller must have destroyed the previous row. calloc
  // zeroes the cells, and a column that this job's field set lacks stays an empty text.
  row->elements = static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(header->count, sizeof(tagJOBCOST_ELEMENT_t)));
  if (!row->elements) {
    CORE_LOG_ERROR(0, ("calloc() failed. header->RecordCount=" + corenumber::Format(int64_t{header->count})).c_str());
    row->count = 0;
    return;
  }
  row->count = header->count;
  for (uint32_t i = 0; i < header->count; ++i) std::memcpy(row->elements[i].key, header->elements[i].key, kCellSize);
  // Checked after the keys are copied: without a job or a paper name format the row still has the
  // header's shape, with empty values.
  if (!ContextComplete("", job, context)) return;
  RowSource source(job);
  for (const auto& [position, column] : columns) {
    // Passes over entries that do not fit this key list or header, as when the map was built for
    // another one.
    if (position >= keys.size() || column >= row->count) continue;
    const std::string& key = keys[position];
    const std::string value = FieldValue(key, source, sizeText, context);
    if (!CopyShownText(row->elements[column].value, value)) CORE_LOG_ERROR(0, "U_STRCPY_S() failed.");
    // The type is judged by what the cell now holds, not by the value handed to the copy.
    const char* cell = row->elements[column].value;
    PutCell(row->elements[column].type, CellType(key, std::string_view(cell, strnlen(cell, kCellSize))).c_str());
  }
}

// Gives one column's text without a type. Each call fills a whole job record; for many columns of
// one job, buildJobCostRecord does that once.
std::string CJobCostMaker::GetFieldValueFromJobCostData(const char* key, CJobCostData* job, const char* sizeText,
                                                        const JobCostCsvContext& context) {
  if (!ContextComplete(key, job, context)) return std::string();
  RowSource source(job);
  return FieldValue(key, source, sizeText, context);
}

std::string CJobCostMaker::GetFieldValueType(const char* key) {
  if (!key) {
    CORE_LOG_ERROR(0, "pTargetFieldName is NULL.");
    return std::string();
  }
  // The completed column carries the span from processing to completion, not a point in time,
  // hence the different type from the processing column.
  if (std::strcmp(key, "job_time_at_completed") == 0) return "timespan";
  if (std::strcmp(key, "job_time_at_processing") == 0) return "datetime";
  return std::string();
}

// ---- cost and unit texts ------------------------------------------------------------------------------

std::string CJobCostMaker::GetCostCsvStringFrom(const CCost& cost, const char* maskText, const char* overflowText) {
  if (!maskText || !overflowText) return std::string();
  // The mask is tested before the overflow, so an overflowed cost has to count as fixed for its
  // own text to appear; CJobCostData::GetCostSet marks paper costs that way.
  if (!cost.isFixed()) return maskText;
  if (cost.isOverflowed()) return overflowText;
  return convertCostUnit(corenumber::Format(cost.value()));
}

std::string CJobCostMaker::GetInkDetailCostCsvStringFrom(const std::string& color, const CCostSet& costs,
                                                         const char* maskText, const char* overflowText) {
  const CCost* cost = costs.inkDetail(color);
  // A colour without an entry in the cost set is masked like an undetermined cost.
  if (!cost) return maskText ? maskText : "";
  return GetCostCsvStringFrom(*cost, maskText, overflowText);
}

// Places the point in the digits themselves, so no amount is rounded: "12345" gives "12.345" and
// "7" gives "0.007". Expects digits without a sign.
std::string CJobCostMaker::convertCostUnit(const std::string& thousandths) {
  if (thousandths.empty()) return std::string();
  const std::string whole = thousandths.size() > 3 ? thousandths.substr(0, thousandths.size() - 3) : "0";
  std::string fraction = thousandths.size() > 3 ? thousandths.substr(thousandths.size() - 3) : thousandths;
  // The fraction has at most three digits here, so the subtraction cannot wrap.
  fraction.insert(0, 3 - fraction.size(), '0');
  return whole + "." + fraction;
}

std::string CJobCostMaker::convertLengthUnit(const std::string& micrometres, unsigned unit) {
  if (micrometres.empty()) return std::string();
  const double value = ParseNumber(micrometres);
  // Units are 1 centimetre, 2 metre, 3 millimetre, 4 foot and 5 inch. 210000 gives "21.000",
  // "0.210", "210.000", "0.689" and "8.268" in that order; another unit leaves the micrometres as
  // they are.
  switch (unit) {
    case 1: return Fixed3(value / 10000);
    case 2: return Fixed3(value / 1000000);
    case 3: return Fixed3(value / 1000);
    case 4: return Fixed3(value / 1000 / 304.8);
    case 5: return Fixed3(value / 1000 / 25.4);
    default: return micrometres;
  }
}

std::string CJobCostMaker::convertAreaUnit(const std::string& squareCentimetres, unsigned unit) {
  if (squareCentimetres.empty()) return std::string();
  if (unit == 1) return Fixed3(ParseNumber(squareCentimetres) / 10000);
  if (unit == 2) {
    long long area = 0;
    std::from_chars(squareCentimetres.data(), squareCentimetres.data() + squareCentimetres.size(), area);
    // Square feet times 10000, at 10.76391 to the square metre. 10000 cm² give 107639 after the
    // division drops the rest, and so "10.764". The 128-bit product cannot overflow for a 64-bit
    // area.
    const __int128 squareFeet = static_cast<__int128>(area) * 1076391 / 100000;
    return Fixed3(static_cast<double>(squareFeet) / 10000);
  }
  return squareCentimetres;
}

std::string CJobCostMaker::convertInkUnit(const std::string& microlitres) {
  if (microlitres.empty()) return std::string();
  // Thousandths become whole units: "1500" gives "1.500".
  return Fixed3(ParseNumber(microlitres) / 1000);
}

// ---- the application's tables ----------------------------------------------------------------------

void CJobCostMaker::ConvertToPrinterResultStringMap(JobCostCsvContext::TextMap* map,
                                                    const PRINTER_RESULT_STRING_DATA* data, int count) {
  ConvertTextTable(map, data, count);
}

void CJobCostMaker::ConvertToPrinterPurposeStringMap(JobCostCsvContext::TextMap* map,
                                                     const PRINTER_PURPOSE_STRING_DATA* data, int count) {
  ConvertTextTable(map, data, count);
}

void CJobCostMaker::ConvertToLogicalNameStringMap(JobCostCsvContext::TextMap* map,
                                                  const LOGICAL_NAME_STRING_DATA* data, int count) {
  ConvertTextTable(map, data, count);
}

// Stores whole entries under their names; of two entries with the same name the first is kept.
void CJobCostMaker::ConvertToPaperNameIdDataMap(std::unordered_map<std::string, PAPER_NAME_ID_DATA>* map,
                                                const PAPER_NAME_ID_DATA* data, int count) {
  if (!map) return;
  map->clear();
  for (int i = 0; data && i < count; ++i)
    if (data[i].name) map->emplace(data[i].name, data[i]);
}

// ---- the main window's export ------------------------------------------------------------------------

int CJobCostMaker::ReqJobCostExportOnMainWindow(const char* path, const std::vector<int>& indexes,
                                                const std::vector<const char*>& sizeTexts,
                                                const JobCostCsvContext& context,
                                                const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header) {
  if (!path) return -1;
  CDataExporter exporter(m_exporter);
  const int opened = exporter.Open(path);
  if (opened != 0) return opened;
  // Each index goes with the size text at the same place, so the shorter list sets the number of
  // jobs.
  const size_t n = std::min(indexes.size(), sizeTexts.size());
  tagJOBCOST_RECORD_t headerRow{};
  tagJOBCOST_RECORD_t row{};
  // Closes the file before removing it. Both records start zeroed, so this path can run before
  // either has been filled.
  auto fail = [&](const char* message) {
    CORE_LOG_ERROR(-1, message);
    exporter.Close();
    zfile::Files().Remove(path);
    destroyJobCostRecord(headerRow);
    destroyJobCostRecord(row);
    return -1;
  };
  createCsvHeader(header, headerRow);
  // createCsvHeader reports its failures only through an empty row.
  if (headerRow.count == 0) return fail("the CSV header has no columns.");
  // The units chosen with the header override those of the caller's context, so the values match
  // the titles.
  JobCostCsvContext units = context;
  units.lengthUnit = header.lengthUnit;
  units.widthUnit = header.widthUnit;
  units.areaUnit = header.areaUnit;
  // Each row is written as soon as it is built, so a large selection never sits in memory.
  int result = exporter.WriteBOM();
  if (result == 0) result = exporter.Write(headerRow);
  FieldIndexMap columns;
  std::vector<std::string> keys;
  bool haveMap = false;
  unsigned mapFieldSet = 0;
  for (size_t i = 0; result == 0 && i < n; ++i) {
    CJobCostData* job = ValidIndex(indexes[i]) ? GetJobCostDataAt(indexes[i]) : nullptr;
    // An index without a job adds no row and does not end the export.
    if (!job) continue;
    if (job->GetPrinterID().empty())
      CORE_LOG_ERROR(0, ("the job has no price book, its costs are written masked. index=" +
                         corenumber::Format(int64_t{indexes[i]}) +
                         " fieldSetId=" + corenumber::Format(int64_t{job->GetFieldSetId()}))
                            .c_str());
    // The map is rebuilt only when the field set differs from the last job's, which spares a
    // database read per row. haveMap is needed beside the id because mapFieldSet starts at 0,
    // which could match a job's id.
    if (!haveMap || job->GetFieldSetId() != mapFieldSet) {
      haveMap = createFieldIndexMap(headerRow, job->GetFieldSetId(), &columns, &keys);
      if (!haveMap) return fail("createFieldIndexMap() failed.");
      mapFieldSet = job->GetFieldSetId();
    }
    buildJobCostRecord(&headerRow, &row, job, sizeTexts[i], units, keys, columns);
    result = exporter.Write(row);
    // Frees the row before the next pass, since buildJobCostRecord overwrites the pointer.
    destroyJobCostRecord(row);
  }
  const int closed = exporter.Close();
  if (closed != 0) {
    CORE_LOG_ERROR(closed, "CDataExporter::Close() failed.");
    // An earlier write error is kept; the close error counts only when the writing went well.
    if (result == 0) result = closed;
  }
  destroyJobCostRecord(headerRow);
  return result;
}
