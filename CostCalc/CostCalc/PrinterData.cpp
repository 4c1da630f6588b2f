/*
 * Builds a printer record and makes the changes to it that take more than an assignment. Paper
 * size names go in without duplicates, the spool switch keeps its flag and its text in step, and a
 * reload overwrites the record except for the parts that are set aside first.
 */
#include "PrinterData.h"

#include <algorithm>

#include "ActionLogWriter.h"

// The two org copies are taken from the members m_name and m_password, since the parameters have
// already been moved from by then.
CPrinterData::CPrinterData(std::string id, std::string serialNo, std::string name, std::string modelName,
                           std::string connectionIF, std::string portName, std::string trackingName,
                           bool existTrackingName, bool driverPrinter, std::string password, int interval,
                           int usbRetryCount, int netRetryCount, int netInterval, int usbRetryInterval,
                           std::string supportCmd, std::string cycleAcquisition, uint32_t locationId, int nicIndex,
                           uint32_t defaultFieldDisclosure)
    : m_id(std::move(id)),
      m_serialNo(std::move(serialNo)),
      m_name(std::move(name)),
      m_modelName(std::move(modelName)),
      m_connectionIF(std::move(connectionIF)),
      m_portName(std::move(portName)),
      m_trackingName(std::move(trackingName)),
      m_driverPrinter(driverPrinter),
      m_password(std::move(password)),
      m_interval(interval),
      m_usbRetryCount(usbRetryCount),
      m_netRetryCount(netRetryCount),
      m_netInterval(netInterval),
      m_usbRetryInterval(usbRetryInterval),
      m_supportCmd(std::move(supportCmd)),
      m_cycleAcquisition(std::move(cycleAcquisition)),
      m_locationId(locationId),
      m_nicIndex(nicIndex),
      m_orgName(m_name),
      m_orgPassword(m_password),
      m_defaultFieldDisclosure(defaultFieldDisclosure),
      m_existTrackingName(existTrackingName) {}

namespace {
// A linear search with exact comparison, so names that differ only in case are both kept. The list
// stays in the order of insertion.
void InsertOnce(std::vector<std::string>* list, const std::string& name) {
  if (std::find(list->begin(), list->end(), name) == list->end()) list->push_back(name);
}
}  // namespace

void CPrinterData::InsertRollPaperSizeNameList(const std::string& name) { InsertOnce(&m_rollSizes, name); }
void CPrinterData::InsertNormPaperSizeNameList(const std::string& name) { InsertOnce(&m_normSizes, name); }

void CPrinterData::GetPrinterNameData(uint32_t index, std::string& language, std::string& name) const {
  if (index >= m_names.size()) return;
  language = m_names[index].first;
  name = m_names[index].second;
}

void CPrinterData::SetSpoolGet(bool on) {
  m_spoolGet = on;
  // The text is rewritten along with the flag because GetSpoolGet needs both: turning the switch
  // on while an old "0" stayed here would still read as off.
  m_cycleAcquisition.assign(1, on ? '1' : '0');
}

bool CPrinterData::UpdateForReloadedPrinterList(const CPrinterData& reloaded) {
  if (reloaded.m_id != m_id) {
    CORE_LOG_ERROR(0, ("readPrinterListData is different ID. ID=" + reloaded.m_id).c_str());
    return false;
  }
  // These copies must be taken before the assignment below, which replaces every member, the name
  // lists, flags and org values included.
  CUnitCost cost = m_unitCost;
  CPrinterCaps caps = m_caps;
  uint32_t disclosure = m_defaultFieldDisclosure;
  *this = reloaded;
  m_unitCost = cost;
  m_caps = caps;
  m_defaultFieldDisclosure = disclosure;
  return true;
}
