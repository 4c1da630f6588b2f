// A number field: digits and, when decimalPoint is on, one configured decimal mark. An edit that
// would add anything else to a text with digits is refused (the field keeps its text); a text
// without any digit empties the field.
#pragma once

#include <QString>

#include <functional>

#include "CMTextFiledFormatter.h"

class CMTextFiledNumberFormatter : public CMTextFiledFormatter {
  Q_OBJECT
 public:
  // `mark` gives the decimal mark; by default the configured one.
  explicit CMTextFiledNumberFormatter(QObject* parent = nullptr, std::function<QString()> mark = {});

  bool decimalPoint() const { return m_decimalPoint; }
  void setDecimalPoint(bool allowed) { m_decimalPoint = allowed; }

  State validate(QString& input, int& pos) const override;

 private:
  std::function<QString()> m_mark;
  bool m_decimalPoint = true;
};
