// The job-log filters kept in step with what the core knows (its printers, the time span of the
// stored job logs, the names in them), the manager's printer list built on the way, the periods
// of the tabulation, and the saved filters turned into the database's filter record.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "CLogManager.h"
#include "CTimeUtility.h"
#include "CostCalculateManager.h"

namespace {

using Span = CConfigManager::SEARCH_SPAN_VALUE;

const char* const kNotInitialized = "CCostCalcLibWrapper is not initialized";
// The longest walk back to a period start: a week, or a year of days.
constexpr int kWeekSteps = 7;
constexpr int kYearSteps = 366;

// strnlen stops at the field's size, so a field filled to its last byte without a terminator is
// not read past its end.
CString FixedText(const char* text, size_t size) { return CString(text, strnlen(text, size)); }

// Zero-padded dates such as "2024/03/04" are always comparable as keys of the saved spans, and
// their ten characters select the date-only format in ChangeCStringToTimeT.
std::string FormatDate(const tm& date) {
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y/%m/%d", &date);
  return text;
}

// The line is a parameter so that the log shows the caller's position and not this helper's.
void WriteInt(unsigned line, const char* name, int value) {
  CLogManager::getInstance()->WriteInt(__FILE__, line, 4, name, value);
}

// One day earlier; false when the date can no longer be converted to a time.
bool StepBackOneDay(tm* date) {
  // On the first of a month the day becomes 0, and normalizing turns it into the last day of the
  // month before. The loops in GetSpanListStartTime also depend on it to refresh tm_wday and
  // tm_mon, which they compare.
  date->tm_mday -= 1;
  CTimeUtility::normalizeTime(date);
  return CTimeUtility::ConvertFromLocalDateToUTCTime(*date) >= 0;
}

// A start index outside its range means the range's first value (a negative weekday, Saturday).
int WeekdayStart(int start) { return start < 0 ? 6 : (start > 6 ? 0 : start); }
// Months count from 1 here, while tm_mon counts from 0, so the caller subtracts 1.
int MonthStart(int start) { return start < 1 || start > 12 ? 1 : start; }
int DayStart(int start) { return start < 1 || start > 31 ? 1 : start; }

// The tick of each saved key (its first entry), looked up in constant time: a rebuild over many
// thousand names or days would otherwise search the saved list once per entry.
class SavedTicks {
 public:
  template <typename List, typename KeyOf>
  SavedTicks(const List& saved, bool ignoreCase, KeyOf keyOf) : m_ignoreCase(ignoreCase) {
    // emplace ignores a key that is already present, so the first of several equal entries decides
    // the tick, as in AddFilterData.
    for (const auto& entry : saved) m_ticks.emplace(Key(keyOf(entry)), entry.second);
  }
  // Appends (entry, tick) to `rebuilt` as AddFilterData does; true when the key was not saved.
  template <typename List, typename Entry>
  bool Add(const std::string& key, Entry entry, List& rebuilt) const {
    const auto it = m_ticks.find(Key(key));
    // A key that was not saved starts ticked, so new printers, names or periods are included until
    // the user unticks them.
    rebuilt.push_back({std::move(entry), it == m_ticks.end() ? true : it->second});
    return it == m_ticks.end();
  }

