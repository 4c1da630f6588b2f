/*
 * Rounds doubles to a number of decimal places by scaling with a power of ten and back, compares
 * them within a tolerance, and adds unsigned 64-bit numbers with overflow detection.
 */
#include "CDecimalCalculator.h"

#include <cmath>

bool CDecimalCalculator::IsFinite(double x) { return std::isfinite(x); }

bool CDecimalCalculator::IsEqualDouble(double a, double b, double epsilon) { return std::fabs(a - b) <= epsilon; }

// Halves go away from zero on both sides: with digits 0, 2.5 gives 3 and -2.5 gives -3.
double CDecimalCalculator::Round(double x, int digits) {
  const double f = std::pow(10.0, digits);
  if (x > 0) return std::floor(x * f + 0.5) / f;
  return -std::floor(std::fabs(x * f) + 0.5) / f;
}

// Up means away from zero: -1.21 with one digit becomes floor(-12.1) / 10 = -1.3.
double CDecimalCalculator::RoundUp(double x, int digits) {
  const double f = std::pow(10.0, digits);
  return x > 0 ? std::ceil(x * f) / f : std::floor(x * f) / f;
}

double CDecimalCalculator::RoundDown(double x, int digits) {
  const double f = std::pow(10.0, digits);
  return x > 0 ? std::floor(x * f) / f : std::ceil(x * f) / f;
}

// An overflow yields 0, not the wrapped sum, so only the flag tells it from a true zero.
uint64_t CDecimalCalculator::AddUint64(uint64_t a, uint64_t b, bool* overflow) {
  uint64_t sum = 0;
  bool over = __builtin_add_overflow(a, b, &sum);
  if (overflow) *overflow = over;
  return over ? 0 : sum;
}

uint64_t CDecimalCalculator::SumUint64(const uint64_t* values, int count, bool* overflow) {
  if (overflow) *overflow = false;
  if (!values || count <= 0) return 0;
  uint64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    bool over = false;
    sum = AddUint64(sum, values[i], &over);
    if (over) {
      if (overflow) *overflow = true;
      return 0;
    }
  }
  return sum;
}
