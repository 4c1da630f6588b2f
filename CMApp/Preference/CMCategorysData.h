// One job-cost list column as the preferences window edits it.
#pragma once

#include <QString>

// Carries one column as a plain value between the settings core and the preferences window; the
// name is what gets stored, while the display name is looked up from it on reading and is not
// written back.
class CMCategorysData {
 public:
  // The id as read from the core; setJobCost writes the list position instead.
  int categoryId() const { return m_id; }
  void setCategoryId(int id) { m_id = id; }
  const QString& categoryName() const { return m_name; }
  void setCategoryName(const QString& name) { m_name = name; }
  const QString& categoryDisplayName() const { return m_displayName; }
  void setCategoryDisplayName(const QString& name) { m_displayName = name; }
  bool categoryStatus() const { return m_status; }
  void setCategoryStatus(bool shown) { m_status = shown; }
  int categoryWidth() const { return m_width; }
  void setCategoryWidth(int width) { m_width = width; }

 private:
  int m_id = 0;
  QString m_name;
  QString m_displayName;
  bool m_status = true;
  int m_width = 100;
};