 private:
  // Used both for storing and for looking up, so the two sides cannot differ in how they treat
  // case.
  std::string Key(std::string text) const {
    if (m_ignoreCase)
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  bool m_ignoreCase;
  std::unordered_map<std::string, bool> m_ticks;
};

}  // namespace

// ---- printers -----------------------------------------------------------------------------------

bool CCostCalculateManager::AddFilterData(const BasicFilterList& saved, const char* key, bool ignoreCase,
                                          BasicFilterList& rebuilt, bool* tick) {
  // These defaults stand when the loop finds no match: the entry is ticked and reported as new.
  bool checked = true;
  bool isNew = true;
  for (const auto& [text, selected] : saved) {
    if (ignoreCase ? strcasecmp(text.c_str(), key) == 0 : text == key) {
      checked = selected;
      isNew = false;
      break;
    }
  }
  rebuilt.emplace_back(key, checked);
  if (tick) *tick = checked;
  return isNew;
}

// Uses the printer's position in the core's list both as listID and as map key, so ids are valid
// only until the next UpdatePrinterFilter, which clears and refills the map.
void CCostCalculateManager::AddPrinterList(int index, bool tick, const tagPRINTER_INFO_t& printer) {
  CPrinterListData row;
  row.listID = index;
  row.checkStatus = tick;
  const CString name = FixedText(printer.name, sizeof printer.name);
  // The name of a printer that is not registered gets the resource text in front; this longer name
  // is also what GetPrinterName returns.
  row.printerName = printer.regist ? name : CConfigManager::GetResourceString("IDS_CM111") + name;
  row.printerID = FixedText(printer.printerId, sizeof printer.printerId);
  row.portName = FixedText(printer.portName, sizeof printer.portName);
  row.connectionType = FixedText(printer.connectionIF, sizeof printer.connectionIF);
  row.entryRegister = printer.regist != 0;
  row.locationId = printer.locationId;
  row.nicIndex = printer.nicIndex;
  row.defaultFieldDisclosure = static_cast<int32_t>(printer.defaultFieldDisclosure);
  std::lock_guard<CLockObject> lock(m_lock);
  m_printerList.SetAt(index, row);
}

// Searches linearly and ignores case, since the map is keyed by list position and not by printer
// ID. row may be null when only existence matters, and is left untouched when nothing matches.
bool CCostCalculateManager::FindPrinterData(CString id, CPrinterListData* row) const {
  // Locking changes the lock object, so a const method has to cast the constness away.
  std::lock_guard<CLockObject> lock(const_cast<CLockObject&>(m_lock));
  int key = 0;
  CPrinterListData data;
  for (DummyPOSITION* pos = m_printerList.GetStartPosition(); pos;) {
    m_printerList.GetNextAssoc(pos, key, data);
    if (data.printerID.CompareNoCase(id) == 0) {
      if (row) *row = data;
      return true;
    }
  }
  return false;
}

// An unknown ID gives an empty name, which cannot be told from a printer whose name is empty.
CString CCostCalculateManager::GetPrinterName(CString id) {
  CPrinterListData row;
  return FindPrinterData(id, &row) ? row.printerName : CString();
}

void CCostCalculateManager::CollectPrinterListHeader() {
  FillHeader(m_printerListHeaders, {{1, nullptr}, {280, nullptr}});
}

// Rebuilds the printer list and both printer filters from the core's printers, keeping saved ticks
// by ID. The list and names are emptied first, so after an early return they hold nothing instead
// of outdated printers.
void CCostCalculateManager::UpdatePrinterFilter(std::vector<std::string>* names) {
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_printerList.RemoveAll();
  }
  if (names) names->clear();
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 7, kNotInitialized);
    return;
  }
  CConfigManager* config = CConfigManager::getInstance();
  // The job-log and cost filters hold separate ticks, so each is read, rebuilt and written back on
  // its own.
  const BasicFilterList saved0 = config->GetPrinterFilter(FILTERING_TYPE_JOBLOG);
  const BasicFilterList saved1 = config->GetPrinterFilter(FILTERING_TYPE_COST);
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
  auto release = CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF);
  if (count < 0) {
    // The array is handed back to the core on this path as well as at the end of the method.
    release(&list);
    Log(__LINE__, 10, "GetPrinterList is failed.", 'w');
    return;
  }
  BasicFilterList rebuilt0, rebuilt1;
  // Starts true as soon as either filter was saved, so the rebuilt lists are then written back
  // even if nothing differs. With both empty, the first printer processed sets it through new0 or
  // new1.
  bool save = !saved0.empty() || !saved1.empty();
  {
    // Held over the whole rebuild so that other threads do not see a half-filled list.
    // AddPrinterList and GetPrinterName take m_lock again inside, so the lock must allow the same
    // thread to enter it repeatedly.
    std::lock_guard<CLockObject> lock(m_lock);
    WriteInt(__LINE__, "GetPrinterList Count", count);
    for (int i = 0; list && i < count; ++i) {
      const CString id = FixedText(list[i].printerId, sizeof list[i].printerId);
      bool tick = true;
      const bool new0 = AddFilterData(saved0, id, true, rebuilt0, &tick);
      bool tick1 = true;
      const bool new1 = AddFilterData(saved1, id, true, rebuilt1, &tick1);
      // The row shows the tick of the job-log filter; tick1 affects only the saved cost filter.
      AddPrinterList(i, tick, list[i]);
      // The name is looked up in the list after AddPrinterList has stored the row, so this line
      // must follow it.
      if (names) names->push_back(GetPrinterName(id).str());
      save = save || new0 || new1;
    }
  }
  if (rebuilt0.size() != saved0.size() || rebuilt1.size() != saved1.size() || save) {
    config->SetPrinterFilter(FILTERING_TYPE_JOBLOG, rebuilt0);
    config->SetPrinterFilter(FILTERING_TYPE_COST, rebuilt1);
  }
  release(&list);
}

