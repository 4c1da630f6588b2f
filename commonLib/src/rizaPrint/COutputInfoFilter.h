// Decides, per request flag, whether a reader's result counts as delivered, absent or failed.
// "Value" parts need a non-empty value to count as delivered; "no value" parts count an empty one.
#pragma once

#include <cstdint>

#include "pipico.h"

class COutputInfoFilter {
 public:
  virtual ~COutputInfoFilter() = default;
  // 0 or the failure; sets the flag in `delivered` for a delivered part, clears it for a failure.
  virtual unsigned get_error(int result, uint32_t& delivered) const {
    if (result == pipico::RIZA_OK) {
      delivered |= get_flag();
      return 0;
    }
    if (result == pipico::RIZA_NOT_FOUND || result == pipico::RIZA_EMPTY_VALUE) return 0;
    delivered &= ~get_flag();
    return static_cast<unsigned>(result);
  }
  virtual uint32_t get_flag() const = 0;
};

class COutputInfoFilterNoValue {
 public:
  virtual ~COutputInfoFilterNoValue() = default;
  virtual unsigned get_error(int result, uint32_t& delivered) const {
    if (result == pipico::RIZA_OK || result == pipico::RIZA_EMPTY_VALUE) {
      delivered |= get_flag();
      return 0;
    }
    if (result == pipico::RIZA_NOT_FOUND) return 0;
    return static_cast<unsigned>(result);
  }
  virtual uint32_t get_flag() const = 0;
};

#define ZARVET_OUTPUT_INFO(name, base, flag) \
  class name : public base {                 \
   public:                                   \
    uint32_t get_flag() const override { return (flag); } \
  }
