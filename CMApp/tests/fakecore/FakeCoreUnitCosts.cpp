// The fake core's unit costs and capabilities: each printer's price book (or the one every
// printer shares until a test or an export gives it its own), the capability lists, the probes,
// and the add, edit, delete and copy exports, each recorded with its arguments and applied to
// the price book when its scripted result is 0.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FakeCoreRecord.h"
#include "zarvetCoreIF.h"

// Plays the core's cost side in memory, so callers of its exports can be tested against scripted
// prices. Control functions fill the shared or a printer's own lists; the exports record their
// call, read through BookOf or CapsOf and change prices through OwnBook, which first splits the
// printer off from the book it was sharing. A scripted answer takes precedence over the computed
// one, and a non-zero one stops a change. The maps and g_costScripted are guarded by the recursive
// FakeMutex, and FakeResetUnitCosts returns them to their starting state.
#define FAKE_CONTROL extern "C" __attribute__((visibility("default")))

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Order within a list matters: lookups take the first match, so an earlier duplicate hides a later
// one.
struct PriceBook {
  std::vector<tagPRINTER_INK_t> inks;
  std::vector<tagPRINTER_PAPER_t> papers;
  std::vector<tagPRINTER_ETC_t> etcs;
  // Set only by the control functions; clearing or copying costs leaves it as it was, while
  // restoring a saved book brings back its old value.
  int hiddenNumber = 0;
};
// Media types and sizes share one record type; which list a record sits in tells whether its type
// id or its size id counts.
struct Caps {
  std::vector<tagPRINTER_INK_t> inks;
  std::vector<tagPRINTER_PAPER_t> types, sizes;
};

// Key "" is the book (or capability list) of every printer without one of its own.
std::map<std::string, PriceBook> g_books;
// Keyed by printer id, at most one copy each; an entry lasts from a clear until the restore or
// commit that follows.
std::map<std::string, PriceBook> g_savedBooks;  // ClearAllCostDatasIF puts a book aside here
std::map<std::string, Caps> g_caps;
// One switch for all printers: scripting a single printer's book also takes the default A4 paper
// away from every printer without a book.
bool g_costScripted = false;  // unscripted, every printer has one A4 paper

// Lets null arguments be recorded as text. Used as a lookup key, "(null)" names no real printer,
// so a null id normally ends up at the fallback book.
std::string S(const char* text) { return text ? text : "(null)"; }
std::string N(int64_t value) { return std::to_string(value); }

// The length is bounded by the field size, so a name that fills its slot without a terminator is
// not read past the end.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The ten names as "[n0|n1|...]", trailing empty names left out.
std::string Names(const tagMEDIA_NAMES_t* names) {
  if (!names) return "(null)";
  std::vector<std::string> slots;
  for (const auto& slot : names->names) slots.push_back(Field(slot, sizeof slot));
  while (!slots.empty() && slots.back().empty()) slots.pop_back();
  // Inner empty slots stay, so a name's position can be read from the record: with only slots 1
  // and 2 set to "Setup" and "Installation" the text is "[|Setup|Installation]", and with no names
  // it is "[]".
  std::string text = "[";
  for (size_t i = 0; i < slots.size(); ++i) text += (i ? "|" : "") + slots[i];
  return text + "]";
}

// Starts from the fallback, so a name nobody scripted gives 0 for the callers here, which is what
// lets changes go through by default.
long Result(const std::string& name, long fallback = 0) {
  long value = fallback;
  FakeScriptedAnswer(name, &value);
  return value;
}

// Looks for the printer's own book, then the shared one if anything was scripted, else the
// built-in one. The result is const because it may be shared by many printers; changes must go
// through OwnBook.
const PriceBook& BookOf(const std::string& id) {
  // Built once and never changed, so a reset needn't rebuild it. Its one paper has a size but an
  // empty media type.
  static PriceBook unscripted = [] {
    PriceBook book;
    tagPRINTER_PAPER_t a4{};
    FakeCopyOut("iso_a4_210x297mm", a4.mediaSizeId, sizeof a4.mediaSizeId);
    book.papers.push_back(a4);
    return book;
  }();
  if (auto it = g_books.find(id); it != g_books.end()) return it->second;
  return g_costScripted ? g_books[""] : unscripted;
}

