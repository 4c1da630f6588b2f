/*
 * Shows the controller's list of missing prices as text rows and keeps the controller told which
 * of them are selected. Rows flow from unitCosts() into the table at construction and again on
 * each unitCostsChanged; the selection flows back as row numbers, for the controller's copy to
 * use. The close button also goes through the controller, whose closeRequested closes the window.
 */
#include "CMUnspecifiedUnitCostWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QVariantMap>

#include <algorithm>

#include "CMUnspecifiedUnitCostWindowController.h"
#include "CMWindowParts.h"

CMUnspecifiedUnitCostWindow::CMUnspecifiedUnitCostWindow(CMUnspecifiedUnitCostWindowController* controller,
                                                         QWidget* parent)
    : QWidget(parent, Qt::Tool), m_controller(controller) {
  setObjectName("CMUnspecifiedUnitCostWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // Stays ahead of every read of the controller's texts and rows below.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* description = new QLabel(controller->unspecifiedUnitCostDescription, this);
  description->setObjectName("unspecifiedUnitCostDescription");
  m_table = new QTableWidget(0, 3, this);
  m_table->setObjectName("unitCostTable");
  m_table->setHorizontalHeaderLabels(
      {controller->printerColumnTitle, controller->typeColumnTitle, controller->detailColumnTitle});
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->verticalHeader()->hide();
  auto* copy = new QAction(this);
  copy->setObjectName("copyAction");
  copy->setShortcut(QKeySequence::Copy);
  // Copy works wherever the focus is in this window, not just in the table.
  copy->setShortcutContext(Qt::WindowShortcut);
  addAction(copy);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(m_table);
  QPushButton* close = CMAddButtonRow(layout, {{"closeButton", controller->closeButtonTitle}}, this).front();
  resize(480, 300);

  connect(close, &QPushButton::clicked, controller, &CMUnspecifiedUnitCostWindowController::closeWindow);
  connect(controller, &CMUnspecifiedUnitCostWindowController::closeRequested, this, &QWidget::close);
  connect(copy, &QAction::triggered, controller, &CMUnspecifiedUnitCostWindowController::copy);
  connect(controller, &CMUnspecifiedUnitCostWindowController::unitCostsChanged, this,
          &CMUnspecifiedUnitCostWindow::ShowRows);
  // The selection model promises no order, so the rows are sorted: picking row 4 and then row 1
  // sends 1, 4. An emptied selection is sent as an empty list.
  connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    m_controller->setSelectionIndexes(rows);
  });
  // The first fill is done by hand, because a change signalled during windowDidLoad() came before
  // the connection above.
  ShowRows();
}

// Rebuilds the whole table. Clearing it also drops the selection, so row numbers picked in the old
// list do not carry over to the new one.
void CMUnspecifiedUnitCostWindow::ShowRows() {
  const QVariantList& rows = m_controller->unitCosts();
  m_table->clearContents();
  m_table->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    const QVariantMap cost = rows[row].toMap();
    // In the order of the header titles set in the constructor; change both together. A key absent
    // from the map gives an empty cell.
    const char* keys[] = {"printerName", "type", "detail"};
    for (int column = 0; column < 3; ++column)
      m_table->setItem(row, column, new QTableWidgetItem(cost.value(keys[column]).toString()));
  }
}
