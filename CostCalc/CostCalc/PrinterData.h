// One registered printer as the core keeps it: identity and connection, retry settings, the
// user's name and password (the stored form, kept and handed on unchanged), names per language,
// the printer-list flags, capabilities and unit costs. A plain value: copies share nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PrinterCaps.h"
#include "UnitCost.h"

// Mostly a holder with forwarding calls: cost methods go to m_unitCost, capability methods to
// m_caps, and the other setters assign without checking ranges. Two pairs of members belong
// together: the current name and password beside their org copies, and the spool flag beside the
// cycle-acquisition text.
class CPrinterData {
 public:
  // Gives empty texts, with spool and register on and printer support off.
  CPrinterData() = default;
  CPrinterData(std::string id, std::string serialNo, std::string name, std::string modelName,
               std::string connectionIF, std::string portName, std::string trackingName, bool existTrackingName,
               bool driverPrinter, std::string password, int interval, int usbRetryCount, int netRetryCount,
               int netInterval, int usbRetryInterval, std::string supportCmd, std::string cycleAcquisition,
               uint32_t locationId, int nicIndex, uint32_t defaultFieldDisclosure);

  // Refers into this record, so references to its elements do not outlive a later insert, a new
  // list or a reload.
  const std::vector<std::string>& GetRollPaperSizeNameList() const { return m_rollSizes; }
  const std::vector<std::string>& GetNormPaperSizeNameList() const { return m_normSizes; }
  // Appended unless already present.
  void InsertRollPaperSizeNameList(const std::string& name);
  void InsertNormPaperSizeNameList(const std::string& name);
  // Replaces the whole list as given. Duplicates in it stay, since only the insert methods check
  // for them.
  void SetRollPaperSizeNameList(std::vector<std::string> names) { m_rollSizes = std::move(names); }
  void SetNormPaperSizeNameList(std::vector<std::string> names) { m_normSizes = std::move(names); }

  const std::string& GetID() const { return m_id; }
  const std::string& GetSerialNo() const { return m_serialNo; }
  const std::string& GetName() const { return m_name; }
  // Null empties the name. The org name is left alone, so the earlier value can still be read.
  void SetName(const char* name) { m_name = name ? name : ""; }
  const std::string& GetModelName() const { return m_modelName; }
  const std::string& GetConnectionIF() const { return m_connectionIF; }
  const std::string& GetPortName() const { return m_portName; }
  const std::string& GetTrackingName() const { return m_trackingName; }
  // Null keeps the present tracking name, unlike SetName, where it clears. The exist flag is
  // separate and has to be set by its own call.
  void SetTrackingName(const char* name) {
    if (name) m_trackingName = name;
  }
  bool GetDriverPriter() const { return m_driverPrinter; }
  const std::string& GetPassword() const { return m_password; }
  // Null empties the password, and the org password keeps its value.
  void SetPassword(const char* password) { m_password = password ? password : ""; }
  int GetInterval() const { return m_interval; }
  int GetUSBretryCount() const { return m_usbRetryCount; }
  int GetNetRetryCount() const { return m_netRetryCount; }
  int GetNetInterval() const { return m_netInterval; }
  int GetUSBretryInterval() const { return m_usbRetryInterval; }
  const std::string& GetPrinterSupportCmd() const { return m_supportCmd; }

  // Index below the count: the pair; otherwise both outputs stay as they were.
  void GetPrinterNameData(uint32_t index, std::string& language, std::string& name) const;
  // The exclusive upper bound for the index of GetPrinterNameData: with 3 pairs, the valid indexes
  // are 0 to 2.
  uint32_t GetPrinterNameDataCount() const { return static_cast<uint32_t>(m_names.size()); }
  // Appends, also for a language already present.
  void AddPrinterNameData(const std::string& language, const std::string& name) { m_names.emplace_back(language, name); }

