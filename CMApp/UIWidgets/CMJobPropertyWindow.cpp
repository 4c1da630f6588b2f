#include "CMJobPropertyWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "CMJobPropertyWindowController.h"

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
  auto* sorted = new QSortFilterProxyModel(this);
  sorted->setSourceModel(controller);
  auto* table = new QTableView(this);
  table->setObjectName(QStringLiteral("detailTableView"));
  table->setModel(sorted);
  table->setSortingEnabled(true);
  table->sortByColumn(-1, Qt::AscendingOrder);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  layout->addWidget(table, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(controller->closeButtonTitle, this);
  close->setObjectName(QStringLiteral("closeButton"));
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(560, 640);
  connect(close, &QPushButton::clicked, this, &CMJobPropertyWindow::reject);
}

void CMJobPropertyWindow::reject() {
  m_controller->closeWindow();
  done(m_controller->windowWillClose());
}
