/*
 * Implements the parts of an ink row that do more than store a value. The setters store the text,
 * notify, and only then mark the row modified, so a listener hearing "capacity" already reads the
 * new text.
 */
#include "CMUnitCostSettingInkModel.h"

#include "ConfigManager.h"
#include "QtText.h"

CMUnitCostSettingInkModel::CMUnitCostSettingInkModel() { setCapacity(QString()); }

// An assigned-to row keeps its own listener, which is told nothing about the values that change
// here.
CMUnitCostSettingInkModel& CMUnitCostSettingInkModel::operator=(const CMUnitCostSettingInkModel& other) {
  if (this == &other) return *this;
  m_listID = other.m_listID;
  m_colorID = other.m_colorID;
  m_image = other.m_image;
  m_name = other.m_name;
  m_capacity = other.m_capacity;
  m_unitCost = other.m_unitCost;
  m_used = other.m_used;
  m_fix = other.m_fix;
  m_isModified = other.m_isModified;
  isEditableCapacity = other.isEditableCapacity;
  isEditableUnitCost = other.isEditableUnitCost;
  capacityIsMultiValue = other.capacityIsMultiValue;
  unitCostIsMultiValue = other.unitCostIsMultiValue;
  return *this;
}

const QString& CMUnitCostSettingInkModel::unitCost() const {
  // Overwrites the stored price, so setFix(true) has to come before the first read if a price
  // already set is to survive.
  if (!m_fix) m_unitCost = ToQString(CConfigManager::GetResourceString("ID_NONE_SETTING_STR"));
  return m_unitCost;
}

void CMUnitCostSettingInkModel::setCapacity(const QString& capacity) {
  // QString compares null and empty as equal; the isNull test makes a switch between them count as
  // a change.
  if (m_capacity != capacity || m_capacity.isNull() != capacity.isNull()) {
    m_capacity = capacity;
    Notify("capacity");
  }
  makeModified();
}

void CMUnitCostSettingInkModel::setUnitCost(const QString& unitCost) {
  m_unitCost = unitCost;
  Notify("unitCost");
  makeModified();
}

void CMUnitCostSettingInkModel::SetModified(bool modified) {
  if (m_isModified == modified) return;
  m_isModified = modified;
  Notify("isModified");
}
