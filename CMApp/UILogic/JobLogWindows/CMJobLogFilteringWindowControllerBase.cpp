/*
 * Holds working copies of the filters and shows them as three check lists: printers, periods, and
 * one of section, account ID2 or owner. The setters fill the copies and setup builds the lists
 * from them, so the setters come first. A click goes from a list's checkToggled to its change
 * handler, which passes the list and the matching copy to ChangeFilterList. Only saveFilters
 * writes to the settings, so edits are dropped if it isn't called.
 */
#include "CMJobLogFilteringWindowControllerBase.h"

#include "CMLocalizedString.h"
#include "CMWindowLog.h"
#include "IFilterSettings.h"

namespace {
// Reads the bytes as UTF-8, so text in another encoding would come out garbled.
QString FromStd(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CMJobLogFilteringWindowControllerBase::CMJobLogFilteringWindowControllerBase(IFilterSettings& settings,
                                                                             DateConverter convertDateString,
                                                                             QObject* parent)
    : QObject(parent), m_settings(settings), m_convertDateString(std::move(convertDateString)) {
  // The handlers listen to checkToggled and not to dataChanged, so rows changed through setStatus
  // don't call them again.
  connect(&m_printerArrayController, &CMCheckListController::checkToggled, this,
          &CMJobLogFilteringWindowControllerBase::changePrinter);
  connect(&m_periodArrayController, &CMCheckListController::checkToggled, this,
          &CMJobLogFilteringWindowControllerBase::changePeriod);
  connect(&m_sectionOwnerArrayController, &CMCheckListController::checkToggled, this,
          &CMJobLogFilteringWindowControllerBase::changeSectionOwner);
}

// Copies both lists, so the caller's need not live on; null empties the copy. The visible list
// changes only when it is next built.
void CMJobLogFilteringWindowControllerBase::setPrinterFilters(const BasicFilterList* filters,
                                                              const std::vector<std::string>* names) {
  m_printerFilters = filters ? *filters : BasicFilterList{};
  // Names belong to filters by position, so both lists must be in the same order.
  m_printerNames = names ? *names : std::vector<std::string>{};
}
void CMJobLogFilteringWindowControllerBase::setSpanFilters(const SpanFilterList* filters) {
  m_spanFilters = filters ? *filters : SpanFilterList{};
}
void CMJobLogFilteringWindowControllerBase::setSectionFilters(const BasicFilterList* filters) {
  m_sectionFilters = filters ? *filters : BasicFilterList{};
}
void CMJobLogFilteringWindowControllerBase::setAccountId2Filters(const BasicFilterList* filters) {
  m_accountId2Filters = filters ? *filters : BasicFilterList{};
}
void CMJobLogFilteringWindowControllerBase::setOwnerFilters(const BasicFilterList* filters) {
  m_ownerFilters = filters ? *filters : BasicFilterList{};
}
void CMJobLogFilteringWindowControllerBase::setOtherFilterType(int type) {
  // The cast lets any number through; targetOtherFilter handles one that matches no type.
  m_otherFilterType = static_cast<OTHER_FILTER_TYPE>(type);
}

void CMJobLogFilteringWindowControllerBase::setup() {
  createPrinterFilterList();
  createSpanFilterList();
  createOtherFilterList();
  // Sent last, when the lists are already built. The selected methods below change the type
  // without this signal.
  emit otherFilterTypeChanged(m_otherFilterType);
}

// Stores all three of the section, account ID2 and owner filters, not just the one on show, along
// with the type that was selected.
void CMJobLogFilteringWindowControllerBase::saveFilters() {
  m_settings.SetPrinterFilter(m_filteringType, m_printerFilters);
  m_settings.SetSpanFilter(m_filteringType, m_spanFilters);
  m_settings.SetSelectedOtherFilterType(m_filteringType, m_otherFilterType);
  m_settings.SetSectionFilter(m_filteringType, m_sectionFilters);
  m_settings.SetAccountId2Filter(m_filteringType, m_accountId2Filters);
  m_settings.SetOwnerFilter(m_filteringType, m_ownerFilters);
}

void CMJobLogFilteringWindowControllerBase::selectedSectionID() {
  // Set before the rebuild, because createOtherFilterList picks its filters by this type. The
  // other two types keep their own copies, so switching back shows them again.
  m_otherFilterType = OTHER_FILTER_TYPE_SECTION;
  createOtherFilterList();
}
void CMJobLogFilteringWindowControllerBase::selectedAccountID2() {
  m_otherFilterType = OTHER_FILTER_TYPE_ACCOUNTID2;
  createOtherFilterList();
}
void CMJobLogFilteringWindowControllerBase::selectedOwner() {
  m_otherFilterType = OTHER_FILTER_TYPE_OWNER;
  createOtherFilterList();
}

void CMJobLogFilteringWindowControllerBase::changePrinter(int row) {
  // Row 0 is the "all" row, so the flag tells a click on it from a click on a single entry.
  ChangeFilterList(m_printerArrayController, row == 0, m_printerFilters);
}
void CMJobLogFilteringWindowControllerBase::changePeriod(int row) {
  ChangeFilterList(m_periodArrayController, row == 0, m_spanFilters);
}
void CMJobLogFilteringWindowControllerBase::changeSectionOwner(int row) {
  // The target is looked up at the time of the click, so the change goes to the filters of the
  // type now selected.
  ChangeFilterList(m_sectionOwnerArrayController, row == 0, targetOtherFilter());
}

// Gives a reference to the member itself, so a change made through it is what saveFilters later
// stores.
BasicFilterList& CMJobLogFilteringWindowControllerBase::targetOtherFilter() {
  switch (m_otherFilterType) {
    case OTHER_FILTER_TYPE_SECTION: return m_sectionFilters;
    case OTHER_FILTER_TYPE_ACCOUNTID2: return m_accountId2Filters;
    case OTHER_FILTER_TYPE_OWNER: return m_ownerFilters;
  }
  // Reached only when the type is none of the three values; the section filters stand in, since a
  // reference has to be returned.
  CMWindowLog::error(QStringLiteral("illegal otherFilterType. m_otherFilterType[%1]").arg(m_otherFilterType));
  return m_sectionFilters;
}

// Rebuilds a list from its filters. For A on and B off the rows become "all" unchecked, A checked,
// B unchecked, so filter i sits in row i + 1.
void CMJobLogFilteringWindowControllerBase::createFilterList(CMCheckListController& list,
                                                             const BasicFilterList& filters,
                                                             const std::vector<std::string>* names) {
  list.removeAll();
  bool all = true;
  for (size_t i = 0; i < filters.size(); ++i) {
    // Falls back to the filter's own text when names run short: with 3 filters and 2 names, the
    // third row shows its filter's text.
    const std::string& text = names && i < names->size() ? (*names)[i] : filters[i].first;
    list.append({filters[i].second ? 1 : 0, FromStd(text), true});
    all = all && filters[i].second;
  }
  // Inserted after the loop, because its state is known only then. Without filters it stays
  // checked but is disabled, so it can't be clicked.
  list.insertAt(0, {all ? 1 : 0, CMLocalizedString("IDS_CM031"), !filters.empty()});
}

void CMJobLogFilteringWindowControllerBase::createPrinterFilterList() {
  createFilterList(m_printerArrayController, m_printerFilters, &m_printerNames);
}

void CMJobLogFilteringWindowControllerBase::createOtherFilterList() {
  // No separate names are passed, so the rows show the filters' own texts.
  createFilterList(m_sectionOwnerArrayController, targetOtherFilter(), nullptr);
}

void CMJobLogFilteringWindowControllerBase::createSpanFilterList() {
  const QString separator = QStringLiteral("/");
  // Converts one end of a span. Without a converter, or when the conversion fails, the end is
  // logged and left empty.
  auto side = [&](const std::string& day) {
    const QString converted = m_convertDateString ? m_convertDateString(FromStd(day), separator) : QString();
    if (converted.isEmpty()) CMWindowLog::error(QStringLiteral("convertDateString failed."));
    return converted;
  };
  m_periodArrayController.removeAll();
  bool all = true;
  for (const auto& [span, checked] : m_spanFilters) {
    const QString from = side(span.first);
    const QString to = side(span.second);
    // Added even when an end is empty, so row i + 1 still stands for span i.
    m_periodArrayController.append({checked ? 1 : 0, from + QStringLiteral("~") + to, true});
    all = all && checked;
  }
  // Follows the same rule as the other lists: checked only if every span is, and disabled when
  // there are none.
  m_periodArrayController.insertAt(0, {all ? 1 : 0, CMLocalizedString("IDS_CM031"), !m_spanFilters.empty()});
}
