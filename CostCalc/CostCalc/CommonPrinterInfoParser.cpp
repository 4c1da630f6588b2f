/*
 * Copies one printer-list entry into the members and picks the printer name by language.
 * Everything is reset first, so one parser can be reused for entry after entry without values
 * carried over.
 */
#include "CommonPrinterInfoParser.h"

bool CCostCalcPrinter::CCommonPrinterInfoParser::SetPrinterList(const CCommonPrinterInfo& entry,
                                                                const std::string& languageKey) {
  *this = CCommonPrinterInfoParser();
  entry.GetMacAddress(&m_macAddress);
  entry.GetModelName(&m_modelName);
  entry.GetPortType(&m_portType);
  entry.GetAuthInfo(&m_authInfo);
  entry.GetAdditionalInfo(&m_additionalInfo);
  entry.GetSerialNumber(&m_serialNumber);
  entry.GetPortNumber(&m_portNumber);
  entry.GetTrackingName(&m_trackingName);
  entry.GetZEPHServices(&m_services);
  entry.GetFriendlyName(&m_friendlyName);
  m_cycleTime = entry.GetPrinterTick();
  entry.GetPrinterCycleAcquisition(&m_cycleAcquisition);
  entry.GetRegist(&m_regist);
  m_locationId = entry.GetLocationId();
  m_nicIndex = entry.GetNicIndex();
  m_existTrackingName = entry.GetExistTrackingName();

  // Set before the search so that the model name stands when no slot matches.
  m_printerName = m_modelName;
  for (int slot = 0; slot < CCommonPrinterInfo::kNameSlots; ++slot) {
    std::string language;
    entry.GetLanguage(slot, &language);
    // The first matching slot wins. The language member is filled only here, which lets a caller
    // tell a name found for the language from the model-name fallback.
    if (language == languageKey) {
      entry.GetPrinterName(slot, &m_printerName);
      m_language = languageKey;
      break;
    }
  }
  return m_existTrackingName;
}
