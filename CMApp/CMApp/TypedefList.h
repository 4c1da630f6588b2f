// The fixed vocabulary of the application: the paper sizes that job logs, capabilities and unit
// costs name, the ink colours whose unit costs can be set, and the limits of unit-cost inputs.
#pragma once

#include <cstdint>

// 1 cut sheet, 2 roll (width only), 3 general-purpose, 4 user-defined size.
enum PAPER_COST_PAPER_TYPE : int32_t {
  PAPER_COST_PAPER_CUT = 1,
  PAPER_COST_PAPER_ROLL = 2,
  PAPER_COST_PAPER_GENERAL = 3,
  PAPER_COST_PAPER_USER = 4,
};

struct PAPER_NAME_ID {
  const char* mediaName;
  const char* resourceId;
  int32_t paperKind;
  int32_t widthMetric;     // micrometres
  int32_t heightMetric;    // 0 for rolls and kinds 3 and 4
  int32_t widthImperial;   // thousandths of an inch
  int32_t heightImperial;
};

struct INK_NAME_ID {
  int32_t inkIndex;  // also its icon kind
  const char* inkCode;
  const char* resourceId;
  const char* iconName;
};

struct COST_DATA_LIMIT {
  double upperLimit;  // for a text row the longest length in UTF-8 bytes
  double lowerLimit;
  int32_t decimalDigits;
  int32_t isTextLength;
};

enum LIMIT_INDEX : int32_t {
  LIMIT_INK_CAPACITY = 0,
  LIMIT_INK_COST,
  LIMIT_PAPER_WIDTH,
  LIMIT_PAPER_LENGTH,
  LIMIT_PAPER_COUNT,
  LIMIT_PAPER_PRICE,
  LIMIT_OTHER_NAME,
  LIMIT_OTHER_PRICE,
  LIMIT_SECOND_TEXT,
};

constexpr int kPaperNameIdCount = 135;
constexpr int kInkNameIdCount = 13;  // also the position of an unknown ink
constexpr int kCostDataLimitCount = 9;

extern const PAPER_NAME_ID PaperNameIdList[kPaperNameIdCount];
extern const INK_NAME_ID InkNameIdList[kInkNameIdCount];
extern const COST_DATA_LIMIT CostDataLimitList[kCostDataLimitCount];
