// One entry of the usage collection.
#pragma once

#include <cstdint>
#include <string>

struct CollectionData {
  enum Type : uint32_t { kCounter = 1, kString = 2, kVersion = 3, kFirstTime = 4 };
  uint32_t type = kCounter;
  uint32_t number = 0;  // counters
  std::string text;     // the other types
};