  const std::string& GetFriendlyName() const { return m_friendlyName; }
  void SetFriendlyName(const std::string& name) { m_friendlyName = name; }
  const std::string& GetAdditionalInfo() const { return m_additionalInfo; }
  void SetAdditionalInfo(const std::string& info) { m_additionalInfo = info; }
  // The text as stored, which may disagree with the flag. A record constructed with "0" has
  // m_spoolGet true, yet GetSpoolGet returns false.
  const std::string& GetCycleAcquisition() const { return m_cycleAcquisition; }
  // Also sets the cycle-acquisition text to "1" or "0".
  void SetSpoolGet(bool on);
  // An empty cycle-acquisition text counts as on.
  bool GetSpoolGet() const { return m_spoolGet && m_cycleAcquisition != "0"; }
  void SetRegister(bool on) { m_register = on; }
  bool GetRegister() const { return m_register; }
  bool GetPrinterSupport() const { return m_printerSupport; }
  void SetPrinterSupport(bool on) { m_printerSupport = on; }
  uint32_t GetLocationId() const { return m_locationId; }
  void SetLocationId(uint32_t id) { m_locationId = id; }
  int GetNicIndex() const { return m_nicIndex; }
  void SetNicIndex(int index) { m_nicIndex = index; }
  // The name given at construction, or the one a reload brought in; SetName does not reach it.
  const std::string& GetOrgName() const { return m_orgName; }
  const std::string& GetOrgPassword() const { return m_orgPassword; }
  uint32_t GetDefaultFieldDisclosure() const { return m_defaultFieldDisclosure; }
  void SetDefaultFieldDisclosure(uint32_t value) { m_defaultFieldDisclosure = value; }
  bool GetExistTrackingName() const { return m_existTrackingName; }
  void SetExistTrackingName(bool on) { m_existTrackingName = on; }

  // ---- unit costs (the model's results stand; changes report nothing) ----
  CUnitCost GetUnitCost() const { return m_unitCost; }
  // Replaces the whole cost model at once, while the add, edit and delete calls below change
  // single entries in it.
  void SetUnitCost(const CUnitCost& cost) { m_unitCost = cost; }
  // The return code and the output are those of the cost model; nothing is checked or changed on
  // the way.
  int GetInkCost(const char* color, tagINK_UNIT_COST_DATA_t* out) const { return m_unitCost.GetInk(color, out); }
  int GetPaperCost(const char* mediaSize, const char* mediaType, tagPAPER_UNIT_COST_DATA_t* out) const {
    return m_unitCost.GetPaper(mediaSize, mediaType, out);
  }
  int GetEtcCost(const char* name, LANG_NUM lang, tagETC_UNIT_COST_DATA_t* cost, tagMEDIA_NAMES_t* names) const {
    return m_unitCost.GetEtc(name, lang, cost, names);
  }
  void AddPaperCost(const CPaper& paper) { m_unitCost.AddPaper(paper); }
  void EditPaperCost(const CPaper& paper) { m_unitCost.EditPaper(paper); }
  // Takes only the key, where adding and editing take a whole CPaper.
  void DelPaperCost(const std::string& key) { m_unitCost.DelPaper(key); }
  void DelAllPaperCosts() { m_unitCost.DelAllPapers(); }
  void AddInkCost(const CInk& ink) { m_unitCost.AddInk(ink); }
  void EditInkCost(const CInk& ink) { m_unitCost.EditInk(ink); }
  void DelInkCost(const std::string& color) { m_unitCost.DelInk(color); }
  void DelAllInkCosts() { m_unitCost.DelAllInks(); }
  // Adding and editing pass a language on to the model; deletion goes by the name alone.
  void AddEtcCost(const CEtc& etc, LANG_NUM lang) { m_unitCost.AddEtc(etc, lang); }
  void EditEtcCost(const CEtc& etc, LANG_NUM lang) { m_unitCost.EditEtc(etc, lang); }
  void DelEtcCost(const char* name) { m_unitCost.DelEtc(name); }
  void DelAllEtcCosts() { m_unitCost.DelAllEtcs(); }
  void SetExNum(int number) { m_unitCost.SetExHideNum(number); }
  // Like the restore and commit calls, this reaches the cost model only; capabilities and identity
  // stay.
  void ClearAllCostDatas() { m_unitCost.ClearAllCostDatas(); }
  void RestoreAllCostDatas() { m_unitCost.RestoreAllCostDatas(); }
  void CommitAllCostDatas() { m_unitCost.CommitAllCostDatas(); }

