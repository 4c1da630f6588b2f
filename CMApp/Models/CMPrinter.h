// A printer as the unit-cost windows pass it around: its id and its name.
#pragma once

#include <QString>

class CMPrinter {
 public:
  CMPrinter() = default;
  CMPrinter(const QString& identifier, const QString& name) : m_identifier(identifier), m_name(name) {}

  const QString& identifier() const { return m_identifier; }
  const QString& name() const { return m_name; }
  void setIdentifier(const QString& identifier) { m_identifier = identifier; }
  void setName(const QString& name) { m_name = name; }

 private:
  QString m_identifier, m_name;
};
