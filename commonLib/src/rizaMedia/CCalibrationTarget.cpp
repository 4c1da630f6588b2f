/*
 * Splits a block of two length-prefixed parts into named items laid over a private copy. Each
 * length must be read before the next item can be placed, so the layout is attached in three
 * growing stages. The getters then find the finished items by name.
 */
#include "CCalibrationTarget.h"

namespace {
constexpr const char* kTargetSize = "CALIB_TARGET_SIZE";
constexpr const char* kTargetData = "CALIB_TARGET_DATA";
constexpr const char* kInkSize = "CALIB_INK_SPECTRUM_SIZE";
constexpr const char* kInkData = "CALIB_INK_SPECTRUM_DATA";
}  // namespace

// These templates hold what is known beforehand; Read fills the missing sizes and offsets into
// copies, so the shared ones never change.
const tagItemTemplate CCalibrationTarget::ms_tmplTargetSize(kTargetSize, DATAITEM_INTEGER, 4, ELEMENT_UNSIGNED,
                                                            ELEMENT_LONG, 0, "");
const tagItemTemplate CCalibrationTarget::ms_tmplTargetData(kTargetData, DATAITEM_INTEGER, 0, ELEMENT_UNSIGNED,
                                                            ELEMENT_CHAR, 4, "");
const tagItemTemplate CCalibrationTarget::ms_tmplInkspcSize(kInkSize, DATAITEM_INTEGER, 4, ELEMENT_UNSIGNED,
                                                            ELEMENT_LONG, 0, "");
const tagItemTemplate CCalibrationTarget::ms_tmplInkspcData(kInkData, DATAITEM_INTEGER, 0, ELEMENT_UNSIGNED,
                                                            ELEMENT_CHAR, 0, "");

// With a target length of 16, the target data lies at 4, the ink length at 20 and the ink data at
// 24; an ink length of 10 then needs 34 bytes. Extra bytes at the end are accepted. Once the copy
// has begun, the former contents are gone, even if Read returns false.
bool CCalibrationTarget::Read(const unsigned char* bytes, unsigned long size) {
  if (!bytes || size == 0) return false;
  if (!CDataDomain::Read(bytes, size, {ms_tmplTargetSize})) return false;
  INTEGER n{};
  if (!GetIntegerValue(kTargetSize, n)) return false;
  // The lengths are the printer's: 64-bit offsets, and Attach refuses what lies past the block.
  const uint64_t targetLength = n.u32;
  tagItemTemplate data = ms_tmplTargetData, inkSize = ms_tmplInkspcSize;
  data.size = targetLength;
  data.offset = 4;
  inkSize.offset = 4 + targetLength;
  if (!Attach({ms_tmplTargetSize, data, inkSize})) return false;
  INTEGER m{};
  if (!GetIntegerValue(kInkSize, m)) return false;
  tagItemTemplate ink = ms_tmplInkspcData;
  ink.size = m.u32;
  ink.offset = 8 + targetLength;
  return Attach({ms_tmplTargetSize, data, inkSize, ink});
}

// *size is written only on success, so check the returned pointer first.
const unsigned char* CCalibrationTarget::Item(const char* name, unsigned long* size) const {
  if (!size) return nullptr;
  unsigned long length = 0;
  if (!GetItemSize(name, &length)) return nullptr;
  const unsigned char* bytes = GetItemData(name);
  if (!bytes) return nullptr;
  *size = length;
  return bytes;
}

const unsigned char* CCalibrationTarget::GetTargetData(unsigned long* size) const { return Item(kTargetData, size); }

const unsigned char* CCalibrationTarget::GetInkSpectrumData(unsigned long* size) const {
  return Item(kInkData, size);
}
