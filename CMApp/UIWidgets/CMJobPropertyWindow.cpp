/*
 * Shows a job's properties in a dialog that is filled once, during construction, from text and
 * table data the controller supplies. Nothing is refreshed afterwards, so the controller has to
 * load before the widgets are made. The Close button, Esc and the close box meet in reject(),
 * where the controller supplies the result code.
 */
#include "CMJobPropertyWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "CMJobPropertyWindowController.h"
#include "CMWindowParts.h"

CMJobPropertyWindow::CMJobPropertyWindow(CMJobPropertyWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMJobPropertyWindow"));
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  auto* properties = new QPlainTextEdit(controller->jobCostProperties(), this);
  properties->setObjectName(QStringLiteral("jobCostProperties"));
  properties->setReadOnly(true);
  layout->addWidget(properties, 3);
  auto* title = new QLabel(controller->jobCostConsumptionDetailsTitle, this);
  title->setObjectName(QStringLiteral("jobCostConsumptionDetailsTitle"));
  layout->addWidget(title);
  QTableView* details = CMSortableTableView(controller, QStringLiteral("detailTableView"), this);
  CMFitItemColumn(details);
  layout->addWidget(details, 2);
  QPushButton* close =
      CMAddButtonRow(layout, {{QStringLiteral("closeButton"), controller->closeButtonTitle}}, this).front();
  resize(560, 640);
  connect(close, &QPushButton::clicked, this, &CMJobPropertyWindow::reject);
}

// closeWindow() runs before windowWillClose(), whose return value becomes the code that finished()
// carries.
void CMJobPropertyWindow::reject() {
  m_controller->closeWindow();
  done(m_controller->windowWillClose());
}
