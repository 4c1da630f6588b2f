// Unit prices as a price book holds them. An unset entry has all numbers 0 and stands for a price
// the user has not entered. Each carries its printer's id and name, so a list of missing prices
// outlives the book it came from.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kPaperTypeRoll = 2;

struct CPaperUnitPrice {
  std::string printerId;
  std::string printerName;
  std::string mediaSizeId;
  std::string mediaTypeId;
  int64_t width = 0;   // micrometres
  int64_t length = 0;  // micrometres
  int64_t cost = 0;
  int64_t needNumber = 0;  // how many sheets or rolls the cost buys
  int32_t paperType = 0;
  bool unset = false;
};

struct CInkUnitPrice {
  std::string printerId;
  std::string printerName;
  std::string color;
  int64_t tankSize = 0;  // millilitres
  int64_t cost = 0;
  bool unset = false;
};
