/*
 * Lists what a printer has consumed and copies selected rows to the clipboard. createForPrinter()
 * makes the request first and builds a controller and window only when there are rows to show. The
 * table sorts through a proxy model, so copy() has to turn shown rows into the controller's own
 * row numbers.
 */
#include "CMPrinterInkPaperConsumedWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "CMPrinterInkPaperConsumedWindowController.h"
#include "CMWindowParts.h"
#include "IPrinterInformationFacade.h"

CMPrinterInkPaperConsumedWindow::CMPrinterInkPaperConsumedWindow(CMPrinterInkPaperConsumedWindowController* controller,
                                                                 QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMPrinterInkPaperConsumedWindow"));
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(controller->inkPaperConsumedDescription, this);
  description->setObjectName(QStringLiteral("inkPaperConsumedDescription"));
  layout->addWidget(description);
  m_table = CMSortableTableView(controller, QStringLiteral("inkPaperConsumedTableView"), this);
  CMFitItemColumn(m_table);
  layout->addWidget(m_table);
  auto* copyAction = new QAction(this);
  copyAction->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies rows while focus is on this dialog or a widget inside it, and leaves other
  // windows' copy shortcut alone.
  copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(copyAction);
  connect(copyAction, &QAction::triggered, this, &CMPrinterInkPaperConsumedWindow::copy);
  QPushButton* close =
      CMAddButtonRow(layout, {{QStringLiteral("closeButton"), controller->closeButtonTitle}}, this).front();
  resize(480, 360);
  connect(close, &QPushButton::clicked, this, &CMPrinterInkPaperConsumedWindow::reject);
}

CMPrinterInkPaperConsumedWindow* CMPrinterInkPaperConsumedWindow::createForPrinter(
    const QVariantMap& printer, IPrinterInformationFacade& facade, IAlerts& alerts,
    const CMInkPaperConsumedData::ShowProgress& showProgress, const IClock& clock, QWidget* parent) {
  CMInkPaperConsumedData request(printer);
  const auto items = request.inkPaperConsumedData(facade, alerts, showProgress, clock);
  // A failed request and an empty result both end here, before anything is allocated, so the
  // caller must check for null.
  if (!items || items->isEmpty()) return nullptr;
  auto* logic = new CMPrinterInkPaperConsumedWindowController(*items, request.printerName, facade.DecimalMark());
  auto* window = new CMPrinterInkPaperConsumedWindow(logic, parent);
  // The window needs the controller in its constructor, so ownership is handed over only
  // afterwards. From here deleting the window deletes the controller too.
  logic->setParent(window);
  return window;
}

void CMPrinterInkPaperConsumedWindow::copy() {
  // The cast is unchecked: the table's model must stay a QSortFilterProxyModel.
  auto* sorted = static_cast<QSortFilterProxyModel*>(m_table->model());
  std::vector<int> shown;
  for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) shown.push_back(index.row());
  // selectedRows() promises no order, so the shown positions are sorted before they are mapped.
  // Rows picked as 2, then 0 become 0, 2; if these map to source rows 5 and 1, the controller gets
  // 5, 1, which is the order on screen.
  std::sort(shown.begin(), shown.end());
  std::vector<int> rows;
  for (int row : shown) rows.push_back(sorted->mapToSource(sorted->index(row, 0)).row());
  QGuiApplication::clipboard()->setText(m_controller->copy(rows));
}

void CMPrinterInkPaperConsumedWindow::reject() { done(m_controller->windowWillClose()); }