// ---- periods ------------------------------------------------------------------------------------

CConfigManager::SEARCH_SPAN_VALUE CCostCalculateManager::GetTabulationPeriod() const {
  // Any text not matched below, an empty one included, means one month.
  const std::string text = CConfigManager::getInstance()->GetAggregationPeriodFlgWrap().str();
  if (text == "1d") return CConfigManager::SEARCH_SPAN_ONE_DAY;
  if (text == "1w") return CConfigManager::SEARCH_SPAN_ONE_WEEK;
  if (text == "3m") return CConfigManager::SEARCH_SPAN_THREE_MONTHS;
  if (text == "6m") return CConfigManager::SEARCH_SPAN_SIX_MONTHS;
  if (text == "1y") return CConfigManager::SEARCH_SPAN_ONE_YEAR;
  return CConfigManager::SEARCH_SPAN_ONE_MONTH;
}

// Finds the first day of the period that contains date. The result anchors the list in
// UpdateSpanFilter, and later periods are counted on from it.
tm CCostCalculateManager::GetSpanListStartTime(const tm& date, Span period, int start) const {
  tm day = date;
  switch (period) {
    case CConfigManager::SEARCH_SPAN_ONE_DAY:
      return day;
    case CConfigManager::SEARCH_SPAN_ONE_WEEK: {
      const int weekday = WeekdayStart(start);
      // With start 1 (Monday), Wednesday 2024/03/06 has tm_wday 3 and goes back two days to
      // 2024/03/04.
      for (int i = 0; i < kWeekSteps && day.tm_wday != weekday; ++i)
        if (!StepBackOneDay(&day)) break;
      return day;
    }
    case CConfigManager::SEARCH_SPAN_THREE_MONTHS:
    case CConfigManager::SEARCH_SPAN_SIX_MONTHS:
    case CConfigManager::SEARCH_SPAN_ONE_YEAR: {
      // Three- and six-month periods are anchored at the yearly start month too. With start 4,
      // 2024/02/15 goes back to 2023/04/30 and then to 2023/04/01, so the first periods listed can
      // end before the given date.
      const int month = MonthStart(start) - 1;
      for (int i = 0; i < kYearSteps && day.tm_mon != month; ++i)
        if (!StepBackOneDay(&day)) break;
      day.tm_mday = 1;
      CTimeUtility::normalizeTime(&day);
      return day;
    }
    default:
      return CTimeUtility::GetPeriodStartDate(day, DayStart(start));
  }
}

// Returns the last second of the period that begins at start and, through next, the first day of
// the following one. next may point to the same object as start, because start is copied first and
// not read after next is written.
tm CCostCalculateManager::GetTabulationPeriodEndTime(const tm& start, Span period, int startIndex, tm* next) const {
  tm following = start;
  switch (period) {
    case CConfigManager::SEARCH_SPAN_ONE_DAY:
      following.tm_mday += 1;
      break;
    case CConfigManager::SEARCH_SPAN_ONE_WEEK:
      following.tm_mday += 7;
      break;
    case CConfigManager::SEARCH_SPAN_THREE_MONTHS:
    case CConfigManager::SEARCH_SPAN_SIX_MONTHS:
      following.tm_mon += period == CConfigManager::SEARCH_SPAN_THREE_MONTHS ? 3 : 6;
      // Set to the first so that adding months cannot land on a day the target month lacks.
      following.tm_mday = 1;
      break;
    case CConfigManager::SEARCH_SPAN_ONE_YEAR:
      following.tm_year += 1;
      break;
    default: {
      // The month is moved on from its first day, so that a start day the next month lacks
      // does not carry into the month after it.
      following.tm_mday = 1;
      following.tm_mon += 1;
      CTimeUtility::normalizeTime(&following);
      const tm last = CTimeUtility::GetLastDayOfThisMonth(following);
      // The configured day is used again each time, so a short month does not shift later ones.
      // With start day 31, 2023/01/31 is followed by 2023/02/28 and then 2023/03/31; the first of
      // these periods ends on 2023/02/27.
      following.tm_mday = std::min(DayStart(startIndex), last.tm_mday);
      break;
    }
  }
  CTimeUtility::normalizeTime(&following);
  if (next) *next = following;
  // The end is one day before the next start, at 23:59:59, so consecutive periods neither overlap
  // nor leave a day out.
  tm end = following;
  end.tm_mday -= 1;
  end.tm_hour = 23;
  end.tm_min = 59;
  end.tm_sec = 59;
  CTimeUtility::normalizeTime(&end);
  return end;
}

