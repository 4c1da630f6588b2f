// One row of the ink tab: an ink colour of the chosen printers with its icon, tank capacity and
// unit price as shown and typed. A row without a price (fix NO) shows the unset text as its price.
// Every assignment of a capacity or a price marks the row modified; an optional listener hears
// the keys that changed ("capacity", "unitCost", "isModified"). Copies keep every value but the
// listener.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class CMUnitCostSettingInkModel {
 public:
  using Listener = std::function<void(const char* key)>;

  // Capacity and price none (the capacity's assignment marks the row modified), both editable.
  CMUnitCostSettingInkModel();
  CMUnitCostSettingInkModel(const CMUnitCostSettingInkModel& other) { *this = other; }
  CMUnitCostSettingInkModel& operator=(const CMUnitCostSettingInkModel& other);
  void setListener(Listener listener) { m_listener = std::move(listener); }

  int64_t listID() const { return m_listID; }
  const QString& colorID() const { return m_colorID; }
  const QImage& image() const { return m_image; }
  const QString& name() const { return m_name; }
  const QString& capacity() const { return m_capacity; }
  // With fix NO the stored price first becomes the unset text ("ID_NONE_SETTING_STR").
  const QString& unitCost() const;
  int64_t used() const { return m_used; }
  bool fix() const { return m_fix; }
  void setListID(int64_t listID) { m_listID = listID; }
  void setColorID(const QString& colorID) { m_colorID = colorID; }
  void setImage(const QImage& image) { m_image = image; }
  void setName(const QString& name) { m_name = name; }
  // Notifies "capacity" only for a new text; marks the row modified in every case.
  void setCapacity(const QString& capacity);
  // Notifies "unitCost" and marks the row modified.
  void setUnitCost(const QString& unitCost);
  void setUsed(int64_t used) { m_used = used; }
  void setFix(bool fix) { m_fix = fix; }

  bool isEditableCapacity = true, isEditableUnitCost = true;
  bool capacityIsMultiValue = false, unitCostIsMultiValue = false;

  bool isModified() const { return m_isModified; }
  void makeModified() { SetModified(true); }
  void clearModified() { SetModified(false); }

 private:
  void Notify(const char* key) const {
    if (m_listener) m_listener(key);
  }
  void SetModified(bool modified);

  int64_t m_listID = 0;
  QString m_colorID;
  QImage m_image;
  QString m_name, m_capacity;
  mutable QString m_unitCost;
  int64_t m_used = 0;
  bool m_fix = false;
  bool m_isModified = false;
  Listener m_listener;
};
