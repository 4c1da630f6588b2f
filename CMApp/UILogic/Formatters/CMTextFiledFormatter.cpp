/*
 * Compares the length in UTF-16 units with the limit; a text of exactly maxLength units still
 * passes.
 */
#include "CMTextFiledFormatter.h"

QValidator::State CMTextFiledFormatter::validate(QString& input, int&) const {
  return input.size() <= m_maxLength ? Acceptable : Invalid;
}
