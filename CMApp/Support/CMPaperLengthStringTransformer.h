// Between a stored paper width or length (a number, micrometres) and its text in the configured
// unit: length type 1 is the width, 2 the length; any other type converts nothing. An invalid
// value gives an invalid value both ways.
#pragma once

#include <QVariant>
#include <cstdint>

class CMPaperLengthStringTransformer {
 public:
  explicit CMPaperLengthStringTransformer(int64_t lengthType = 0) : m_lengthType(lengthType) {}  // initWithLengthType:
  int64_t lengthType() const { return m_lengthType; }
  void setLengthType(int64_t type) { m_lengthType = type; }
  static bool allowsReverseTransformation() { return true; }

  // A number in, a text out ("" for another type).
  QVariant transformedValue(const QVariant& number) const;
  // A text in, a number out (0 for another type).
  QVariant reverseTransformedValue(const QVariant& text) const;

 private:
  int64_t m_lengthType;
};
