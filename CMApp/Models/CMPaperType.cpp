#include "CMPaperType.h"

#include "CheckedFormat.h"
#include "ConfigManager.h"

CMPaperType CMPaperType::initWithOtherPaperSizeName(const QString& name) {
  const std::string shown =
      FormatOrLog(CConfigManager::GetResourceString("IDS_CM089").str(), {name.toStdString()}, "IDS_CM089");
  CMPaperType type(name, QString::fromStdString(shown));
  type.m_isOther = true;
  return type;
}
