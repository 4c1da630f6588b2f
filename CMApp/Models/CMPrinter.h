// A printer as the unit-cost windows pass it around: its id and its name. Printers are equal
// when their identifiers are.
#pragma once

#include <QHash>
#include <QString>
#include <cstddef>

class CMPrinter {
 public:
  CMPrinter() : m_hash(qHash(QString())) {}
  CMPrinter(const QString& identifier, const QString& name)
      : m_identifier(identifier), m_name(name), m_hash(qHash(identifier)) {}

  const QString& identifier() const { return m_identifier; }
  const QString& name() const { return m_name; }
  void setIdentifier(const QString& identifier) {
    m_identifier = identifier;
    m_hash = qHash(identifier);
  }
  void setName(const QString& name) { m_name = name; }

  bool operator==(const CMPrinter& other) const { return m_identifier == other.m_identifier; }
  size_t hash() const { return m_hash; }

 private:
  QString m_identifier, m_name;
  size_t m_hash;
};

inline size_t qHash(const CMPrinter& printer, size_t seed = 0) { return printer.hash() ^ seed; }
