// One stored filter set of the job logs: printers, periods and the further lists (sections,
// account IDs 2, owners), each entry with its check mark, and which further list applies.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zarvetCoreIF.h"

class CXMLWrapper;

class CJobLogFilterSettings {
 public:
  using NameList = std::vector<std::pair<std::string, bool>>;
  using SpanList = std::vector<std::pair<std::pair<std::string, std::string>, bool>>;

  CJobLogFilterSettings() = default;
  virtual ~CJobLogFilterSettings() = default;
  CJobLogFilterSettings(const CJobLogFilterSettings&) = default;
  CJobLogFilterSettings& operator=(const CJobLogFilterSettings&) = default;

  void SetPrinterFilters(const NameList& list) { m_printers = list; }
  void SetSpanFilters(const SpanList& list) { m_spans = list; }
  void SetSectionFilters(const NameList& list) { m_sections = list; }
  void SetAccountId2Filters(const NameList& list) { m_accountIds2 = list; }
  void SetOwnerFilters(const NameList& list) { m_owners = list; }
  const NameList& GetPrinterFilters() const { return m_printers; }
  const SpanList& GetSpanFilters() const { return m_spans; }
  const NameList& GetSectionFilters() const { return m_sections; }
  const NameList& GetAccountId2Filters() const { return m_accountIds2; }
  const NameList& GetOwnerFilters() const { return m_owners; }
  // Stored as given; writing takes anything but 1 and 2 as a section filter.
  void SetOtherFilterType(OTHER_FILTER_TYPE type) { m_otherType = type; }
  OTHER_FILTER_TYPE GetOtherFilterType() const { return m_otherType; }
  void Clear();

  // Writes the set into the condition element; false only when its "select" could not be set.
  bool Serialize(CXMLWrapper* xml, void* condition) const;
  // Replaces the set with what the condition element holds; false when there is no element.
  bool Deserialize(CXMLWrapper* xml, void* condition);

 private:
  NameList m_printers;
  SpanList m_spans;
  OTHER_FILTER_TYPE m_otherType = OTHER_FILTER_TYPE_SECTION;
  NameList m_sections;
  NameList m_owners;
  NameList m_accountIds2;
};