  // ---- capabilities ----
  CPrinterCaps GetCaps() const { return m_caps; }
  // Avoids the copy GetCaps makes. The reference shows later changes to this record's capabilities
  // and must not outlive the record.
  const CPrinterCaps& Caps() const { return m_caps; }
  void SetCaps(const CPrinterCaps& caps) { m_caps = caps; }
  // Has the same effect as SetCaps: the previous capabilities are replaced, not merged.
  void CopyAllCaps(const CPrinterCaps& caps) { m_caps = caps; }
  void AddInkCaps(const std::string& inkId, int tankValue) { m_caps.AddInk(inkId, tankValue); }
  int SetInkCapsName(const std::string& inkId, const std::string& name) { return m_caps.SetCapsInkName(inkId, name); }
  void AddPaperCapsMediaType(const std::string& mediaTypeId, const tagMEDIA_NAMES_t& names) {
    m_caps.AddPaperMediaType(mediaTypeId, names);
  }
  void AddPaperCapsMediaSize(const std::string& mediaSizeId, const std::string& name) {
    m_caps.AddPaperMediaSize(mediaSizeId, name);
  }
  // Empties m_caps only. The roll and normal paper size names are members of their own and remain.
  void DelAllCaps() { m_caps.DeleteCaps(); }

  // Takes every member of a reloaded record of the same id but the unit cost, the capabilities
  // and the default field disclosure; false (logged, nothing changed) for another id.
  bool UpdateForReloadedPrinterList(const CPrinterData& reloaded);

 private:
  // Kept apart from m_caps, so a reload replaces both size lists although it preserves the
  // capabilities.
  std::vector<std::string> m_rollSizes;
  std::vector<std::string> m_normSizes;
  std::string m_id;
  std::string m_serialNo;
  std::string m_name;
  std::string m_modelName;
  std::string m_connectionIF;
  std::string m_portName;
  std::string m_trackingName;
  bool m_driverPrinter = false;
  std::string m_password;
  int m_interval = 0;
  int m_usbRetryCount = 0;
  int m_netRetryCount = 0;
  int m_netInterval = 0;
  int m_usbRetryInterval = 0;
  // Preserved across a reload, as are m_caps and m_defaultFieldDisclosure; a new member that must
  // survive one has to be saved in UpdateForReloadedPrinterList too.
  CUnitCost m_unitCost;
  CPrinterCaps m_caps;
  std::string m_supportCmd;
  std::vector<std::pair<std::string, std::string>> m_names;  // (language key, name)
  std::string m_friendlyName;
  std::string m_additionalInfo;
  // Only the exact text "0" turns spooling off. With "1", "2" or an empty text the flag alone
  // decides.
  std::string m_cycleAcquisition;
  // No constructor argument sets this, so a new record follows its cycle-acquisition text until
  // SetSpoolGet is called.
  bool m_spoolGet = true;
  bool m_register = true;
  bool m_printerSupport = false;
  uint32_t m_locationId = 0;
  int m_nicIndex = 0;
  // Must stay declared after m_name, and m_orgPassword after m_password: members are initialised
  // in declaration order and these two copy the earlier ones.
  std::string m_orgName;
  std::string m_orgPassword;
  // The 2 holds for a default-constructed record; the long constructor overrides it with its
  // argument.
  uint32_t m_defaultFieldDisclosure = 2;
  bool m_existTrackingName = false;
};
