// UTF-8 texts of the manager (a vector, or the ordered multiset a tabulation names its failed
// printers in) as the window side's string list, in the container's order.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

template <typename Container>
QStringList ArrayWithStrings(const Container& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list.append(QString::fromStdString(text));
  return list;
}

// The vector form also takes a braced list.
inline QStringList ArrayWithStrings(const std::vector<std::string>& texts) {
  return ArrayWithStrings<std::vector<std::string>>(texts);
}

// No list at all for an empty container.
template <typename Container>
std::optional<QStringList> ArrayOrNilWithStrings(const Container& texts) {
  if (texts.empty()) return std::nullopt;
  return ArrayWithStrings(texts);
}
