// One managed printer of the printer-list file; a file read yields a singly linked chain that the
// caller frees record by record (following GetNextPrinterInfo).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Holds a printer's settings as plain values behind getters and setters that neither check nor
// convert them. Text getters copy into a string the caller supplies, so a caller never keeps a
// reference into the record. Records form a chain through a raw pointer that the class stores but
// never follows or frees, which leaves the chain's lifetime to its holder. Nothing here locks, so
// a record shared between threads needs a lock outside it.
class CCommonPrinterInfo {
 public:
  // Size of both slot arrays, so valid slots run from 0 to 9.
  static constexpr int kNameSlots = 10;

  CCommonPrinterInfo() = default;
  // Copies every field, the next link and the send time included.
  CCommonPrinterInfo(const CCommonPrinterInfo&) = default;
  // Assignment also overwrites the next link: the target's old successor is lost unless saved
  // first, and both records then lead to the same rest of the chain, which must be freed only
  // once.
  CCommonPrinterInfo& operator=(const CCommonPrinterInfo&) = default;

  // Slots above 9 read as empty and are ignored when set.
  void GetPrinterName(int slot, std::string* out) const;
  void SetPrinterName(int slot, const std::string& name);
  void GetLanguage(int slot, std::string* out) const;
  void SetLanguage(int slot, const std::string& language);

  void GetModelName(std::string* out) const { Copy(m_modelName, out); }
  void SetModelName(const std::string& v) { m_modelName = v; }
  void GetSerialNumber(std::string* out) const { Copy(m_serialNumber, out); }
  void SetSerialNumber(const std::string& v) { m_serialNumber = v; }
  void GetMacAddress(std::string* out) const { Copy(m_macAddress, out); }
  void SetMacAddress(const std::string& v) { m_macAddress = v; }
  void GetPortType(std::string* out) const { Copy(m_portType, out); }
  void SetPortType(const std::string& v) { m_portType = v; }
  void GetPortNumber(std::string* out) const { Copy(m_portNumber, out); }
  void SetPortNumber(const std::string& v) { m_portNumber = v; }
  void GetTrackingName(std::string* out) const { Copy(m_trackingName, out); }
  void SetTrackingName(const std::string& v) { m_trackingName = v; }
  void GetZEPHServices(std::string* out) const { Copy(m_zephServices, out); }
  void SetZEPHServices(const std::string& v) { m_zephServices = v; }
  void GetFriendlyName(std::string* out) const { Copy(m_friendlyName, out); }
  void SetFriendlyName(const std::string& v) { m_friendlyName = v; }
  void GetAuthInfo(std::string* out) const { Copy(m_authInfo, out); }
  void SetAuthInfo(const std::string& v) { m_authInfo = v; }
  void GetAdditionalInfo(std::string* out) const { Copy(m_additionalInfo, out); }
  void SetAdditionalInfo(const std::string& v) { m_additionalInfo = v; }
  void GetPrinterCycleAcquisition(std::string* out) const { Copy(m_cycleAcquisition, out); }
  void SetPrinterCycleAcquisition(const std::string& v) { m_cycleAcquisition = v; }
  void GetRegist(std::string* out) const { Copy(m_regist, out); }
  void SetRegist(const std::string& v) { m_regist = v; }

  uint32_t GetLocationId() const { return m_locationId; }
  void SetLocationId(uint32_t v) { m_locationId = v; }
  int32_t GetNicIndex() const { return m_nicIndex; }
  void SetNicIndex(int32_t v) { m_nicIndex = v; }
  int32_t GetPrinterTick() const { return m_printerTick; }
  void SetPrinterTick(int32_t v) { m_printerTick = v; }
  bool GetSendFlag() const { return m_sendFlag; }
  void SetSendFlag(bool v) { m_sendFlag = v; }
  time_t GetSendTime() const { return m_sendTime; }
  void SetSendTime(time_t v) { m_sendTime = v; }
  // Takes wall-clock seconds, which can jump backwards when the clock is changed. The send flag is
  // not touched and has to be set separately.
  void SetSendTimeNow() { m_sendTime = time(nullptr); }
  // True when the clock was set back past the send time or at least `seconds` have passed.
  bool CheckSendTime(unsigned seconds) const;
  CCommonPrinterInfo* GetNextPrinterInfo() const { return m_next; }
  // Only replaces the pointer; the previous successor is not deleted, so unlinking a record means
  // reading its next link first.
  void SetNextPrinterInfo(CCommonPrinterInfo* next) { m_next = next; }
  bool GetExistTrackingName() const { return m_existTrackingName; }
  void SetExistTrackingName(bool v) { m_existTrackingName = v; }

 private:
  // A null out pointer is ignored, so the text getters built on this accept one and do nothing.
  static void Copy(const std::string& value, std::string* out) {
    if (out) *out = value;
  }

  std::string m_printerNames[kNameSlots];
  std::string m_languages[kNameSlots];
  std::string m_modelName;
  std::string m_serialNumber;
  std::string m_macAddress;
  std::string m_portType;
  std::string m_portNumber;
  std::string m_trackingName;
  std::string m_zephServices;
  std::string m_friendlyName;
  std::string m_authInfo;
  std::string m_additionalInfo;
  int32_t m_printerTick = 0;
  std::string m_cycleAcquisition;
  std::string m_regist;
  uint32_t m_locationId = 0;
  int32_t m_nicIndex = 0;
  bool m_sendFlag = false;
  // Not owned: the implicit destructor leaves the successor alive, so read this link before
  // deleting the record. Null ends the chain.
  CCommonPrinterInfo* m_next = nullptr;
  // Starts at 0, the epoch, so a record never sent counts as long overdue for a short interval
  // such as 60 seconds.
  time_t m_sendTime = 0;
  // Kept apart from the tracking name: setting that text, even to empty, does not change this
  // flag.
  bool m_existTrackingName = false;
};
