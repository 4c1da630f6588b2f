// One row of a preference choice list: its number (its position, or the day or month it stands
// for), the stored form of the choice and the text the menu shows.
#pragma once

#include <QString>
#include <cstdint>

class CMConfigArrayData {
 public:
  CMConfigArrayData(uint64_t index, const QString& saveName, const QString& dispName)  // initWithIndex:saveName:dispName:
      : m_index(index), m_saveName(saveName), m_dispName(dispName) {}
  uint64_t index() const { return m_index; }
  const QString& saveName() const { return m_saveName; }
  const QString& dispName() const { return m_dispName; }

 private:
  uint64_t m_index;
  QString m_saveName, m_dispName;
};
