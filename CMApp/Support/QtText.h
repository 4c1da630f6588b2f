// Texts between the window side (QString) and the manager and core (CString, UTF-8).
#pragma once

#include <QString>

#include "CString.h"

inline QString ToQString(const CString& text) {
  return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.GetLength()));
}
inline CString ToCString(const QString& text) { return CString(text.toUtf8().constData()); }
