/*
 * Builds a printer's price lists from its unit-cost record and finds prices in them by linear
 * search, adding an unset entry where none matches. The Get methods and the raw-pointer ones go
 * through the same three Entry methods, so both see and add the same entries. For pricing on
 * several threads, each thread takes a WorkingCopy and sets a list with DeferAdds; AddUnset notes
 * there what the copy added. ReplayAdds then repeats those look-ups on the source books, which
 * must happen when no other thread is reading them.
 */
#include "PrinterCostData.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A field may be full with no terminating zero, so the read stops at its size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// A null text matches nothing, not even an empty entry.
bool Equals(const std::string& text, const char* other) { return other && text == other; }

// Gives null instead of throwing when there is no memory for the price, so callers must check
// before filling it in.
template <typename Price>
std::shared_ptr<Price> NewPrice(const std::string& printerId, const std::string& printerName) {
  auto price = std::shared_ptr<Price>(new (std::nothrow) Price);
  if (price) {
    price->printerId = printerId;
    price->printerName = printerName;
  }
  return price;
}

// One list per thread, so noting an add needs no lock.
thread_local PriceLookUps* t_deferredAdds = nullptr;
// The Entry methods return references, so their null result needs an object that outlives the
// call.
const std::shared_ptr<CPaperUnitPrice> kNoPaper;
const std::shared_ptr<CInkUnitPrice> kNoInk;

}  // namespace

// The returned list lets a caller put back what was set before; passing null stops the noting.
PriceLookUps* CPrinterCostData::DeferAdds(PriceLookUps* list) {
  PriceLookUps* previous = t_deferredAdds;
  t_deferredAdds = list;
  return previous;
}

// Runs the ordinary look-ups for their side effect. When two copies both missed the same price,
// the first replay adds the entry and the second finds it, so the book gets one. The books named
// are never working copies, so nothing is appended to the list being walked.
void CPrinterCostData::ReplayAdds(const PriceLookUps& lookUps) {
  for (const PriceLookUp& lookUp : lookUps) {
    if (!lookUp.book) continue;
    switch (lookUp.kind) {
      case PriceLookUp::Kind::kPaper:
        lookUp.book->GetPaperUnitPriceWithMediaSizeID(lookUp.first.c_str(), lookUp.second.c_str());
        break;
      case PriceLookUp::Kind::kRollPaper:
        // For a roll the noted order is media type, then size name, the reverse of kPaper;
        // RollPaperEntry fills the note the same way.
        lookUp.book->GetRollPaperUnitPriceFromWidth(lookUp.first.c_str(), lookUp.width, lookUp.second.c_str());
        break;
      case PriceLookUp::Kind::kInk: lookUp.book->GetInkUnitPrice(lookUp.first.c_str()); break;
    }
  }
}

std::shared_ptr<CPrinterCostData> CPrinterCostData::WorkingCopy() const {
  auto copy = std::make_shared<CPrinterCostData>();
  copy->m_printerId = m_printerId;
  copy->m_printerName = m_printerName;
  // Each price is duplicated, not shared: copying the pointers would write the reference counts
  // that the threads are meant to leave alone.
  for (const auto& price : m_papers) copy->m_papers.push_back(std::make_shared<CPaperUnitPrice>(*price));
  for (const auto& price : m_inks) copy->m_inks.push_back(std::make_shared<CInkUnitPrice>(*price));
  copy->m_others = m_others;
  // A copy of a copy names the first book, not the copy in between. The const is cast away because
  // ReplayAdds later adds entries to that book.
  copy->m_noteAs = m_noteAs ? m_noteAs : const_cast<CPrinterCostData*>(this);
  return copy;
}

// Notes the look-up only on a working copy and only while the thread has a list; the entry itself
// is added either way. The returned reference points into the vector and lasts until the next add
// may reallocate it, so callers copy the pointer or take the raw one at once.
template <typename Price>
const std::shared_ptr<Price>& CPrinterCostData::AddUnset(std::vector<std::shared_ptr<Price>>* list,
                                                         std::shared_ptr<Price> unset, PriceLookUp lookUp) {
  if (m_noteAs && t_deferredAdds) {
    lookUp.book = m_noteAs;
    t_deferredAdds->push_back(std::move(lookUp));
  }
  list->push_back(std::move(unset));
  return list->back();
}

std::string OtherCostName(const tagPRINTER_ETC_t& item, LANG_NUM language) {
  // Stays 0 when no language matches, which makes the first slot the fallback.
  size_t slot = 0;
  for (size_t i = 0; i < std::size(kLangNums); ++i)
    if (kLangNums[i] == language) slot = i;
  return FieldText(item.names.names[slot]);
}

