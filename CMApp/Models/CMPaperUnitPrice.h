// One row of the media tab and the object the media sheet edits: a paper price of one media type
// and size, its width, length, count and price as texts in the shown form. A price text below 0
// marks the price as not set. Every value change marks the row modified; an optional listener
// hears the keys that changed ("width", "length", "countPerUnit", "priceValue", "price",
// "isUnset", "isModified"). Copies keep every value but the listener.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "CMPaperSize.h"
#include "CMPaperType.h"
#include "zarvetCoreIF.h"

class CMPaperUnitPrice {
 public:
  using Listener = std::function<void(const char* key)>;

  CMPaperUnitPrice() = default;
  CMPaperUnitPrice(const CMPaperUnitPrice& other) { *this = other; }
  // The listener stays the target's own.
  CMPaperUnitPrice& operator=(const CMPaperUnitPrice& other);
  void setListener(Listener listener) { m_listener = std::move(listener); }

  int64_t id() const { return m_id; }
  const CMPaperType& paperType() const { return m_paperType; }
  // A row without a size answers an empty one (no identifier, no kind).
  const CMPaperSize& paperSize() const;
  bool hasPaperSize() const { return m_paperSize.has_value(); }
  const QString& width() const { return m_width; }
  const QString& length() const { return m_length; }
  const QString& countPerUnit() const { return m_countPerUnit; }
  const QString& priceValue() const { return m_priceValue; }
  void setId(int64_t id) { m_id = id; }
  void setPaperType(const CMPaperType& type) { m_paperType = type; }
  void setPaperSize(const CMPaperSize& size) { m_paperSize = size; }
  void setWidth(const QString& width);
  void setLength(const QString& length);
  void setCountPerUnit(const QString& count);
  void setPriceValue(const QString& price);

  bool isUnset() const;
  // The unset text ("ID_NONE_SETTING_STR") for an unset price, else the price text.
  QString getPrice() const;
  // An empty text clears the price, unless it is unset (then nothing changes).
  void setPrice(const QString& price);

  bool isWidthEditable() const;
  bool isLengthEditable() const;
  bool isCountOfUnitEditable() const { return true; }
  bool isPriceEditable() const { return true; }

  bool widthIsMultiValue = false, lengthIsMultiValue = false, countPerUnitIsMultiValue = false,
       priceValueIsMultiValue = false;
  // Printer id -> the printer's own paper record, set on new rows by the media tab.
  std::map<std::string, tagPRINTER_PAPER_t> originalItems;

  bool isModified() const { return m_isModified; }
  void makeModified() { setModified(true); }
  void clearModified() { setModified(false); }
  void setModified(bool modified);

  // A new row with this row's id, size, type and texts, set through the setters: it is modified,
  // carries no multi-value marks and no printer records (copyWithZone:).
  CMPaperUnitPrice copy() const;

 private:
  void Notify(const char* key) const {
    if (m_listener) m_listener(key);
  }
  // Stores the text; the keys are notified only when it changed; the row is marked modified.
  void SetText(QString& field, const QString& text, std::initializer_list<const char*> keys);

  int64_t m_id = 0;
  CMPaperType m_paperType;
  std::optional<CMPaperSize> m_paperSize;
  QString m_width, m_length, m_countPerUnit, m_priceValue;
  bool m_isModified = false;
  Listener m_listener;
};
