// One row of the media tab: a paper price of one media type and size, its width, length, count
// and price as texts in the shown form.
#pragma once

#include <QString>
#include <cstdint>

#include "CMPaperSize.h"
#include "CMPaperType.h"

class CMPaperUnitPrice {
 public:
  int64_t id() const { return m_id; }
  const CMPaperType& paperType() const { return m_paperType; }
  const CMPaperSize& paperSize() const { return m_paperSize; }
  const QString& width() const { return m_width; }
  const QString& length() const { return m_length; }
  const QString& countPerUnit() const { return m_countPerUnit; }
  const QString& priceValue() const { return m_priceValue; }
  void setId(int64_t id) { m_id = id; }
  void setPaperType(const CMPaperType& type) { m_paperType = type; }
  void setPaperSize(const CMPaperSize& size) { m_paperSize = size; }
  void setWidth(const QString& width) { m_width = width; }
  void setLength(const QString& length) { m_length = length; }
  void setCountPerUnit(const QString& count) { m_countPerUnit = count; }
  void setPriceValue(const QString& price) { m_priceValue = price; }

 private:
  int64_t m_id = 0;
  CMPaperType m_paperType;
  CMPaperSize m_paperSize;
  QString m_width, m_length, m_countPerUnit, m_priceValue;
};
