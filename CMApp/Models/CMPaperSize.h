// A paper size of the media tab: its identifier and its name.
#pragma once

#include <QString>

class CMPaperSize {
 public:
  CMPaperSize() = default;
  static CMPaperSize paperSizeWithIdentifier(const QString& identifier, const QString& name) {
    CMPaperSize size;
    size.m_identifier = identifier;
    size.m_name = name;
    return size;
  }

  const QString& identifier() const { return m_identifier; }
  const QString& name() const { return m_name; }
  void setIdentifier(const QString& identifier) { m_identifier = identifier; }
  void setName(const QString& name) { m_name = name; }

 private:
  QString m_identifier, m_name;
};
