// One printer-list entry seen in one language: the name of that language's slot (or the model
// name when the entry has none) and the entry's other fields, as copies.
#pragma once

#include <cstdint>
#include <string>

#include "CCommonPrinterInfo.h"
#include "CostCalcPrinter.h"

class CCostCalcPrinter::CCommonPrinterInfoParser {
 public:
  // Empties every member, then fills them from the entry for the language; the tracking-name flag.
  bool SetPrinterList(const CCommonPrinterInfo& entry, const std::string& languageKey);

  std::string GetMacAddress() const { return m_macAddress; }
  std::string GetPrinterName() const { return m_printerName; }
  std::string GetModelName() const { return m_modelName; }
  std::string GetPortType() const { return m_portType; }
  std::string GetAuthInfo() const { return m_authInfo; }
  std::string GetAdditionalInfo() const { return m_additionalInfo; }
  std::string GetSerialNumber() const { return m_serialNumber; }
  std::string GetPortNumber() const { return m_portNumber; }
  std::string GetTrackingName() const { return m_trackingName; }
  std::string GetZEPHServices() const { return m_services; }
  std::string GetFriendlyName() const { return m_friendlyName; }
  // The requested language when the entry names the printer in it, else empty.
  std::string GetLanguage() const { return m_language; }
  int GetCycleTime() const { return m_cycleTime; }
  std::string GetCycleAcquisition() const { return m_cycleAcquisition; }
  std::string GetRegist() const { return m_regist; }
  uint32_t GetLocationId() const { return m_locationId; }
  int GetNicIndex() const { return m_nicIndex; }
  bool GetExistTrackingName() const { return m_existTrackingName; }

 private:
  std::string m_macAddress;
  std::string m_printerName;
  std::string m_modelName;
  std::string m_portType;
  std::string m_authInfo;
  std::string m_additionalInfo;
  std::string m_serialNumber;
  std::string m_portNumber;
  std::string m_trackingName;
  std::string m_services;
  std::string m_friendlyName;
  std::string m_language;
  int m_cycleTime = 0;
  std::string m_cycleAcquisition;
  std::string m_regist;
  uint32_t m_locationId = 0;
  int m_nicIndex = 0;
  bool m_existTrackingName = false;
};