bool CCostCalculateManager::AddSpanFilterData(const SpanFilterList& saved, const char* from, const char* to,
                                              SpanFilterList& rebuilt, bool* tick) {
  bool checked = true;
  bool isNew = true;
  for (const auto& [span, selected] : saved) {
    // Only the start date identifies a period; the rebuilt entry takes the new end date together
    // with the old tick.
    if (strcasecmp(span.first.c_str(), from) == 0) {
      checked = selected;
      isNew = false;
      break;
    }
  }
  rebuilt.push_back({{from, to}, checked});
  if (tick) *tick = checked;
  return isNew;
}

// Rebuilds the period lists of both filters so that they run without gaps from the oldest stored
// job log to the latest one. Ticks survive only while the period length and its start stay the
// same.
void CCostCalculateManager::UpdateSpanFilter() {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 7, kNotInitialized);
    return;
  }
  CConfigManager* config = CConfigManager::getInstance();
  const SpanFilterList saved0 = config->GetSpanDateFilter(FILTERING_TYPE_JOBLOG);
  const SpanFilterList saved1 = config->GetSpanDateFilter(FILTERING_TYPE_COST);
  const int64_t oldest = CORE_FN(m_costCalcLibWrapper, GetJobLogOldestTimeIF)();
  // Without a positive oldest time there is nothing to anchor the periods to. Saved lists are
  // emptied, and written only if one of them held entries; a negative value is logged as well.
  if (oldest < 1) {
    if (oldest < 0) Log(__LINE__, 5, "Oldest Time Get Failed.", 'w');
    if (!saved0.empty() || !saved1.empty()) {
      config->SetSpanFilter(FILTERING_TYPE_JOBLOG, {});
      config->SetSpanFilter(FILTERING_TYPE_COST, {});
    }
    return;
  }
  const Span period = GetTabulationPeriod();
  const auto startGetter = config->Functions().CC_GetAggregationStartIF;
  // A missing getter gives 0, which the start helpers turn into Sunday, January or the first day
  // of the month.
  const int start = startGetter ? startGetter() : 0;
  // While the remembered start is 0, a different start alone does not count as a change; a
  // different period length always does.
  const bool changed = period != m_tabulationPeriod || (m_tabulationStart != 0 && start != m_tabulationStart);
  m_tabulationPeriod = period;
  m_tabulationStart = start;

  const time_t oldestTime = static_cast<time_t>(oldest);
  tm t = GetSpanListStartTime(CTimeUtility::GetStartTimeOfDay(oldestTime), period, start);
  int64_t latest = -1;
  if (auto latestTime = CORE_FN(m_costCalcLibWrapper, GetJobLogLatestTimeIF)) latest = latestTime();
  // Without a usable latest time the list runs up to the start of today.
  if (latest < 1) latest = CTimeUtility::ConvertFromLocalDateToUTCTime(CTimeUtility::GetStartTimeOfDay(std::time(nullptr)));

  SpanFilterList rebuilt0, rebuilt1;
  bool added = false;
  const auto fromDate = [](const auto& entry) { return entry.first.first; };
  const SavedTicks ticks0(saved0, true, fromDate), ticks1(saved1, true, fromDate);
  {
    std::lock_guard<CLockObject> lock(m_lock);
    for (long previous = CTimeUtility::ConvertFromLocalDateToUTCTime(t);;) {
      // Formatted before the next line, which moves t on to the following period.
      const std::string from = FormatDate(t);
      const std::string to = FormatDate(GetTabulationPeriodEndTime(t, period, start, &t));
      // After a change the old ticks belong to periods with other limits, so each new period
      // starts ticked.
      if (changed) {
        rebuilt0.push_back({{from, to}, true});
        rebuilt1.push_back({{from, to}, true});
      } else {
        // Add stands before || on purpose: the other way round, it would be skipped once added is
        // true and the rebuilt list would lose entries.
        added = ticks0.Add(from, std::make_pair(from, to), rebuilt0) || added;
        added = ticks1.Add(from, std::make_pair(from, to), rebuilt1) || added;
      }
      // The loop ends once the next start lies after the latest log. A log at exactly that start
      // still needs the next period, so equality continues.
      const long next = CTimeUtility::ConvertFromLocalDateToUTCTime(t);
      // A date the calendar can no longer move on ends the list rather than repeating it.
      if (next > latest || next <= previous) break;
      previous = next;
    }
  }
  if (rebuilt0.size() != saved0.size() || rebuilt1.size() != saved1.size() || added || changed) {
    config->SetSpanFilter(FILTERING_TYPE_JOBLOG, rebuilt0);
    config->SetSpanFilter(FILTERING_TYPE_COST, rebuilt1);
  }
}

