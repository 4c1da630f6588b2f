/*
 * Turns a filter set into XML attributes and elements and back. Serialize writes the chosen
 * further list's type as "select" on the condition element, then one list element per kind with an
 * entry for each value. Deserialize empties the set and rebuilds it from the same element names,
 * so names used in one must match those in the other. Entries that cannot be read in full are
 * dropped without failing the whole set.
 */
#include "JobLogFilterSettings.h"

#include <strings.h>

#include "ActionLogWriter.h"
#include "XMLWrapper.h"

namespace {

const char* SelectText(bool selected) { return selected ? "true" : "false"; }

// Writes one list of named entries; false when the list element itself could not be made.
bool WriteNames(CXMLWrapper* xml, void* condition, const char* listName, const char* entryName,
                const CJobLogFilterSettings::NameList& list, unsigned* error) {
  void* listElement = xml->CreateElem(condition, listName, error);
  if (!listElement) return false;
  for (const auto& [name, selected] : list) {
    void* entry = xml->CreateElem(listElement, entryName, nullptr);
    if (!entry) continue;
    // The check mark is written only once the name is in place. ReadNames needs both attributes,
    // so a half-written entry is not taken up on reading.
    if (xml->SetAttribute(entry, "name", name.c_str())) xml->SetAttribute(entry, "select", SelectText(selected));
  }
  return true;
}

// The entries of the first list element `listName` below the condition, in document order.
std::vector<void*> Entries(CXMLWrapper* xml, void* condition, const char* listName, const char* entryName) {
  // Each returned entry is the caller's to pass to DeleteNode, as ReadNames and Deserialize do
  // after reading it; the list's own node is released here.
  void* list = nullptr;
  if (xml->GetXMLElementList(condition, listName, &list, 1) != 1) return {};
  std::vector<void*> entries(static_cast<size_t>(xml->GetXMLElementCount(list, entryName)));
  int got = entries.empty() ? 0 : xml->GetXMLElementList(list, entryName, entries.data(), static_cast<int>(entries.size()));
  xml->DeleteNode(list);
  // Trimmed to what was really fetched: with 5 counted and 3 got, 3 remain, and a negative result
  // leaves none, so no null entry reaches the caller.
  entries.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return entries;
}

// Only "false", in any letter case, clears the mark; "0" or an empty text counts as selected.
bool IsSelected(const std::string& text) { return strcasecmp(text.c_str(), "false") != 0; }

void ReadNames(CXMLWrapper* xml, void* condition, const char* listName, const char* entryName,
               CJobLogFilterSettings::NameList* out) {
  for (void* entry : Entries(xml, condition, listName, entryName)) {
    std::string name, select;
    if (xml->GetAtbVal(entry, "name", &name) == 0 && xml->GetAtbVal(entry, "select", &select) == 0)
      out->emplace_back(name, IsSelected(select));
    xml->DeleteNode(entry);
  }
}

}  // namespace

void CJobLogFilterSettings::Clear() {
  m_printers.clear();
  m_spans.clear();
  m_sections.clear();
  m_owners.clear();
  m_accountIds2.clear();
  // The type goes back to section too, so a cleared set equals a newly constructed one.
  m_otherType = OTHER_FILTER_TYPE_SECTION;
}

bool CJobLogFilterSettings::Serialize(CXMLWrapper* xml, void* condition) const {
  if (!xml || !condition) return false;
  // A type other than owner or account ID 2 is written as "section", so it reads back as the
  // section type.
  const char* select = m_otherType == OTHER_FILTER_TYPE_OWNER        ? "owner"
                       : m_otherType == OTHER_FILTER_TYPE_ACCOUNTID2 ? "accountId2"
                                                                     : "section";
  if (!xml->SetAttribute(condition, "select", select)) return false;
  unsigned error = 0;
  WriteNames(xml, condition, "printerList", "printer", m_printers, &error);
  if (void* spanList = xml->CreateElem(condition, "spanList", &error)) {
    for (const auto& [span, selected] : m_spans) {
      void* entry = xml->CreateElem(spanList, "span", nullptr);
      if (entry && xml->SetAttribute(entry, "from", span.first.c_str()) &&
          xml->SetAttribute(entry, "to", span.second.c_str()))
        xml->SetAttribute(entry, "select", SelectText(selected));
    }
  }
  // The lists are written in a fixed order and a failure here ends the writing: the account ID 2
  // and owner lists are then absent, yet the result stays true because "select" was set.
  if (!WriteNames(xml, condition, "sectionList", "section", m_sections, &error)) return true;
  if (!WriteNames(xml, condition, "accountId2List", "accountId2", m_accountIds2, &error)) {
    CORE_LOG_ERROR(static_cast<int>(error), "m_CreateElem(XML_ACCOUNTID2LIST) failed.");
    return true;
  }
  WriteNames(xml, condition, "ownerList", "owner", m_owners, &error);
  return true;
}

bool CJobLogFilterSettings::Deserialize(CXMLWrapper* xml, void* condition) {
  // Cleared before the arguments are checked, so a call that returns false leaves an empty set,
  // not the former one.
  Clear();
  if (!xml || !condition) return false;
  std::string select;
  // An unreadable attribute quietly means section; an unknown value also ends as section, but is
  // logged.
  if (xml->GetAtbVal(condition, "select", &select) != 0) select = "section";
  if (select == "section") {
    m_otherType = OTHER_FILTER_TYPE_SECTION;
  } else if (select == "accountId2") {
    m_otherType = OTHER_FILTER_TYPE_ACCOUNTID2;
  } else if (select == "owner") {
    m_otherType = OTHER_FILTER_TYPE_OWNER;
  } else {
    CORE_LOG_ERROR(0, ("received illegal filterType. filterType=" + select).c_str());
    m_otherType = OTHER_FILTER_TYPE_SECTION;
  }
  ReadNames(xml, condition, "printerList", "printer", &m_printers);
  for (void* entry : Entries(xml, condition, "spanList", "span")) {
    std::string from, to, selected;
    // A period needs all three attributes. Its bounds are kept as text, with no check of their
    // form or order.
    if (xml->GetAtbVal(entry, "from", &from) == 0 && xml->GetAtbVal(entry, "to", &to) == 0 &&
        xml->GetAtbVal(entry, "select", &selected) == 0)
      m_spans.push_back({{from, to}, IsSelected(selected)});
    xml->DeleteNode(entry);
  }
  ReadNames(xml, condition, "sectionList", "section", &m_sections);
  ReadNames(xml, condition, "accountId2List", "accountId2", &m_accountIds2);
  ReadNames(xml, condition, "ownerList", "owner", &m_owners);
  return true;
}
