// Records of the core's unit-cost interface, made in one line for the tests' scripts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "zarvetCoreIF.h"

namespace zarvet::test {

// Fills the core's unit-cost records and returns them by value. Each maker starts from a zeroed
// struct, writes its strings through Put into the fixed char arrays and assigns the numbers as
// given, so a caller passes amounts already in the stored unit.
inline void Put(char* slot, size_t size, const std::string& text) {
  // Clears the whole slot first, so the bytes behind a short text are zero.
  std::memset(slot, 0, size);
  // Stops one byte short, so a long text is cut and still ends in a zero; size must be at least 1.
  std::memcpy(slot, text.data(), std::min(text.size(), size - 1));
}

inline tagPRINTER_INK_t InkRecord(const std::string& color, int64_t tankSize, int64_t cost,
                                  const std::string& inkName = "", bool fix = true, int64_t used = 0) {
  tagPRINTER_INK_t ink{};
  Put(ink.color, sizeof ink.color, color);
  Put(ink.inkName, sizeof ink.inkName, inkName);
  ink.tankSize = tankSize;
  ink.cost = cost;
  ink.fix = fix;
  ink.used = used;
  return ink;
}

inline tagPRINTER_PAPER_t PaperRecord(const std::string& sizeId, const std::string& typeId, int64_t width,
                                      int64_t length, int64_t needNumber, int64_t cost, bool fix = true) {
  tagPRINTER_PAPER_t paper{};
  Put(paper.mediaSizeId, sizeof paper.mediaSizeId, sizeId);
  Put(paper.mediaTypeId, sizeof paper.mediaTypeId, typeId);
  paper.width = width;
  paper.length = length;
  paper.needNumber = needNumber;
  paper.cost = cost;
  paper.fix = fix;
  return paper;
}

// Names by slot (slot 1 is English).
inline tagMEDIA_NAMES_t NamesRecord(std::initializer_list<std::pair<int, std::string>> bySlot) {
  tagMEDIA_NAMES_t names{};
  // Slots not listed stay empty, and a slot listed twice keeps the later name.
  for (const auto& [slot, name] : bySlot) Put(names.names[slot], sizeof names.names[slot], name);
  return names;
}

inline tagPRINTER_ETC_t EtcRecord(const tagMEDIA_NAMES_t& names, int64_t cost, const std::string& addUp = "1") {
  tagPRINTER_ETC_t etc{};
  etc.names = names;
  etc.cost = cost;
  Put(etc.addUp, sizeof etc.addUp, addUp);
  return etc;
}

}  // namespace zarvet::test