// The printer's own book, made from what it had so far.
PriceBook& OwnBook(const std::string& id) {
  if (auto it = g_books.find(id); it != g_books.end()) return it->second;
  // The copy must be taken before g_books[id] creates the entry, or BookOf would find the new
  // empty book instead of the one to inherit. It is a snapshot: later additions to the shared book
  // don't reach this printer.
  PriceBook copy = BookOf(id);
  return g_books[id] = copy;
}

// Lists are not merged: a printer with even one capability record of its own no longer sees the
// shared ones. Without any, the result is empty lists, as there is no built-in default here.
const Caps& CapsOf(const std::string& id) {
  if (auto it = g_caps.find(id); it != g_caps.end()) return it->second;
  return g_caps[""];
}

// The comparison is exact and case-sensitive, and stops after 256 characters.
bool SameInk(const tagPRINTER_INK_t& ink, const char* color) { return std::strncmp(ink.color, color, 256) == 0; }
// Size and type together are the key, so one size on two media types makes two separate prices.
bool SamePaper(const tagPRINTER_PAPER_t& paper, const char* size, const char* type) {
  return std::strncmp(paper.mediaSizeId, size, 256) == 0 && std::strncmp(paper.mediaTypeId, type, 256) == 0;
}
// An other cost answers to any of its names.
bool SameEtc(const tagPRINTER_ETC_t& etc, const char* name) {
  // Unused slots are skipped; otherwise an empty name would match any cost with a free slot.
  for (const auto& slot : etc.names.names)
    if (slot[0] && std::strncmp(slot, name, 256) == 0) return true;
  return false;
}

// Returns the first match, or null. The pointer goes into the vector, so it is valid only until
// the vector grows or is erased from.
template <typename T, typename Match>
T* Find(std::vector<T>& items, Match match) {
  for (T& item : items)
    if (match(item)) return &item;
  return nullptr;
}

// Replaces the whole first match in place, keeping its position, or appends. Fields the new record
// doesn't set are lost from the old one, and later duplicates stay as they are.
template <typename T, typename Match>
void Upsert(std::vector<T>& items, const T& item, Match match) {
  if (T* found = Find(items, match))
    *found = item;
  else
    items.push_back(item);
}

// Removes all matches, duplicates included, unlike Upsert, which touches only the first.
template <typename T, typename Match>
void Erase(std::vector<T>& items, Match match) {
  std::erase_if(items, match);
}

// A probe: its scripted answer under "<name>:<id>" when there is one, else 4 without an id, 0
// when the book has the item, 6 when not.
template <typename Found>
int Probe(const char* name, const char* id, bool argumentsGiven, Found found) {
  long scripted = 0;
  // The script is asked before the arguments are checked, so a scripted id answers even when the
  // color or name is null. The book isn't searched then, and the caller's output stays untouched.
  if (id && FakeScriptedAnswer(std::string(name) + ":" + id, &scripted)) return static_cast<int>(scripted);
  if (!id || !argumentsGiven) return 4;
  // The callback runs only past the null checks above, so it may compare its arguments without
  // testing them again.
  return found(BookOf(id)) ? 0 : 6;
}

// The parameter order differs from the add and edit exports, where used comes before the color;
// the numbers are all int64_t, so a swap would still compile.
tagPRINTER_INK_t InkRecord(const char* color, int64_t tankSize, int64_t used, int64_t cost, int fix) {
  tagPRINTER_INK_t ink{};
  FakeCopyOut(S(color), ink.color, sizeof ink.color);
  ink.tankSize = tankSize;
  ink.used = used;
  ink.cost = cost;
  ink.fix = fix != 0;
  return ink;
}