// ---- names --------------------------------------------------------------------------------------

namespace {

// Both lists of one kind rebuilt from the names the database holds.
BasicFilterList RebuildNames(const tagJOBLOGDB_USERLIST_t& names, const BasicFilterList& saved, bool* added) {
  // Names are matched with case, unlike printer IDs, so "Sales" and "sales" keep separate ticks.
  const SavedTicks ticks(saved, false, [](const auto& entry) { return entry.first; });
  BasicFilterList rebuilt;
  // The list comes from the core and is only read here; the calling update method releases it
  // after the rebuild.
  for (int32_t i = 0; names.users && i < names.count; ++i) {
    const std::string name = FixedText(names.users[i].name, sizeof names.users[i].name).str();
    *added = ticks.Add(name, name, rebuilt) || *added;
  }
  return rebuilt;
}

}  // namespace

// Rebuilds the job-log and cost lists from the same names and returns whether they need saving.
// The sizes reveal removed names and added reveals replaced ones: going from A, B to A, C keeps
// the size at 2, but C is new. A mere change of order is not reported.
bool CCostCalculateManager::RebuildNameFilters(const tagJOBLOGDB_USERLIST_t& names, const char* countText,
                                               const BasicFilterList& saved0, const BasicFilterList& saved1,
                                               BasicFilterList& rebuilt0, BasicFilterList& rebuilt1) {
  bool added = false;
  std::lock_guard<CLockObject> lock(m_lock);
  WriteInt(__LINE__, countText, names.count);
  rebuilt0 = RebuildNames(names, saved0, &added);
  rebuilt1 = RebuildNames(names, saved1, &added);
  return added || rebuilt0.size() != saved0.size() || rebuilt1.size() != saved1.size();
}

