/*
 * Loads the system settings from an XML file into members and forms full data paths from them.
 * ImportFile has to run before the path getters, which otherwise join the folder with an empty
 * relative part. Each getter picks a data folder by its kind and leaves the joining to
 * InDataFolder.
 */
#include "SystemCommonSettings.h"

#include <variant>

#include "BaseSettings.h"
#include "CCommonUtility.h"
#include "CoreNumberText.h"
#include "XMLWrapper.h"

int CSystemCommonSettings::ImportFile() {
  if (!m_base) return -1;
  CXMLWrapper xml;
  const std::string path = m_base->GetSystemCommonFilePath();
  if (xml.initialize(m_base->GetXMLParserPath().c_str(), path.c_str(), nullptr, nullptr, nullptr) != 0) return -1;
  // Pairs an element name with the member it fills; the pointer type held in the variant decides
  // whether the text is stored as it is or parsed as a number.
  struct Element {
    const char* name;
    std::variant<std::string*, int*> target;
  };
  // The sequence matters, because reading stops at the first element that fails. Without MaxDetch,
  // for example, the service name, the base cycle and both pipe names are set, while MaxDetch and
  // everything after it keep their values. An element added early can therefore cut off those
  // behind it.
  const Element order[] = {
      {"CMServiceName", &m_serviceName},
      {"BaseCycle", &m_baseCycle},
      {"BntPipeNameAppIn", &m_pipeNameAppIn},
      {"BntPipeNameAppOut", &m_pipeNameAppOut},
      {"MaxDetch", &m_maxDetch},
      {"DefaultPrinterCycle", &m_defaultPrinterCycle},
      {"UsbRetryCount", &m_usbRetryCount},
      {"UsbRetryInterval", &m_usbRetryInterval},
      {"CommuRetryCount", &m_commuRetryCount},
      {"CommuRetryInterval", &m_commuRetryInterval},
      {"CheckCMSInterval", &m_checkCMSInterval},
      {"CheckJobLogErrInterval", &m_checkJobLogErrInterval},
      {"PrinterListPath", &m_printerListPath},
      {"PrinterCapsPath", &m_printerCapsPath},
      {"JobLogDBSettingPath", &m_jobLogDBSettingPath},
      {"ActionLogPath", &m_actionLogPath},
      {"GetErrJobLogPath", &m_getErrJobLogPath},
      {"ActionLogLevel", &m_actionLogLevel},
      {"GetErrJobLogLevel", &m_storeLogLevel},
      {"LastGetLogPath", &m_lastGetLogPath},
      {"CostSettingPath", &m_costSettingPath},
      {"UserSettingPath", &m_userSettingPath},
  };
  for (const Element& element : order) {
    std::string text;
    if (xml.GetXMLElementVal(element.name, &text) <= 0) break;
    if (auto* s = std::get_if<std::string*>(&element.target))
      **s = text;
    else
      *std::get<int*>(element.target) = corenumber::ParseInt(text);
  }
  // Means that the file was opened, not that every element was found.
  return 0;
}

// Plain joining without a separator, so one has to come from the folder or from the relative part.
// Without base settings the result is empty, not a bare relative path.
std::string CSystemCommonSettings::InDataFolder(int kind, const std::string& relative) const {
  if (!m_base) return {};
  return CBaseSettings::GetDataFolderBasePath(kind) + relative;
}

std::string CSystemCommonSettings::GetDBSettingFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_0, m_jobLogDBSettingPath);
}
std::string CSystemCommonSettings::GetUserSettingFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_2, m_userSettingPath);
}
std::string CSystemCommonSettings::GetUnitCostFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_3, m_costSettingPath);
}
std::string CSystemCommonSettings::GetPrinterListFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_4, m_printerListPath);
}
std::string CSystemCommonSettings::GetPrinterCapsFolderPath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_5, m_printerCapsPath);
}
std::string CSystemCommonSettings::GetActionLogFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_7, m_actionLogPath);
}
// Shares its folder kind with the action log; only the relative part keeps the two apart.
std::string CSystemCommonSettings::GetStoreLogFilePath() const {
  return InDataFolder(MANAGEMENT_DATA_TYPE_7, m_getErrJobLogPath);
}
