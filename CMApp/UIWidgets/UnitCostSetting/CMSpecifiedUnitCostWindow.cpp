/*
 * Shows the rows held by the controller through a sort proxy and copies the selected ones as text.
 * The controller loads first, then the widgets take their texts and rows from it. Sorting happens
 * in the proxy alone, so a row number from the table has to be mapped back before the controller's
 * rows are asked for it.
 */
#include "CMSpecifiedUnitCostWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "CMWindowParts.h"

CMSpecifiedUnitCostWindow::CMSpecifiedUnitCostWindow(IUnitCostFacade& facade, const IConfig& config,
                                                     const QVariantMap& printerInfo, QWidget* parent)
    : QDialog(parent), m_controller(facade, config, printerInfo), m_arranged(new QSortFilterProxyModel(this)),
      m_table(new QTableView(this)) {
  setObjectName(QStringLiteral("CMSpecifiedUnitCostWindow"));
  setWindowModality(Qt::ApplicationModal);
  // Must precede the title, the texts and the rows, which are all read from the controller below.
  m_controller.windowDidLoad();
  setWindowTitle(m_controller.windowTitle());

  auto* description = new QLabel(m_controller.specifiedUnitCostDescription(), this);
  description->setObjectName(QStringLiteral("descriptionLabel"));
  m_arranged->setSourceModel(&m_controller.unitCostRows());
  m_table->setObjectName(QStringLiteral("unitCostTableView"));
  m_table->setModel(m_arranged);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  // The facade's order until a header is clicked.
  m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Enabling sorting sorts at once by the indicator's section, so the -1 has to be set before this
  // line.
  m_table->setSortingEnabled(true);

  auto* copyAction = new QAction(this);
  copyAction->setObjectName(QStringLiteral("copyAction"));
  copyAction->setShortcut(QKeySequence::Copy);
  // The shortcut works while the focus is in the widget holding the action or in one of its
  // children.
  copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copyAction, &QAction::triggered, this, &CMSpecifiedUnitCostWindow::copy);
  addAction(copyAction);
  // The table's context menu is built from the table's own actions, so the window's copy of the
  // entry would not appear there.
  m_table->addAction(copyAction);
  m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
  copyAction->setText(tr("Copy"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(m_table);
  QPushButton* close = CMAddButtonRow(layout, {{"closeButton", m_controller.closeButtonTitle()}}, this).front();
  close->setDefault(true);
  // Closing hides the dialog without deleting it; that is left to its parent or its creator.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 360);
}

// The selected rows arrive in no promised order and are sorted into the order on screen. If the
// table shows source rows 5 and 2 at the top, selecting both gives 0, 1, mapped to 5, 2 and copied
// in that order. With nothing selected, the text made from an empty list replaces the clipboard's
// content.
void CMSpecifiedUnitCostWindow::copy() {
  QList<int> arranged;
  for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) arranged << index.row();
  std::sort(arranged.begin(), arranged.end());
  QList<CMSpecifiedUnitCostRow> rows;
  for (int row : arranged)
    rows << m_controller.unitCostRows().rowAt(m_arranged->mapToSource(m_arranged->index(row, 0)).row());
  QGuiApplication::clipboard()->setText(CMSpecifiedUnitCostWindowController::copyText(rows));
}
