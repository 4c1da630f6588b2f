/*
 * Makes the "other" media types from a user's name and keeps each type's hash after its first use.
 */
#include "CMPaperType.h"

#include <QHash>

#include "CheckedFormat.h"
#include "ConfigManager.h"

CMPaperType CMPaperType::initWithOtherPaperSizeName(const QString& name) {
  const std::string shown =
      FormatOrLog(CConfigManager::GetResourceString("IDS_CM089").str(), {name.toStdString()}, "IDS_CM089");
  CMPaperType type(name, QString::fromStdString(shown));
  type.m_isOther = true;
  return type;
}

// 0 marks a hash not yet taken; setIdentifier returns it to 0, so a changed identifier is hashed
// anew.
size_t CMPaperType::hash() const {
  if (m_hash == 0) {
    m_hash = qHash(m_identifier);
    if (m_hash == 0) m_hash = 1;
  }
  return m_hash;
}
