// Rounding at a number of decimals and unsigned 64-bit sums with overflow detection.
#pragma once

#include <cstdint>

class CDecimalCalculator {
 public:
  CDecimalCalculator() = delete;

  static bool IsFinite(double x);
  static bool IsEqualDouble(double a, double b, double epsilon);
  static double Round(double x, int digits);      // halves away from zero
  static double RoundUp(double x, int digits);    // away from zero
  static double RoundDown(double x, int digits);  // towards zero
  static uint64_t AddUint64(uint64_t a, uint64_t b, bool* overflow);
  static uint64_t SumUint64(const uint64_t* values, int count, bool* overflow);
};
