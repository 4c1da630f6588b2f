#include "JobRecordBuffer.h"

#include <cstdint>
#include <cstring>

namespace {

using TextField = char (tagCCJOBCOST_DATA_t::*)[256];

// Every text the record holds. A text is written with its terminator into a cleared field and
// nothing past it, so the bytes up to its first zero are all a job leaves behind.
constexpr TextField kTexts[] = {
    &tagCCJOBCOST_DATA_t::totalCost,     &tagCCJOBCOST_DATA_t::printerName,
    &tagCCJOBCOST_DATA_t::accountItemId1, &tagCCJOBCOST_DATA_t::accountItemId2,
    &tagCCJOBCOST_DATA_t::jobName,       &tagCCJOBCOST_DATA_t::completeState,
    &tagCCJOBCOST_DATA_t::mediaTypeName, &tagCCJOBCOST_DATA_t::dataSizeName,
    &tagCCJOBCOST_DATA_t::width,         &tagCCJOBCOST_DATA_t::height,
    &tagCCJOBCOST_DATA_t::usedArea,      &tagCCJOBCOST_DATA_t::inkUsedTotal,
    &tagCCJOBCOST_DATA_t::owner,         &tagCCJOBCOST_DATA_t::durationText,
    &tagCCJOBCOST_DATA_t::impressions,   &tagCCJOBCOST_DATA_t::printQuality,
    &tagCCJOBCOST_DATA_t::description,   &tagCCJOBCOST_DATA_t::printPurpose,
    &tagCCJOBCOST_DATA_t::inputBinLogicalName, &tagCCJOBCOST_DATA_t::paperCost,
    &tagCCJOBCOST_DATA_t::inkCost,       &tagCCJOBCOST_DATA_t::otherCost,
    &tagCCJOBCOST_DATA_t::inkCostList,   &tagCCJOBCOST_DATA_t::inkUsedList,
    &tagCCJOBCOST_DATA_t::printerId,     &tagCCJOBCOST_DATA_t::dataWidth,
    &tagCCJOBCOST_DATA_t::dataHeight,
};

// Word by word up to the first zero word: past a text's terminator every byte is zero.
template <size_t N>
void ClearText(char (&text)[N]) {
  static_assert(N % 8 == 0);
  for (size_t at = 0; at < N; at += 8) {
    uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    if (word == 0) return;
    std::memset(text + at, 0, sizeof word);
  }
}

}  // namespace

CJobRecordBuffer::CJobRecordBuffer() : m_record(std::make_unique<tagCCJOBCOST_DATA_t>()) {
  std::memset(m_record.get(), 0, sizeof *m_record);
}

tagCCJOBCOST_DATA_t* CJobRecordBuffer::Fresh() {
  tagCCJOBCOST_DATA_t& r = *m_record;
  for (const TextField text : kTexts) ClearText(r.*text);
  // A failed date conversion may leave anything in its buffer.
  std::memset(r.processingTimeText, 0, sizeof r.processingTimeText);
  r.reserved = r.rollPaper = 0;
  r.processingTime = r.duration = 0;
  r.inkCostDetails = {};
  r.inkUsedDetails = {};
  r.index = 0;
  r.paperCostFixed = r.inkCostFixed = r.otherCostFixed = r.paperCostOverflowed = 0;
  m_nextArray = 0;
  return &r;
}

tagCCMapPair_t* CJobRecordBuffer::Pairs(size_t count, void* buffer) {
  auto& self = *static_cast<CJobRecordBuffer*>(buffer);
  if (self.m_nextArray == self.m_arrays.size()) self.m_arrays.emplace_back();
  PairArray& array = self.m_arrays[self.m_nextArray++];
  for (size_t i = 0; i < array.used && i < array.pairs.size(); ++i) {
    ClearText(array.pairs[i].key);
    ClearText(array.pairs[i].value);
  }
  if (array.pairs.size() < count) array.pairs.resize(count, tagCCMapPair_t{});
  array.used = count;
  return array.pairs.data();
}
