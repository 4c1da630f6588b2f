// The check lists of a filter dialog (printers, periods and one further list: section ID,
// account ID 2 or owner), the filter vectors behind them, and their storing under the dialog's
// filter kind. The job-log filter dialog and the cost tabulation window derive from it; the
// opener hands the vectors in before setup().
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "CMCheckListController.h"
#include "ConfigManager.h"

class IFilterSettings;

class CMJobLogFilteringWindowControllerBase : public QObject {
  Q_OBJECT
 public:
  // The facade's day-text conversion into the configured date order (empty when it fails).
  using DateConverter = std::function<QString(const QString& date, const QString& separator)>;

  CMJobLogFilteringWindowControllerBase(IFilterSettings& settings, DateConverter convertDateString,
                                        QObject* parent = nullptr);

  // ---- set-up by the opener ---------------------------------------------------------------------
  void setPrinterFilters(const BasicFilterList* filters, const std::vector<std::string>* names);
  void setSpanFilters(const SpanFilterList* filters);
  void setSectionFilters(const BasicFilterList* filters);
  void setAccountId2Filters(const BasicFilterList* filters);
  void setOwnerFilters(const BasicFilterList* filters);
  void setOtherFilterType(int type);

  // Builds the three lists and selects the further list's popup item.
  void setup();
  // Stores every list under m_filteringType: printers, periods, the chosen further list, then
  // the section-ID, account-ID-2 and owner lists.
  void saveFilters();

  // The further list's popup items.
  void selectedSectionID();
  void selectedAccountID2();
  void selectedOwner();
  // The check-box actions, with the clicked row (its new state already stored).
  void changePrinter(int row);
  void changePeriod(int row);
  void changeSectionOwner(int row);

  // The vector of the chosen further list; an illegal type is logged and gives the section IDs.
  BasicFilterList& targetOtherFilter();

  CMCheckListController& printerArrayController() { return m_printerArrayController; }
  CMCheckListController& periodArrayController() { return m_periodArrayController; }
  CMCheckListController& sectionOwnerArrayController() { return m_sectionOwnerArrayController; }
  // The popup item the further list shows (0 section ID, 1 account ID 2, 2 owner).
  int otherFilterType() const { return m_otherFilterType; }
  FILTERING_TYPE filteringType() const { return m_filteringType; }

  const BasicFilterList& printerFilters() const { return m_printerFilters; }
  const SpanFilterList& spanFilters() const { return m_spanFilters; }
  const BasicFilterList& sectionFilters() const { return m_sectionFilters; }
  const BasicFilterList& accountId2Filters() const { return m_accountId2Filters; }
  const BasicFilterList& ownerFilters() const { return m_ownerFilters; }

  // Texts the layout shows; the subclass sets them.
  QString windowTitle, description, printerTitle, periodTitle, sectionIDMenuTitle, accountID2MenuTitle,
      ownerMenuTitle, okButtonTitle, cancelButtonTitle;
  bool backup = true;

 signals:
  // The further list's popup shows item `type`.
  void otherFilterTypeChanged(int type);

 protected:
  void createPrinterFilterList();
  void createSpanFilterList();
  void createOtherFilterList();
  static void createFilterList(CMCheckListController& list, const BasicFilterList& filters,
                               const std::vector<std::string>* names);

  IFilterSettings& m_settings;
  DateConverter m_convertDateString;
  BasicFilterList m_printerFilters;
  std::vector<std::string> m_printerNames;
  SpanFilterList m_spanFilters;
  OTHER_FILTER_TYPE m_otherFilterType = OTHER_FILTER_TYPE_SECTION;
  BasicFilterList m_sectionFilters, m_accountId2Filters, m_ownerFilters;
  FILTERING_TYPE m_filteringType = FILTERING_TYPE_JOBLOG;

 private:
  CMCheckListController m_printerArrayController, m_periodArrayController, m_sectionOwnerArrayController;
};

// Applies a click in `list` to `filters` (row i ≥ 1 is entry i − 1):
// the "all" row sets every row and flag to its new state; an entry row sets its flag and the
// "all" row follows whether every flag is set. Rows past the vector and entries past the rows
// are left alone.
template <class Filters>
void ChangeFilterList(CMCheckListController& list, bool allRowClicked, Filters& filters) {
  const size_t rows = static_cast<size_t>(list.count());
  if (rows == 0) return;
  if (allRowClicked) {
    const bool checked = list.rows()[0].status != 0;
    for (size_t i = 1; i < rows && i <= filters.size(); ++i) {
      list.setStatus(static_cast<int>(i), checked ? 1 : 0);
      filters[i - 1].second = checked;
    }
    return;
  }
  bool all = true;
  for (size_t i = 1; i < rows && i <= filters.size(); ++i) {
    filters[i - 1].second = list.rows()[i].status != 0;
    all = all && filters[i - 1].second;
  }
  list.setStatus(0, all ? 1 : 0);
}