void CPrinterCostData::SetPrinter(const tagPRINTER_INFO_t& printer, const tagUNIT_COST_t& cost,
                                  const tagPRINTER_CAPS_t&, int inkCount, int paperCount, int otherCount, int, int,
                                  int, LANG_NUM language) {
  // The id and name come first because NewPrice stamps them on every entry made below.
  m_printerId = FieldText(printer.printerId);
  m_printerName = FieldText(printer.name);
  // Starting over also drops the unset entries added by look-ups. Raw pointers from PaperPrice,
  // RollPaperPrice or InkPrice must not be used past this point.
  m_inks.clear();
  m_papers.clear();
  m_others.clear();
  // A null array counts as empty whatever its count says. An item that gets no memory is skipped
  // and the rest still load.
  for (int i = 0; cost.inks && i < inkCount; ++i) {
    const tagPRINTER_INK_t& ink = cost.inks[i];
    auto price = NewPrice<CInkUnitPrice>(m_printerId, m_printerName);
    if (!price) continue;
    price->color = FieldText(ink.color);
    price->tankSize = ink.tankSize;
    price->cost = ink.cost;
    m_inks.push_back(price);
  }
  for (int i = 0; cost.papers && i < paperCount; ++i) {
    const tagPRINTER_PAPER_t& paper = cost.papers[i];
    auto price = NewPrice<CPaperUnitPrice>(m_printerId, m_printerName);
    if (!price) continue;
    price->mediaSizeId = FieldText(paper.mediaSizeId);
    price->mediaTypeId = FieldText(paper.mediaTypeId);
    price->width = paper.width;
    price->length = paper.length;
    price->cost = paper.cost;
    price->needNumber = paper.needNumber;
    price->paperType = paper.paperKind;
    m_papers.push_back(price);
  }
  // A later item of a name replaces the earlier one where it stands; nameless items (records
  // imported before their names were known) are all kept.
  for (int i = 0; cost.etcs && i < otherCount; ++i) {
    // Items named A, B, A end as two: A with the third item's data in first place, then B.
    std::string name = OtherCostName(cost.etcs[i], language);
    auto same = name.empty() ? m_others.end()
                             : std::find_if(m_others.begin(), m_others.end(),
                                            [&](const auto& other) { return other.first == name; });
    if (same != m_others.end())
      same->second = cost.etcs[i];
    else
      m_others.emplace_back(std::move(name), cost.etcs[i]);
  }
}

// Returns a shared pointer, so the entry stays alive for the caller even if SetPrinter rebuilds
// the lists.
std::shared_ptr<CPaperUnitPrice> CPrinterCostData::GetPaperUnitPriceWithMediaSizeID(const char* sizeName,
                                                                                     const char* mediaType) {
  return PaperEntry(sizeName, mediaType);
}

std::shared_ptr<CPaperUnitPrice> CPrinterCostData::GetRollPaperUnitPriceFromWidth(const char* mediaType, int width,
                                                                                  const char* sizeName) {
  return RollPaperEntry(mediaType, width, sizeName);
}

std::shared_ptr<CInkUnitPrice> CPrinterCostData::GetInkUnitPrice(const char* color) { return InkEntry(color); }

const CPaperUnitPrice* CPrinterCostData::PaperPrice(const char* sizeName, const char* mediaType) {
  return PaperEntry(sizeName, mediaType).get();
}

const CPaperUnitPrice* CPrinterCostData::RollPaperPrice(const char* mediaType, int width, const char* sizeName) {
  return RollPaperEntry(mediaType, width, sizeName).get();
}

const CInkUnitPrice* CPrinterCostData::InkPrice(const char* color) { return InkEntry(color).get(); }

// The first match wins, and record entries stand before those added by look-ups. The paper kind is
// not compared, so a roll entry with the same size and type ids is found here as well.
const std::shared_ptr<CPaperUnitPrice>& CPrinterCostData::PaperEntry(const char* sizeName, const char* mediaType) {
  for (const auto& price : m_papers)
    if (Equals(price->mediaSizeId, sizeName) && Equals(price->mediaTypeId, mediaType)) return price;
  auto unset = NewPrice<CPaperUnitPrice>(m_printerId, m_printerName);
  if (!unset) return kNoPaper;
  unset->mediaSizeId = sizeName ? sizeName : "";
  unset->mediaTypeId = mediaType ? mediaType : "";
  // Carries the ids asked for, so that the next look-up for them finds this entry, and the flag
  // tells it apart from a real price of 0.
  unset->unset = true;
  return AddUnset(&m_papers, std::move(unset),
                  {nullptr, PriceLookUp::Kind::kPaper, sizeName ? sizeName : "", mediaType ? mediaType : "", 0});
}

// Matches on type, roll kind and width; the size name is only stored in a new entry. Asking for
// width 610 as "A" and then as "B" gives one entry, which keeps "A".
const std::shared_ptr<CPaperUnitPrice>& CPrinterCostData::RollPaperEntry(const char* mediaType, int width,
                                                                         const char* sizeName) {
  for (const auto& price : m_papers)
    if (Equals(price->mediaTypeId, mediaType) && price->paperType == kPaperTypeRoll && price->width == width)
      return price;
  auto unset = NewPrice<CPaperUnitPrice>(m_printerId, m_printerName);
  if (!unset) return kNoPaper;
  unset->mediaSizeId = sizeName ? sizeName : "";
  unset->mediaTypeId = mediaType ? mediaType : "";
  // Width and kind must both be set, or the next look-up would miss this entry and add another.
  unset->width = width;
  unset->paperType = kPaperTypeRoll;
  unset->unset = true;
  return AddUnset(&m_papers, std::move(unset),
                  {nullptr, PriceLookUp::Kind::kRollPaper, mediaType ? mediaType : "", sizeName ? sizeName : "",
                   width});
}

// Works as PaperEntry does, with the colour as the whole key.
const std::shared_ptr<CInkUnitPrice>& CPrinterCostData::InkEntry(const char* color) {
  for (const auto& price : m_inks)
    if (Equals(price->color, color)) return price;
  auto unset = NewPrice<CInkUnitPrice>(m_printerId, m_printerName);
  if (!unset) return kNoInk;
  unset->color = color ? color : "";
  unset->unset = true;
  return AddUnset(&m_inks, std::move(unset), {nullptr, PriceLookUp::Kind::kInk, color ? color : "", "", 0});
}
