// Reads the print service's answer to GetCapability: input bins, roll widths, paper sizes, and
// the capabilities of one named paper size.
#pragma once

#include <cstdint>

#include "CSimpleElementFilter.h"

// What one matched paper-size element gives.
struct _t_papercap {
  char* key;
  char* text;
  uint32_t width;
  uint32_t height;
  uint32_t minCustomWidth;
  uint32_t minCustomHeight;
  uint32_t maxCustomWidth;
  uint32_t maxCustomHeight;
  int32_t margins[4];  // value 2, value 1, value 4, value 3
};

class CResponsePrintGetCapabilityFilter : public CSimpleElementFilter {
 public:
  virtual int get_inputbin(_tagPPCapabilityInfo* info);
  virtual int get_physical_inputbin(_tagPPCapabilityInfo* info);
  virtual int get_inputbin_logicalname(_tagPPCapabilityInfo* info);
  virtual int get_physical_inputbin_logicalname(_tagPPCapabilityInfo* info);
  virtual int get_inputbin_id(_tagPPCapabilityInfo* info);
  virtual int get_physical_inputbin_id(_tagPPCapabilityInfo* info);
  virtual int get_roll_media_width(_tagPPCapabilityInfo* info);
  virtual int get_papersize(_tagPPCapabilityInfo* info);

  // The first element so named whose single attribute equals the key: 0, 10 none, else the
  // pair reader's failure. The texts go into the working record (freed by freePapercap).
  virtual int get_papercap(const char* key, const char* element, const char* attribute, _t_papercap* cap);
  virtual int get_papersize_size(const char* key, _t_papercap* cap);
  virtual int get_printarea_border(const char* key, _t_papercap* cap);
  virtual int get_printarea_borderless(const char* key, _t_papercap* cap);
  virtual int get_printarea_duplex(const char* key, _t_papercap* cap);
  virtual int get_margin_border(const char* key, _t_papercap* cap);
  virtual int get_margin_borderless(const char* key, _t_papercap* cap);
  virtual int get_papersize_custom_width(const char* key, _t_papercap* cap);
  virtual int get_papersize_custom_height(const char* key, _t_papercap* cap);
  virtual int get_availableinputbin(const char* key, _t_papercap* cap);

  static void freePapercap(_t_papercap* cap);

 private:
  // The strict pair reader into a record's (possibly unaligned) pointer and count.
  int readPairs(const char* element, const char* attribute, void* pairsField,
                uint32_t* count);
  // Values `first`.. of the matched text split at the separator into `out`.
  int readPair(const char* key, const char* element, const char* attribute, char separator, uint32_t* first,
               uint32_t* second, _t_papercap* cap);
};

// Value i (from 0) of the text split at the separator as a decimal number: 0, 8 missing or not a
// number, 6 null text.
int get_separated_uint32(const char* text, char separator, uint32_t index, uint32_t* out);
int get_separated_int32(const char* text, char separator, uint32_t index, int32_t* out);
