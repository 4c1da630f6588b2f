/*
 * Lays out the period line, the printer table and the job-cost table, and keeps them in step with
 * the controller. The tables take their rows and their selection models directly from the
 * controller's two list data sources, while the labels, the button text and the printer column's
 * width are read anew in Refresh() at each changed signal. Clicks, double clicks and menu commands
 * go the other way, straight to the controller. The job-cost column wiring acts on columns as they
 * are inserted, so it must be connected before they arrive.
 */
#include "CMMainView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "CMLocalizedString.h"
#include "CMMainViewController.h"
#include "CMTableView.h"
#include "CMWindowParts.h"

CMMainView::CMMainView(CMMainViewController& controller, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_periodTitle(new QLabel(this)),
      m_period(new QLabel(this)),
      m_filterButton(new QPushButton(this)),
      m_printerTable(new CMTableView(this)),
      m_jobCostTable(new CMTableView(this)),
      m_printerMenu(new QMenu(this)),
      m_jobCostMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("CMMainView"));
  m_periodTitle->setObjectName(QStringLiteral("periodTitle"));
  m_period->setObjectName(QStringLiteral("period"));
  m_filterButton->setObjectName(QStringLiteral("filteringJobLogsButton"));
  m_printerTable->setObjectName(QStringLiteral("printerListTableView"));
  m_jobCostTable->setObjectName(QStringLiteral("jobCostTableView"));

  auto* top = new QHBoxLayout;
  top->addWidget(m_periodTitle);
  top->addWidget(m_period, 1);
  top->addWidget(m_filterButton);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_printerTable);
  splitter->addWidget(m_jobCostTable);
  // Index 1 is the job-cost table: it takes the extra width when the window grows, as the printer
  // table keeps the default stretch of 0.
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(splitter, 1);

  // The model comes first: setModel() gives the view a fresh selection model, so the data source's
  // own would be replaced if it were set earlier. The same order holds for the job-cost table.
  m_printerTable->setModel(&controller.printerListDataSource());
  m_printerTable->setSelectionModel(controller.printerListDataSource().selectionModel());
  m_printerTable->horizontalHeader()->hide();
  m_printerTable->setContextualMenu(m_printerMenu);
  m_jobCostTable->setModel(&controller.jobCostListDataSource());
  m_jobCostTable->setSelectionModel(controller.jobCostListDataSource().selectionModel());
  m_jobCostTable->setContextualMenu(m_jobCostMenu);

  // Fills either menu from its items. An item's tag reaches the controller by two ways: a trigger
  // passes the copy captured in the lambda, and a hover reads it back from the action's property.
  const auto fill = [this](QMenu* menu, const std::vector<CMMainViewController::ContextItem>& items) {
    for (const auto& item : items) {
      QString title = CMLocalizedString(item.titleKey);
      // The job list's unit-cost item is a format for the printer's name, shown without one.
      if (item.tag == 10003) title.replace(QStringLiteral("%@"), QString());
      QAction* action = menu->addAction(title);
      action->setObjectName(QStringLiteral("menuItem%1").arg(item.tag));
      action->setProperty("tag", item.tag);
      const int tag = item.tag;
      connect(action, &QAction::triggered, this, [this, tag] { m_controller.contextMenuCommand(tag); });
    }
    connect(menu, &QMenu::hovered, this,
            [this](QAction* action) { m_controller.menuWillHighlightItem(action->property("tag").toInt()); });
    // A closing menu sends tag 0, so the controller does not keep the last hovered item as
    // highlighted.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_controller.menuWillHighlightItem(0); });
  };
  m_printerMenu->setObjectName(QStringLiteral("printerContextualMenu"));
  m_jobCostMenu->setObjectName(QStringLiteral("jobCostContextualMenu"));
  fill(m_printerMenu, CMMainViewController::printerContextItems());
  fill(m_jobCostMenu, CMMainViewController::jobCostContextItems());

  CMJobCostListDataSource& jobs = controller.jobCostListDataSource();
  QHeaderView* header = m_jobCostTable->horizontalHeader();
  // Every title keeps the room of the sort indicator, which any column may come to show.
  header->setSortIndicatorShown(true);
  // Section -1 stands for no column, so no arrow is drawn until a model reset names the sorted
  // one.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  auto* filler = new CMColumnFiller(m_jobCostTable, [&jobs] { return jobs.mainTextColumn(); });
  // The range runs from first to last, both included. With a stored width of 40 and a title
  // needing 65 the column gets 65; with a stored 120 it gets 120. The filler runs after the loop,
  // once the new columns have their widths.
  connect(&jobs, &QAbstractItemModel::columnsInserted, this,
          [this, &jobs, header, filler](const QModelIndex&, int first, int last) {
            // A stored width never cuts its column's title.
            for (int c = first; c <= last; ++c)
              m_jobCostTable->setColumnWidth(c, std::max(static_cast<int>(jobs.columns()[c].width),
                                                         header->sectionSizeHint(c)));
            filler->refill();
          });
  // The sorted column shows the order; the header's own flip on a click is overruled by the page's.
  connect(&jobs, &QAbstractItemModel::modelReset, this, [header, &jobs] {
    header->setSortIndicator(jobs.sortedColumn(), jobs.isAcending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  });
  connect(m_jobCostTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { m_controller.jobCostColumnClicked(column); });
  connect(m_jobCostTable, &QAbstractItemView::doubleClicked, this, [this] { m_controller.tableViewDidDoubleClick(); });
  connect(m_filterButton, &QPushButton::clicked, this, [this] { m_controller.filteringJobLogsButtonClicked(); });
  connect(&controller, &CMMainViewController::scrollToFirstColumn, this,
          [this] { m_jobCostTable->horizontalScrollBar()->setValue(0); });
  connect(&controller, &CMMainViewController::changed, this, [this] { Refresh(); });
  Refresh();
}

void CMMainView::Refresh() {
  m_periodTitle->setText(m_controller.periodTitle());
  m_period->setText(m_controller.period());
  m_filterButton->setText(m_controller.filteringJobLogsButtonTitle());
  m_printerTable->setEnableContextualMenu(m_controller.printerContextualMenuEnabled());
  // A column width of 150 gives the table a minimum of 154, slightly more than its one column
  // takes.
  const int width = static_cast<int>(m_controller.printerColumnWidth());
  m_printerTable->setColumnWidth(0, width);
  m_printerTable->setMinimumWidth(width + 4);
}
