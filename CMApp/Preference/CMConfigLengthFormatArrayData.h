// A measuring-system row of the preference choice lists ("each unit by itself", metric,
// yard-pound); it has no stored form of its own.
#pragma once

#include "CMConfigArrayData.h"
#include "LengthAreaUnit.h"

class CMConfigLengthFormatArrayData : public CMConfigArrayData {
 public:
  CMConfigLengthFormatArrayData(uint64_t index, const QString& dispName, CLengthAreaUnit::SYSTEM_TYPE systemType)
      : CMConfigArrayData(index, QString(), dispName), m_systemType(systemType) {}
  CLengthAreaUnit::SYSTEM_TYPE systemType() const { return m_systemType; }

 private:
  CLengthAreaUnit::SYSTEM_TYPE m_systemType;
};