// An unknown type is logged but not turned away: it runs the account ID 2 query and the rebuild,
// and only the check of known before the write keeps it from changing the saved filters.
void CCostCalculateManager::UpdateSectionFilter(OTHER_FILTER_TYPE type) {
  const bool known = type <= OTHER_FILTER_TYPE_ACCOUNTID2;
  if (!known) {
    CString message;
    message.Format("received illegal OTHER_FILTER_TYPE. otherFilterType[%d]", static_cast<int>(type));
    Log(__LINE__, 10, message);
  }
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 7, kNotInitialized);
    return;
  }
  CConfigManager* config = CConfigManager::getInstance();
  const bool sections = type == OTHER_FILTER_TYPE_SECTION;
  const BasicFilterList saved0 =
      sections ? config->GetSectionFilter(FILTERING_TYPE_JOBLOG) : config->GetAccountId2Filter(FILTERING_TYPE_JOBLOG);
  const BasicFilterList saved1 =
      sections ? config->GetSectionFilter(FILTERING_TYPE_COST) : config->GetAccountId2Filter(FILTERING_TYPE_COST);
  tagJOBLOGDB_USERLIST_t names{};
  // The second argument chooses the kind of names: 0 for sections, 1 for account ID 2.
  const int result = CORE_FN(m_costCalcLibWrapper, GetSectionIDIF)(&names, sections ? 0 : 1);
  WriteInt(__LINE__, "GetSectionIDIF", result);
  if (result != 0) {
    CString message;
    message.Format("GetSection Error. ErrID[%d]", result);
    Log(__LINE__, 7, message);
    return;
  }
  BasicFilterList rebuilt0, rebuilt1;
  const bool changed = RebuildNameFilters(names, "registeredSections.UserCount", saved0, saved1, rebuilt0, rebuilt1);
  if (known && changed) {
    if (sections) {
      config->SetSectionFilter(FILTERING_TYPE_JOBLOG, rebuilt0);
      config->SetSectionFilter(FILTERING_TYPE_COST, rebuilt1);
    } else {
      config->SetAccountId2Filter(FILTERING_TYPE_JOBLOG, rebuilt0);
      config->SetAccountId2Filter(FILTERING_TYPE_COST, rebuilt1);
    }
  }
  // Released only after the rebuild has copied the names out, and also when nothing had to be
  // saved.
  if (CORE_FN(m_costCalcLibWrapper, ReleaseUserIF)(&names) != 0) Log(__LINE__, 10, "Release UserList is Failed.");
}

// Follows the same steps as UpdateSectionFilter, with one kind of name and therefore no type to
// check.
void CCostCalculateManager::UpdateOwnerFilter() {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 7, kNotInitialized);
    return;
  }
  CConfigManager* config = CConfigManager::getInstance();
  const BasicFilterList saved0 = config->GetOwnerFilter(FILTERING_TYPE_JOBLOG);
  const BasicFilterList saved1 = config->GetOwnerFilter(FILTERING_TYPE_COST);
  tagJOBLOGDB_USERLIST_t names{};
  const int result = CORE_FN(m_costCalcLibWrapper, GetOwnerIDIF)(&names);
  WriteInt(__LINE__, "GetOwnerIDIF", result);
  if (result != 0) {
    CString message;
    message.Format("GetOwner Error. ErrNo[%d].", result);
    Log(__LINE__, 7, message);
    return;
  }
  BasicFilterList rebuilt0, rebuilt1;
  if (RebuildNameFilters(names, "registeredOwners.UserCount", saved0, saved1, rebuilt0, rebuilt1)) {
    config->SetOwnerFilter(FILTERING_TYPE_JOBLOG, rebuilt0);
    config->SetOwnerFilter(FILTERING_TYPE_COST, rebuilt1);
  }
  if (CORE_FN(m_costCalcLibWrapper, ReleaseUserIF)(&names) != 0) Log(__LINE__, 10, "Release Owners List is Failed.");
}

// ---- the database filter record -----------------------------------------------------------------

namespace {

// The ticked texts of `list` in zeroed 256-byte slots; the count is set even when the slots cannot
// be allocated (the array is then null).
template <typename Slot>
Slot* TickedSlots(const BasicFilterList& list, uint32_t* count) {
  *count = static_cast<uint32_t>(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.second; }));
  if (*count == 0) return nullptr;
  // The memory comes from calloc, so whoever disposes of the filter record must use free.
  Slot* slots = static_cast<Slot*>(std::calloc(*count, sizeof(Slot)));
  if (!slots) return nullptr;
  size_t i = 0;
  for (const auto& [text, ticked] : list) {
    if (!ticked) continue;
    char* slot = reinterpret_cast<char*>(&slots[i++]);
    // snprintf cuts longer texts to fit and always terminates them, so one entry cannot run into
    // the next slot.
    std::snprintf(slot, sizeof(Slot), "%s", text.c_str());
  }
  return slots;
}

}  // namespace

