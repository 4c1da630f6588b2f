// The source rows of a table in the order it shows them: the widget's answer when it has one
// for every row, else the source order.
#pragma once

#include <QList>

#include <functional>

inline QList<int> CMDisplayOrder(const std::function<QList<int>()>& shown, int rowCount) {
  if (shown) {
    QList<int> order = shown();
    if (order.size() == rowCount) return order;
  }
  QList<int> order;
  for (int row = 0; row < rowCount; ++row) order << row;
  return order;
}
