// UTF-8 texts of the manager as the window side's string list, in order.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

inline QStringList ArrayWithStrings(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list.append(QString::fromStdString(text));
  return list;
}
