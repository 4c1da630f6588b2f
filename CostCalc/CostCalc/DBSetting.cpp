/*
 * Loads the job-log folder and volume limit from an XML file located through the system settings.
 */
#include "DBSetting.h"

#include "BaseSettings.h"
#include "CoreNumberText.h"
#include "SystemCommonSettings.h"
#include "XMLWrapper.h"

int CDBSetting::ImportFile() {
  if (!m_base || !m_system) return -1;
  CXMLWrapper xml;
  const std::string path = m_system->GetDBSettingFilePath();
  if (xml.initialize(m_base->GetXMLParserPath().c_str(), path.c_str(), nullptr, nullptr, nullptr) != 0) return -1;
  std::string folder, volume;
  // A file without a folder still returns 0, so success does not prove that a setting was read.
  if (xml.GetXMLElementVal("joblogdb_path", &folder) <= 0) return 0;
  m_folderPath = folder;
  if (xml.GetXMLElementVal("joblogdb_volume", &volume) > 0) m_volumeLimit = corenumber::ParseByteCount(volume);
  return 0;
}