// Fields not passed in, such as paperName, stay zeroed, so editing a paper that was scripted with
// a name clears that name.
tagPRINTER_PAPER_t PaperRecord(const char* size, const char* type, int64_t width, int64_t length, int64_t used,
                               int64_t needNumber, int64_t cost, int fix) {
  tagPRINTER_PAPER_t paper{};
  FakeCopyOut(S(size), paper.mediaSizeId, sizeof paper.mediaSizeId);
  FakeCopyOut(S(type), paper.mediaTypeId, sizeof paper.mediaTypeId);
  paper.width = width;
  paper.length = length;
  paper.used = used;
  paper.needNumber = needNumber;
  paper.cost = cost;
  paper.fix = fix != 0;
  return paper;
}

// A null addUp is stored as the text "(null)", not as an empty field.
tagPRINTER_ETC_t EtcRecord(const tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  tagPRINTER_ETC_t etc{};
  if (names) etc.names = *names;
  etc.cost = cost;
  FakeCopyOut(S(addUp), etc.addUp, sizeof etc.addUp);
  return etc;
}

}  // namespace

// Clears the saved books too; otherwise a restore after the reset could bring back earlier prices.
void FakeResetUnitCosts() {
  Lock lock(FakeMutex());
  g_books.clear();
  g_savedBooks.clear();
  g_caps.clear();
  g_costScripted = false;
}

// ---- control ------------------------------------------------------------------------------------

// From the first call on, printers without a book of their own share the scripted one (empty
// until added to) instead of the one A4 paper.
FAKE_CONTROL void FakeScriptUnitCosts(int hiddenNumber) {
  Lock lock(FakeMutex());
  g_costScripted = true;
  // Calling this again changes only the hidden number; items already added to the shared book
  // remain.
  g_books[""].hiddenNumber = hiddenNumber;
}
// Only fills the shared book without switching it on: until FakeScriptUnitCosts or a per-printer
// call sets g_costScripted, printers without their own book still show the A4 paper.
FAKE_CONTROL void FakeAddCostInk(const tagPRINTER_INK_t* ink) {
  Lock lock(FakeMutex());
  g_books[""].inks.push_back(*ink);
}
FAKE_CONTROL void FakeAddCostPaper(const tagPRINTER_PAPER_t* paper) {
  Lock lock(FakeMutex());
  g_books[""].papers.push_back(*paper);
}
FAKE_CONTROL void FakeAddCostEtc(const tagPRINTER_ETC_t* etc) {
  Lock lock(FakeMutex());
  g_books[""].etcs.push_back(*etc);
}
// One printer's own book (a printer's first call gives it an empty one).
FAKE_CONTROL void FakeSetPrinterHideNum(const char* printerId, int hiddenNumber) {
  Lock lock(FakeMutex());
  g_costScripted = true;
  // Indexes the map directly instead of using OwnBook, so a new book starts empty and inherits
  // nothing from the shared one.
  g_books[printerId].hiddenNumber = hiddenNumber;
}
FAKE_CONTROL void FakeAddPrinterCostInk(const char* printerId, const tagPRINTER_INK_t* ink) {
  Lock lock(FakeMutex());
  g_costScripted = true;
  g_books[printerId].inks.push_back(*ink);
}
FAKE_CONTROL void FakeAddPrinterCostPaper(const char* printerId, const tagPRINTER_PAPER_t* paper) {
  Lock lock(FakeMutex());
  g_costScripted = true;
  g_books[printerId].papers.push_back(*paper);
}
FAKE_CONTROL void FakeAddPrinterCostEtc(const char* printerId, const tagPRINTER_ETC_t* etc) {
  Lock lock(FakeMutex());
  g_costScripted = true;
  g_books[printerId].etcs.push_back(*etc);
}
// The number of items of one kind (0 ink, 1 paper, 2 other) the printer's book now holds.
FAKE_CONTROL int FakePrinterCostCount(const char* printerId, int kind) {
  Lock lock(FakeMutex());
  // Reads through BookOf, so counting doesn't give the printer its own book. An unscripted printer
  // counts 0 inks, 1 paper and 0 others.
  const PriceBook& book = BookOf(printerId);
  return static_cast<int>(kind == 0 ? book.inks.size() : kind == 1 ? book.papers.size() : book.etcs.size());
}
// A capability media type (sizes false) or media size of every printer.
FAKE_CONTROL void FakeAddCapsPaper(bool sizes, const char* id, const char* name) {
  Lock lock(FakeMutex());
  tagPRINTER_PAPER_t p{};
  // The id goes only into the field that matches the list; the other id stays empty.
  FakeCopyOut(id, sizes ? p.mediaSizeId : p.mediaTypeId, 256);
  FakeCopyOut(name, p.paperName, sizeof p.paperName);
  (sizes ? g_caps[""].sizes : g_caps[""].types).push_back(p);
}
// Capability records of one printer (null: of every printer without its own lists).
FAKE_CONTROL void FakeAddCapsInk(const char* printerId, const tagPRINTER_INK_t* ink) {
  Lock lock(FakeMutex());
  // The first record given to a printer creates its own lists, which from then on hide the shared
  // ones, even for kinds it has no records of.
  g_caps[printerId ? printerId : ""].inks.push_back(*ink);
}
FAKE_CONTROL void FakeAddCapsPaperRecord(const char* printerId, bool sizes, const tagPRINTER_PAPER_t* paper) {
  Lock lock(FakeMutex());
  Caps& caps = g_caps[printerId ? printerId : ""];
  (sizes ? caps.sizes : caps.types).push_back(*paper);
}

