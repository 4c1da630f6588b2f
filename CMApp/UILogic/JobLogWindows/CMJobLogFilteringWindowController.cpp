/*
 * Adds the texts, the end code and the usage counts to the check lists that the base class builds
 * and edits. setUp prepares the dialog, ok stores the edited filters through saveFilters, and
 * cancel leaves them unstored. Both set stopModalCode before emitting closeWindow, because
 * windowWillClose hands out that code.
 */
#include "CMJobLogFilteringWindowController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IMainFacade.h"

CMJobLogFilteringWindowController::CMJobLogFilteringWindowController(IFilterSettings& settings,
                                                                     IMainFacade& costCalculateManager,
                                                                     QObject* parent)
    : CMJobLogFilteringWindowControllerBase(
          settings,
          [&costCalculateManager](const QString& date, const QString& separator) {
            // The facade is held by reference, so it must outlive this controller.
            return costCalculateManager.convertDateString(date, separator);
          },
          parent),
      m_costCalculateManager(costCalculateManager) {
  // saveFilters passes this kind to each settings call, so it has to be set before ok can run.
  m_filteringType = FILTERING_TYPE_JOBLOG;
}

void CMJobLogFilteringWindowController::setUp() {
  windowTitle = CMLocalizedString(CMJobLogFilteringWindowTitleKey);
  description = CMLocalizedString(CMJobLogFilteringWindowDescriptionKey);
  printerTitle = CMLocalizedString(CMJobLogFilteringWindowPrintersKey);
  periodTitle = CMLocalizedString(CMJobLogFilteringWindowSpansKey);
  sectionIDMenuTitle = CMLocalizedString("IDS_CM007");
  accountID2MenuTitle = CMLocalizedString("IDS_ACCOUNT_ID2");
  ownerMenuTitle = CMLocalizedString("IDS_CM016");
  okButtonTitle = CMLocalizedString(CMJobLogFilteringWindowOKKey);
  cancelButtonTitle = CMLocalizedString(CMJobLogFilteringWindowCancelKey);
  // Closing without OK leaves this 0, and a repeated setUp drops the 1 of an earlier OK.
  stopModalCode = 0;
  // The base's method with a small u, which builds the lists; setUp here would call itself without
  // end.
  setup();
}

void CMJobLogFilteringWindowController::ok() {
  saveFilters();
  m_costCalculateManager.ALM_CountUp(QStringLiteral("FilterJobLogs"));
  countAllCheckStatusForALM();
  stopModalCode = 1;
  emit closeWindow();
}

void CMJobLogFilteringWindowController::cancel() {
  stopModalCode = 0;
  emit closeWindow();
}

void CMJobLogFilteringWindowController::countAllCheckStatusForALM() {
  // Row 0 is the "all" row; the count check protects the index while a list is still unbuilt. A
  // list without filters has its "all" row checked, so it is counted too.
  auto allChecked = [](const CMCheckListController& list) { return list.count() > 0 && list.rows()[0].status == 1; };
  if (allChecked(printerArrayController())) m_costCalculateManager.ALM_CountUp(QStringLiteral("FilterAllPrinters"));
  if (allChecked(periodArrayController())) m_costCalculateManager.ALM_CountUp(QStringLiteral("FilterAllPeriod"));
  // The section, account ID2 and owner lists are all counted under this one name, whichever is
  // shown.
  if (allChecked(sectionOwnerArrayController())) m_costCalculateManager.ALM_CountUp(QStringLiteral("FilterAllOwner"));
}
