// The calibration-target result a printer sends: target data and ink spectrum data, each after
// its 32-bit little-endian length.
#pragma once

#include "CDataDomain.h"

class CCalibrationTarget : private CDataDomain {
 public:
  // Copies the bytes; false unless both declared lengths lie inside them.
  bool Read(const unsigned char* bytes, unsigned long size);
  // Into the object's own copy, valid while it lives; null for a null size or no such data.
  const unsigned char* GetTargetData(unsigned long* size) const;
  const unsigned char* GetInkSpectrumData(unsigned long* size) const;

  static const tagItemTemplate ms_tmplTargetSize;
  static const tagItemTemplate ms_tmplTargetData;
  static const tagItemTemplate ms_tmplInkspcSize;
  static const tagItemTemplate ms_tmplInkspcData;

 private:
  using CDataDomain::Read;
  const unsigned char* Item(const char* name, unsigned long* size) const;
};