// ---- price books --------------------------------------------------------------------------------

// "GetPrinterCostIF:<id>" scripts the result.
int GetPrinterCostIF(const char* id, tagUNIT_COST_t* cost, int* inkCount, int* paperCount, int* otherCount) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetPrinterCostIF(" + S(id) + ")").c_str());
  // A null id is looked up as "(null)" and so gets the fallback book instead of an error.
  const PriceBook& book = BookOf(S(id));
  *cost = {};
  cost->hiddenNumber = book.hiddenNumber;
  *inkCount = static_cast<int>(book.inks.size());
  *paperCount = static_cast<int>(book.papers.size());
  *otherCount = static_cast<int>(book.etcs.size());
  // The caller gets separate copies, so later changes to the book don't affect them, and it hands
  // them back through ReleasePrinterCostIF.
  cost->inks = CopyArray(book.inks);
  cost->papers = CopyArray(book.papers);
  cost->etcs = CopyArray(book.etcs);
  // The result is decided after the outputs are filled, so even a scripted failure delivers counts
  // and arrays that must be released.
  return static_cast<int>(Result("GetPrinterCostIF:" + S(id)));
}
// Resetting the struct after freeing makes a second release harmless, since free accepts null. The
// counts live with the caller and keep their values.
void ReleasePrinterCostIF(tagUNIT_COST_t* cost) {
  FakeRecordCall("ReleasePrinterCostIF()");
  std::free(cost->papers);
  std::free(cost->inks);
  std::free(cost->etcs);
  *cost = {};
}
// "GetPrinterCapsIF:<id>" scripts the result.
int GetPrinterCapsIF(const char* id, tagPRINTER_CAPS_t* caps, int* inkCount, int* mediaTypeCount, int* mediaSizeCount) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetPrinterCapsIF(" + S(id) + ")").c_str());
  const Caps& lists = CapsOf(S(id));
  *caps = {};
  *inkCount = static_cast<int>(lists.inks.size());
  *mediaTypeCount = static_cast<int>(lists.types.size());
  *mediaSizeCount = static_cast<int>(lists.sizes.size());
  // As with the costs, these copies are filled in whatever the scripted result is, and
  // ReleasePrinterCapsIF frees them.
  caps->inks = CopyArray(lists.inks);
  caps->mediaTypes = CopyArray(lists.types);
  caps->mediaSizes = CopyArray(lists.sizes);
  return static_cast<int>(Result("GetPrinterCapsIF:" + S(id)));
}
void ReleasePrinterCapsIF(tagPRINTER_CAPS_t* caps) {
  FakeRecordCall("ReleasePrinterCapsIF()");
  std::free(caps->mediaTypes);
  std::free(caps->mediaSizes);
  std::free(caps->inks);
  *caps = {};
}

