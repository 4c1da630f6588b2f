// A length or area unit row of the preference choice lists, with the unit it stands for.
#pragma once

#include "CMConfigArrayData.h"
#include "LengthAreaUnit.h"

class CMConfigLengthAreaArrayData : public CMConfigArrayData {
 public:
  CMConfigLengthAreaArrayData(uint64_t index, const QString& saveName, const QString& dispName,
                              CLengthAreaUnit::UNIT_TYPE unitType)
      : CMConfigArrayData(index, saveName, dispName), m_unitType(unitType) {}
  CLengthAreaUnit::UNIT_TYPE unitType() const { return m_unitType; }

 private:
  CLengthAreaUnit::UNIT_TYPE m_unitType;
};
