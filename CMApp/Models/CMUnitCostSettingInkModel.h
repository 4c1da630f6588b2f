// One row of the ink tab: an ink colour of the chosen printers with its icon, tank capacity and
// unit price as shown.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class CMUnitCostSettingInkModel {
 public:
  int64_t listID() const { return m_listID; }
  const QString& colorID() const { return m_colorID; }
  const QImage& image() const { return m_image; }
  const QString& name() const { return m_name; }
  const QString& capacity() const { return m_capacity; }
  const QString& unitCost() const { return m_unitCost; }
  int64_t used() const { return m_used; }
  bool fix() const { return m_fix; }
  void setListID(int64_t listID) { m_listID = listID; }
  void setColorID(const QString& colorID) { m_colorID = colorID; }
  void setImage(const QImage& image) { m_image = image; }
  void setName(const QString& name) { m_name = name; }
  void setCapacity(const QString& capacity) { m_capacity = capacity; }
  void setUnitCost(const QString& unitCost) { m_unitCost = unitCost; }
  void setUsed(int64_t used) { m_used = used; }
  void setFix(bool fix) { m_fix = fix; }

 private:
  int64_t m_listID = 0;
  QString m_colorID;
  QImage m_image;
  QString m_name, m_capacity, m_unitCost;
  int64_t m_used = 0;
  bool m_fix = false;
};