// ---- probes -------------------------------------------------------------------------------------

int GetInkCostUnitIF(const char* id, const char* color, tagINK_UNIT_COST_DATA_t* data) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetInkCostUnitIF(" + S(id) + "," + S(color) + ")").c_str());
  return Probe("GetInkCostUnitIF", id, color != nullptr, [&](const PriceBook& book) {
    for (const tagPRINTER_INK_t& ink : book.inks) {
      if (!SameInk(ink, color)) continue;
      // data may be null when the caller only wants to know whether a price exists; on a miss it
      // is left unwritten.
      if (data) *data = {ink.tankSize, ink.cost};
      return true;
    }
    return false;
  });
}
int GetPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId,
                       tagPAPER_UNIT_COST_DATA_t* data) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetPaperCostUnitIF(" + S(id) + "," + S(mediaSizeId) + "," + S(mediaTypeId) + ")").c_str());
  return Probe("GetPaperCostUnitIF", id, mediaSizeId && mediaTypeId, [&](const PriceBook& book) {
    for (const tagPRINTER_PAPER_t& paper : book.papers) {
      if (!SamePaper(paper, mediaSizeId, mediaTypeId)) continue;
      // Filled by position, so the order must follow the fields of tagPAPER_UNIT_COST_DATA_t.
      if (data) *data = {paper.width, paper.length, paper.needNumber, paper.cost};
      return true;
    }
    return false;
  });
}
// One name is enough to find the cost; names then returns its whole set of names. Both outputs are
// optional.
int GetEtcCostUnitIF(const char* id, const char* name, tagETC_UNIT_COST_DATA_t* data, tagMEDIA_NAMES_t* names) {
  Lock lock(FakeMutex());
  FakeRecordCall(("GetEtcCostUnitIF(" + S(id) + "," + S(name) + ")").c_str());
  return Probe("GetEtcCostUnitIF", id, name != nullptr, [&](const PriceBook& book) {
    for (const tagPRINTER_ETC_t& etc : book.etcs) {
      if (!SameEtc(etc, name)) continue;
      if (data) {
        data->cost = etc.cost;
        // Copies as many bytes as the target holds, so etc.addUp must be at least as long as
        // data->addUp.
        std::memcpy(data->addUp, etc.addUp, sizeof data->addUp);
      }
      if (names) *names = etc.names;
      return true;
    }
    return false;
  });
}

// ---- changes ------------------------------------------------------------------------------------
// Each answers its scripted result (0 unless scripted) and changes the book only on 0.