// Turns the ticked entries into counted arrays inside filter. Pointers already in the record are
// overwritten without being freed, so it should not own arrays on entry; afterwards its owner has
// to free terms, names and printers.
void CCostCalculateManager::GetSavedJoblogFilter(tagJOBLOGDB_FILTER_t& filter, const BasicFilterList& printers,
                                                 const SpanFilterList& spans, const BasicFilterList& sections,
                                                 const BasicFilterList& accountId2s, const BasicFilterList& owners,
                                                 OTHER_FILTER_TYPE type) const {
  const auto tickedSpans = std::count_if(spans.begin(), spans.end(), [](const auto& e) { return e.second; });
  filter.termCount = static_cast<uint32_t>(tickedSpans);
  // An empty span list also counts as all terms, since 0 ticked equals 0 entries.
  filter.allTerms = static_cast<size_t>(tickedSpans) == spans.size();
  filter.terms = nullptr;
  if (tickedSpans != 0) {
    filter.terms = static_cast<tagJOBLOGDB_TERM_t*>(std::calloc(filter.termCount, sizeof(tagJOBLOGDB_TERM_t)));
    size_t i = 0;
    for (const auto& [span, ticked] : spans) {
      // If the allocation failed, terms stays null while termCount keeps the number of ticked
      // spans, so a reader has to check the pointer too.
      if (!ticked || !filter.terms) continue;
      int64_t end = ChangeCStringToTimeT(span.second.c_str());
      // The saved end is a date at midnight, so 86399 seconds (24 * 3600 - 1) extend "2024/03/31"
      // to 23:59:59 of that day. The limit check keeps the maximum that ChangeCStringToTimeT
      // returns for years after 3000 from overflowing.
      if (end <= std::numeric_limits<int64_t>::max() - 86399) end += 86399;
      filter.terms[i++] = {ChangeCStringToTimeT(span.first.c_str()), end};
    }
  }

  const BasicFilterList* names = nullptr;
  switch (type) {
    case OTHER_FILTER_TYPE_SECTION:
      names = &sections;
      filter.isSection = true;
      filter.isAccountId2 = false;
      break;
    case OTHER_FILTER_TYPE_ACCOUNTID2:
      names = &accountId2s;
      filter.isSection = false;
      filter.isAccountId2 = true;
      break;
    case OTHER_FILTER_TYPE_OWNER:
      names = &owners;
      filter.isSection = filter.isAccountId2 = false;
      break;
    default: {
      CString message;
      message.Format("receive unknown filterType. filterType[%d]", static_cast<int>(type));
      Log(__LINE__, 10, message);
      break;
    }
  }
  const BasicFilterList none;
  // For an unknown type the empty list gives a null array, a count of 0 and allNames true, while
  // isSection and isAccountId2 keep the caller's values.
  const BasicFilterList& nameList = names ? *names : none;
  filter.names = TickedSlots<tagJOBLOGDB_USER_t>(nameList, &filter.nameCount);
  filter.allNames = filter.nameCount == nameList.size();

  filter.printers = TickedSlots<tagJOBLOGDB_PRINTER_t>(printers, &filter.printerCount);
  // Stays false even when every printer is ticked; the printers are always listed one by one.
  filter.allPrinters = false;
}

// Reads local time and returns -1 for empty or unreadable text, 0 for years before 1970 and the
// largest time_t for years after 3000.
time_t CCostCalculateManager::ChangeCStringToTimeT(CString text) const {
  if (text.IsEmpty()) return -1;
  tm date{};
  // Exactly ten characters means a date alone; the zeroed date then leaves the time at midnight.
  // Any other length must bring hours, minutes and seconds.
  const char* format = text.GetLength() == 10 ? "%Y/%m/%d" : "%Y/%m/%d %H:%M:%S";
  if (!strptime(text, format, &date)) {
    CString message;
    message.Format("strptime() failed. in_strTime[%s]", text.c_str());
    Log(__LINE__, 10, message);
    return -1;
  }
  // Daylight saving is the zone's to decide: a cleared flag would start summer days at 01:00.
  date.tm_isdst = -1;
  const int year = date.tm_year + 1900;
  if (year < 1970) return 0;
  if (year > 3000) return std::numeric_limits<time_t>::max();
  // A negative result is logged but still returned. It can occur for a valid date: 1970/01/01
  // 00:00:00 in a zone nine hours ahead of UTC is -32400.
  const time_t result = std::mktime(&date);
  if (result < 0) Log(__LINE__, 10, "mktime() failed for an unknown reason.", 'w');
  return result;
}
