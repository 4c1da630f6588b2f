// The typing limits of the windows' text fields by what a field holds. A field keeps what its
// value can be made of; a value out of its range is still reported by the window's own check, so
// the lengths leave room for every text that check explains.
#pragma once

#include <QObject>

class CMTextFiledFormatter;

enum class CMFieldKind {
  Price,        // digits and one decimal mark
  Size,         // a paper width or length: digits and one decimal mark
  Count,        // a tank capacity or a paper count: digits only
  CostName,     // an other cost's or a paper's own name
  PrinterName,  // a registered printer's name
};

// A formatter for a field of that kind, owned by `parent`.
CMTextFiledFormatter* CMNewFieldFormatter(CMFieldKind kind, QObject* parent);