namespace {

// Shared by add and edit, which therefore act alike: adding an existing color replaces it, and
// editing a missing one appends it. call is both the recorded name and the script key. For
// example, id "P1", used 0, color "MBK", tank 700, cost 50000 and fix 1 is recorded as
// "AddInkCostUnitIF(P1,0,MBK,700,50000,1)".
long UpsertInk(const char* call, const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost,
               int fix) {
  Lock lock(FakeMutex());
  FakeRecordCall((std::string(call) + "(" + S(id) + "," + N(used) + "," + S(color) + "," + N(tankSize) + "," + N(cost) +
                  "," + N(fix) + ")")
                     .c_str());
  const long result = Result(call);
  // With a null id or color the call still returns 0, but the book stays unchanged.
  if (result == 0 && id && color)
    Upsert(OwnBook(id).inks, InkRecord(color, tankSize, used, cost, fix),
           [&](const auto& i) { return SameInk(i, color); });
  return result;
}

long UpsertPaper(const char* call, const char* id, const char* mediaSizeId, const char* mediaTypeId, int64_t width,
                 int64_t length, int64_t used, int64_t needNumber, int64_t cost, int fix) {
  Lock lock(FakeMutex());
  FakeRecordCall((std::string(call) + "(" + S(id) + "," + S(mediaSizeId) + "," + S(mediaTypeId) + "," + N(width) + "," +
                  N(length) + "," + N(used) + "," + N(needNumber) + "," + N(cost) + "," + N(fix) + ")")
                     .c_str());
  const long result = Result(call);
  // The first change splits the printer off with what it had: adding A4 with type "plain" to an
  // unscripted printer leaves two papers, because the built-in A4 has an empty type and doesn't
  // match.
  if (result == 0 && id && mediaSizeId && mediaTypeId)
    Upsert(OwnBook(id).papers, PaperRecord(mediaSizeId, mediaTypeId, width, length, used, needNumber, cost, fix),
           [&](const auto& p) { return SamePaper(p, mediaSizeId, mediaTypeId); });
  return result;
}

// The item is matched on any of its names.
long UpsertEtc(const char* call, const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  Lock lock(FakeMutex());
  FakeRecordCall((std::string(call) + "(" + S(id) + "," + Names(names) + "," + N(cost) + "," + S(addUp) + ")").c_str());
  const long result = Result(call);
  if (result == 0 && id && names) {
    // Built before the search because the match below reads its names.
    const tagPRINTER_ETC_t etc = EtcRecord(names, cost, addUp);
    // One shared name is enough, and the old entry's names are replaced too: editing a cost named
    // "Setup" and "Installation" with only "Setup" drops "Installation". A set of empty names
    // matches nothing and is appended.
    Upsert(OwnBook(id).etcs, etc, [&](const auto& e) {
      for (const auto& slot : etc.names.names)
        if (slot[0] && SameEtc(e, slot)) return true;
      return false;
    });
  }
  return result;
}

// call is the full text to record, while name is the bare export name that scripts the result.
template <typename Match>
long Remove(const std::string& call, const char* id, bool argumentsGiven, const char* name, Match erase) {
  Lock lock(FakeMutex());
  FakeRecordCall(call.c_str());
  const long result = Result(name);
  // The printer gets its own book even if nothing matches, and the result is 0 in that case too.
  if (result == 0 && id && argumentsGiven) erase(OwnBook(id));
  return result;
}

}  // namespace

long AddInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost, int fix) {
  return UpsertInk("AddInkCostUnitIF", id, used, color, tankSize, cost, fix);
}
long EditInkCostUnitIF(const char* id, int64_t used, const char* color, int64_t tankSize, int64_t cost, int fix) {
  return UpsertInk("EditInkCostUnitIF", id, used, color, tankSize, cost, fix);
}
// color is also passed as argumentsGiven, where a null pointer becomes false, so the erase never
// compares against null.
long DeleteInkCostUnitIF(const char* id, const char* color) {
  return Remove("DeleteInkCostUnitIF(" + S(id) + "," + S(color) + ")", id, color, "DeleteInkCostUnitIF",
                [&](PriceBook& book) { Erase(book.inks, [&](const auto& i) { return SameInk(i, color); }); });
}
long AddPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId, int64_t width, int64_t length,
                        int64_t used, int64_t needNumber, int64_t cost, int fix) {
  return UpsertPaper("AddPaperCostUnitIF", id, mediaSizeId, mediaTypeId, width, length, used, needNumber, cost, fix);
}
long EditPaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId, int64_t width,
                         int64_t length, int64_t used, int64_t needNumber, int64_t cost, int fix) {
  return UpsertPaper("EditPaperCostUnitIF", id, mediaSizeId, mediaTypeId, width, length, used, needNumber, cost, fix);
}
long DeletePaperCostUnitIF(const char* id, const char* mediaSizeId, const char* mediaTypeId) {
  return Remove("DeletePaperCostUnitIF(" + S(id) + "," + S(mediaSizeId) + "," + S(mediaTypeId) + ")", id,
                mediaSizeId && mediaTypeId, "DeletePaperCostUnitIF", [&](PriceBook& book) {
                  Erase(book.papers, [&](const auto& p) { return SamePaper(p, mediaSizeId, mediaTypeId); });
                });
}
long AddEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  return UpsertEtc("AddEtcCostUnitIF", id, names, cost, addUp);
}
long EditEtcCostUnitIF(const char* id, tagMEDIA_NAMES_t* names, int64_t cost, const char* addUp) {
  return UpsertEtc("EditEtcCostUnitIF", id, names, cost, addUp);
}
// Any one of its names removes the whole cost, along with its other names.
long DeleteEtcCostUnitIF(const char* id, const char* name) {
  return Remove("DeleteEtcCostUnitIF(" + S(id) + "," + S(name) + ")", id, name, "DeleteEtcCostUnitIF",
                [&](PriceBook& book) { Erase(book.etcs, [&](const auto& e) { return SameEtc(e, name); }); });
}

