// One column header of the main job-cost table.
#pragma once

#include <QString>

// Holds plain values that the setters store without a check or a notification; a new object has
// zero for both identifiers and the width, and an empty caption.
class CMJobCostListHeaderData {
 public:
  qint64 listID() const { return m_listID; }
  void setListID(qint64 v) { m_listID = v; }
  qint64 width() const { return m_width; }
  void setWidth(qint64 v) { m_width = v; }
  const QString& caption() const { return m_caption; }
  void setCaption(const QString& v) { m_caption = v; }
  qint64 itemID() const { return m_itemID; }
  void setItemID(qint64 v) { m_itemID = v; }

 private:
  qint64 m_listID = 0;
  qint64 m_width = 0;
  QString m_caption;
  qint64 m_itemID = 0;
};
