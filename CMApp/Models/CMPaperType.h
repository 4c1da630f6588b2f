// A media type of the media tab; the "other" media type stands for a type the printers do not
// list, named by the user. Types are equal when their identifiers are.
#pragma once

#include <QString>
#include <cstddef>

class CMPaperType {
 public:
  CMPaperType() = default;
  CMPaperType(const QString& identifier, const QString& name)
      : m_identifier(identifier), m_name(name) {}  // initWithIdentifier:name:
  // An other media named `name`: that name is its identifier, and its shown name says it is
  // unknown to the printers ("IDS_CM089").
  static CMPaperType initWithOtherPaperSizeName(const QString& name);

  const QString& identifier() const { return m_identifier; }
  const QString& name() const { return m_name; }
  bool isOther() const { return m_isOther; }
  void setIdentifier(const QString& identifier) {
    m_identifier = identifier;
    m_hash = 0;
  }
  void setName(const QString& name) { m_name = name; }
  void setIsOther(bool isOther) { m_isOther = isOther; }

  bool operator==(const CMPaperType& other) const { return m_identifier == other.m_identifier; }
  // The identifier's hash, taken once; never 0.
  size_t hash() const;

 private:
  QString m_identifier, m_name;
  bool m_isOther = false;
  mutable size_t m_hash = 0;
};

inline size_t qHash(const CMPaperType& type, size_t seed = 0) { return type.hash() ^ seed; }