// ---- edit transactions and copies ---------------------------------------------------------------

void ClearAllCostDatasIF(const char* id) {
  Lock lock(FakeMutex());
  FakeRecordCall(("ClearAllCostDatasIF(" + S(id) + ")").c_str());
  if (!id) return;
  // The copy must be made before the lists are emptied. Clearing again before a restore or commit
  // replaces it with the book as it stands then.
  g_savedBooks[id] = OwnBook(id);
  PriceBook& book = OwnBook(id);
  book.inks.clear();
  book.papers.clear();
  book.etcs.clear();
}
// Puts the whole saved book back, dropping changes made since the clear. The copy is used up, so a
// second restore, or one without a clear before it, is only recorded.
void RestoreAllCostDatasIF(const char* id) {
  Lock lock(FakeMutex());
  FakeRecordCall(("RestoreAllCostDatasIF(" + S(id) + ")").c_str());
  if (!id) return;
  if (auto it = g_savedBooks.find(id); it != g_savedBooks.end()) {
    g_books[id] = it->second;
    g_savedBooks.erase(it);
  }
}
// Dropping the copy is what makes the changes final: a later restore finds nothing to put back.
void CommitAllCostDatasIF(const char* id) {
  Lock lock(FakeMutex());
  FakeRecordCall(("CommitAllCostDatasIF(" + S(id) + ")").c_str());
  if (id) g_savedBooks.erase(id);
}
// Recorded as "CopyUnitCostIF(<source>,[<target>|...],<ink>,<paper>,<other>)", each target id as
// it arrived; "CopyUnitCostIF" scripts the result. On 0 the targets' books take the chosen kinds.
long CopyUnitCostIF(const char* sourceId, char** targetIds, int targetCount, int ink, int paper, int other) {
  Lock lock(FakeMutex());
  std::string targets = "[";
  // Null targets are recorded although they are skipped below: source "A" with targets "B" and
  // null, ink only, gives "CopyUnitCostIF(A,[B|(null)],1,0,0)". A null list is recorded as "[]".
  for (int i = 0; targetIds && i < targetCount; ++i) targets += (i ? "|" : "") + S(targetIds[i]);
  FakeRecordCall(
      ("CopyUnitCostIF(" + S(sourceId) + "," + targets + "]," + N(ink) + "," + N(paper) + "," + N(other) + ")")
          .c_str());
  const long result = Result("CopyUnitCostIF");
  if (result != 0 || !sourceId || !targetIds) return result;
  // Taken by value, so all targets receive the same prices even if the source is among them.
  const PriceBook source = BookOf(sourceId);
  for (int i = 0; i < targetCount; ++i) {
    if (!targetIds[i]) continue;
    // A target gets its own book even when no kind is chosen. A chosen kind replaces the target's
    // list instead of merging, so an empty source list empties it.
    PriceBook& target = OwnBook(targetIds[i]);
    if (ink) target.inks = source.inks;
    if (paper) target.papers = source.papers;
    if (other) target.etcs = source.etcs;
  }
  return result;
}
