/*
 * Rebuilds the text from its digits and first decimal mark, then compares the two: "12a" filters
 * to "12" and is refused, while "abc" filters to nothing and is emptied.
 */
#include "CMTextFiledNumberFormatter.h"

#include "CostCalculateManager.h"
#include "QtText.h"

CMTextFiledNumberFormatter::CMTextFiledNumberFormatter(QObject* parent, std::function<QString()> mark)
    : CMTextFiledFormatter(parent), m_mark(std::move(mark)) {
  if (!m_mark) m_mark = [] { return ToQString(CCostCalculateManager::DecimalMark()); };
}

QValidator::State CMTextFiledNumberFormatter::validate(QString& input, int& pos) const {
  if (input.size() > maxLength()) return Invalid;
  // Asked on each call, so a changed mark applies to the next edit.
  const QString mark = m_mark();
  QString filtered;
  bool digitKept = false, markKept = false;
  for (qsizetype i = 0; i < input.size();) {
    const QChar c = input[i];
    if (c >= '0' && c <= '9') {
      filtered += c;
      digitKept = true;
      ++i;
    } else if (m_decimalPoint && !markKept && !mark.isEmpty() && QStringView(input).mid(i).startsWith(mark)) {
      filtered += mark;
      markKept = true;
      i += mark.size();
    } else {
      ++i;
    }
  }
  // A lone mark passes here, so ".5" can be typed from the left; an empty text goes on to the
  // clearing below and is accepted there.
  if (filtered == input && !input.isEmpty()) return Acceptable;
  if (filtered != input && digitKept) return Invalid;
  input.clear();
  pos = 0;
  return Acceptable;
}
