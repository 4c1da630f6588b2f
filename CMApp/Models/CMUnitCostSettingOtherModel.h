// One row of the other-cost tab: an item with its price and add-up choice as shown, and the edit
// flags of the row.
#pragma once

#include <QString>
#include <cstdint>

// The resource ids of the add-up choice's two texts.
extern const char* const CMSpecifiedUnitCostWindowYesKey;  // "IDS_CM046"
extern const char* const CMSpecifiedUnitCostWindowNoKey;   // "IDS_CM047"

class CMUnitCostSettingOtherModel {
 public:
  uint64_t listId() const { return m_listId; }
  const QString& blank() const { return m_blank; }
  const QString& item() const { return m_item; }
  const QString& unitCost() const { return m_unitCost; }
  int recordType() const { return m_recordType; }  // 0, 1 or 2
  bool editedName() const { return m_editedName; }
  bool editedPrice() const { return m_editedPrice; }
  bool editedAddUp() const { return m_editedAddUp; }
  bool add() const { return m_add; }
  bool deleteData() const { return m_deleteData; }
  void setListId(uint64_t listId) { m_listId = listId; }
  void setBlank(const QString& blank) { m_blank = blank; }
  void setItem(const QString& item) { m_item = item; }
  void setUnitCost(const QString& unitCost) { m_unitCost = unitCost; }
  void setRecordType(int recordType) { m_recordType = recordType; }
  void setEditedName(bool edited) { m_editedName = edited; }
  void setEditedPrice(bool edited) { m_editedPrice = edited; }
  void setEditedAddUp(bool edited) { m_editedAddUp = edited; }
  void setAdd(bool add) { m_add = add; }
  void setDeleteData(bool deleteData) { m_deleteData = deleteData; }

 private:
  uint64_t m_listId = 0;
  QString m_blank, m_item, m_unitCost;
  int m_recordType = 0;
  bool m_editedName = false, m_editedPrice = false, m_editedAddUp = false, m_add = false, m_deleteData = false;
};
