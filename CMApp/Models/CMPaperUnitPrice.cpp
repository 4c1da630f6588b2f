/*
 * Keeps a row's texts, its modified mark and its listener in step. The text setters meet in
 * SetText, which stores, notifies and then marks the row; the id, type and size setters only
 * store. Whether a price is set is read from its text at each call.
 */
#include "CMPaperUnitPrice.h"

#include "ConfigManager.h"
#include "NumberText.h"
#include "QtText.h"

// Written out member by member to leave m_listener alone. A new member has to be added here or
// copies lose it, since the copy constructor comes through here too. The modified mark is copied
// directly, without a notice.
CMPaperUnitPrice& CMPaperUnitPrice::operator=(const CMPaperUnitPrice& other) {
  if (this == &other) return *this;
  widthIsMultiValue = other.widthIsMultiValue;
  lengthIsMultiValue = other.lengthIsMultiValue;
  countPerUnitIsMultiValue = other.countPerUnitIsMultiValue;
  priceValueIsMultiValue = other.priceValueIsMultiValue;
  originalItems = other.originalItems;
  m_id = other.m_id;
  m_paperType = other.m_paperType;
  m_paperSize = other.m_paperSize;
  m_width = other.m_width;
  m_length = other.m_length;
  m_countPerUnit = other.m_countPerUnit;
  m_priceValue = other.m_priceValue;
  m_isModified = other.m_isModified;
  return *this;
}

const CMPaperSize& CMPaperUnitPrice::paperSize() const {
  // Built with two texts because the default constructor would make the general-purpose size.
  // Being static, it can be returned by reference.
  static const CMPaperSize none{QString(), QString()};
  return m_paperSize ? *m_paperSize : none;
}

void CMPaperUnitPrice::SetText(QString& field, const QString& text, std::initializer_list<const char*> keys) {
  // Null and empty texts compare equal in Qt, so the second test is what notices a change between
  // them.
  if (field != text || field.isNull() != text.isNull()) {
    field = text;
    for (const char* key : keys) Notify(key);
  }
  // Outside the test: storing the same text again still marks the row modified.
  makeModified();
}

void CMPaperUnitPrice::setWidth(const QString& width) { SetText(m_width, width, {"width"}); }
void CMPaperUnitPrice::setLength(const QString& length) { SetText(m_length, length, {"length"}); }
void CMPaperUnitPrice::setCountPerUnit(const QString& count) { SetText(m_countPerUnit, count, {"countPerUnit"}); }
void CMPaperUnitPrice::setPriceValue(const QString& price) {
  // The shown price and the unset state both derive from this text, so their keys go out with it.
  SetText(m_priceValue, price, {"priceValue", "price", "isUnset"});
}

// "-1" reads as not set, while "0" is a price of zero.
bool CMPaperUnitPrice::isUnset() const { return ReadDecimal(m_priceValue.toStdString()) < 0; }

QString CMPaperUnitPrice::getPrice() const {
  return isUnset() ? ToQString(CConfigManager::GetResourceString("ID_NONE_SETTING_STR")) : m_priceValue;
}

void CMPaperUnitPrice::setPrice(const QString& price) {
  if (!price.isEmpty()) {
    setPriceValue(price);
    return;
  }
  if (!isUnset()) setPriceValue(QString());
}

// A roll fixes the width; a cut sheet and the user-defined size fix both.
bool CMPaperUnitPrice::isWidthEditable() const {
  // The first test matters: without a size, paperSize() answers an unknown one, which would count
  // as editable.
  return m_paperSize && (m_paperSize->isGeneral() || m_paperSize->isUnknowPaperSize());
}
bool CMPaperUnitPrice::isLengthEditable() const {
  return m_paperSize && (m_paperSize->isGeneral() || m_paperSize->isRollPaper() || m_paperSize->isUnknowPaperSize());
}

void CMPaperUnitPrice::setModified(bool modified) {
  // Several edits in a row give one "isModified" notice, until clearModified turns the mark back.
  if (m_isModified == modified) return;
  m_isModified = modified;
  Notify("isModified");
}

CMPaperUnitPrice CMPaperUnitPrice::copy() const {
  CMPaperUnitPrice row;
  row.setId(m_id);
  // Passed on only when present, so hasPaperSize answers the same for the new row.
  if (m_paperSize) row.setPaperSize(*m_paperSize);
  row.setPaperType(m_paperType);
  row.setWidth(m_width);
  row.setLength(m_length);
  row.setCountPerUnit(m_countPerUnit);
  row.setPriceValue(m_priceValue);
  return row;
}
