#include "CMJobLogAcquisitionStatusWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "CMJobLogAcquisitionStatusWindowController.h"

CMJobLogAcquisitionStatusWindow::CMJobLogAcquisitionStatusWindow(CMJobLogAcquisitionStatusWindowController* controller,
                                                                 QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMJobLogAcquisitionStatusWindow"));
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(controller->acquisitionStatusDescription, this);
  description->setObjectName(QStringLiteral("acquisitionStatusDescription"));
  description->setWordWrap(true);
  layout->addWidget(description);
  auto* title = new QLabel(controller->acquisitionStatusTitle, this);
  title->setObjectName(QStringLiteral("acquisitionStatusTitle"));
  layout->addWidget(title);
  auto* sorted = new QSortFilterProxyModel(this);
  sorted->setSourceModel(controller);
  auto* table = new QTableView(this);
  table->setObjectName(QStringLiteral("acquisitionStatusTableView"));
  table->setModel(sorted);
  table->setSortingEnabled(true);
  table->sortByColumn(-1, Qt::AscendingOrder);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  layout->addWidget(table);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* confirm = new QPushButton(controller->confirmButtonTitle, this);
  confirm->setObjectName(QStringLiteral("confirmButton"));
  confirm->setEnabled(controller->confirmButtonEnabled());
  buttons->addWidget(confirm);
  auto* close = new QPushButton(controller->closeButtonTitle, this);
  close->setObjectName(QStringLiteral("closeButton"));
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(640, 360);
  connect(confirm, &QPushButton::clicked, controller, &CMJobLogAcquisitionStatusWindowController::confirm);
  connect(controller, &CMJobLogAcquisitionStatusWindowController::confirmButtonEnabledChanged, confirm,
          &QPushButton::setEnabled);
  connect(close, &QPushButton::clicked, this, &CMJobLogAcquisitionStatusWindow::reject);
}

void CMJobLogAcquisitionStatusWindow::reject() { done(m_controller->windowWillClose()); }
