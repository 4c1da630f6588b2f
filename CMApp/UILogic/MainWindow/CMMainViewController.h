// The main view's logic: the printer table (shown and hidden printers), the job-cost table's
// columns and page, the period text above them and the selection flags the menus and buttons
// follow. The widget binds both tables to the two data sources and their selections and forwards
// header clicks, double-clicks and menu highlights here.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

#include "CMJobCostListDataSource.h"
#include "CMPrinterListDataSource.h"

class CMAppMainWindowController;
class IMainFacade;

class CMMainViewController : public QObject {
  Q_OBJECT
 public:
  explicit CMMainViewController(IMainFacade& facade, QObject* parent = nullptr);

  void setMainWindowController(CMAppMainWindowController* owner) { m_mainWindowController = owner; }
  CMPrinterListDataSource& printerListDataSource() { return m_printerListDataSource; }
  CMJobCostListDataSource& jobCostListDataSource() { return m_jobCostListDataSource; }

  bool isInit() const { return m_isInit; }
  void setIsInit(bool on) { m_isInit = on; }

  // ---- state the controls follow ----------------------------------------------------------------
  const QString& period() const { return m_period; }
  const QString& periodTitle() const { return m_periodTitle; }
  const QString& filteringJobLogsButtonTitle() const { return m_filteringJobLogsButtonTitle; }
  bool isSelectedOnlyRegistrationPrinter() const { return m_isSelectedOnlyRegistrationPrinter; }
  bool isSelectedOnlyOneRegistrationPrinter() const { return m_isSelectedOnlyOneRegistrationPrinter; }
  bool isSelectedOnlyOnePrinter() const { return m_isSelectedOnlyOnePrinter; }
  bool isSelectedJobCost() const { return m_isSelectedJobCost; }
  bool canSetUnitCostOfJobCost() const { return m_canSetUnitCostOfJobCost; }
  const std::optional<QVariantMap>& selectedJobCostPrinterInfo() const { return m_selectedJobCostPrinterInfo; }
  bool printerContextualMenuEnabled() const { return m_printerContextualMenuEnabled; }
  double printerColumnWidth() const { return m_printerColumnWidth; }
  const QStringList& unknownNameList() const { return m_unknownNameList; }
  const QStringList& undefinitionNameList() const { return m_undefinitionNameList; }

  // ---- commands of the main window --------------------------------------------------------------
  void updatePrinters(bool refreshFilter);
  void updateSpan(bool refreshFilter);
  void updateStatus();
  void createJobCostListHeader(bool buildColumns);
  void createJobCostCacheWithPageNumber(int64_t page);
  void updateJobCostList(bool resetSort);
  int selectedJobCostCount() const;
  // Copies of the selected rows' records in row order (the whole page is loaded first).
  QVariantList selectedJobCosts();
  // The rows whose record equals one of `jobs`, the "index" keys left out of the comparison.
  std::vector<int> rowIndexesWithJobCosts(const QVariantList& jobs);
  void addJobCostColumnWithID(const QString& identifier, const QString& title, double width);

  // ---- the tables' events -----------------------------------------------------------------------
  void jobCostSelectionDidChange();
  void printerSelectionDidChange() { updateStatus(); }
  // Sorts by the clicked column; nothing while the job logs are being updated.
  void jobCostColumnClicked(int column);
  bool shouldSelectJobCostRow() const { return m_jobCostListDataSource.columnCount() > 0; }
  void tableViewDidDoubleClick();
  // The button above the job list opens the job-log filter, as the View menu's item does.
  void filteringJobLogsButtonClicked();
  void menuWillHighlightItem(int tag);
  // A context-menu item was chosen (its tag as the menu bar numbers them).
  void contextMenuCommand(int tag);
  // The context menus' items: tag and title key, job list first.
  struct ContextItem {
    int tag;
    const char* titleKey;
  };
  static const std::vector<ContextItem>& jobCostContextItems();
  static const std::vector<ContextItem>& printerContextItems();

 signals:
  // Any of the state above changed.
  void changed();
  void isSelectedJobCostChanged(bool selected);
  // The first column should be scrolled into view.
  void scrollToFirstColumn();

 private:
  void AdjustPrinterListTableColumnWidth();

  IMainFacade& m_facade;
  CMAppMainWindowController* m_mainWindowController = nullptr;
  CMPrinterListDataSource m_printerListDataSource;
  CMJobCostListDataSource m_jobCostListDataSource;
  bool m_isInit = false;
  QString m_period, m_periodTitle, m_filteringJobLogsButtonTitle;
  bool m_isSelectedOnlyRegistrationPrinter = false;
  bool m_isSelectedOnlyOneRegistrationPrinter = false;
  bool m_isSelectedOnlyOnePrinter = false;
  bool m_isSelectedJobCost = false;
  bool m_canSetUnitCostOfJobCost = false;
  std::optional<QVariantMap> m_selectedJobCostPrinterInfo;
  bool m_printerContextualMenuEnabled = true;
  double m_printerColumnWidth = 283;
  QStringList m_unknownNameList, m_undefinitionNameList;
};
