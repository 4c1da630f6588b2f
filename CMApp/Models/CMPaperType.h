// A media type of the media tab; the "other" media type stands for a type the printers do not
// list, named by the user.
#pragma once

#include <QString>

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
  void setIdentifier(const QString& identifier) { m_identifier = identifier; }
  void setName(const QString& name) { m_name = name; }
  void setIsOther(bool isOther) { m_isOther = isOther; }

 private:
  QString m_identifier, m_name;
  bool m_isOther = false;
};
