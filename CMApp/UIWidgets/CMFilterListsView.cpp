/*
 * Lays out three lists in a grid, each under its title, and shows the controller's models in them
 * directly. The third list is headed by a popup that selects what it filters by. A choice there
 * goes to the controller, and a change of type in the controller comes back to the popup.
 */
#include "CMFilterListsView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>

#include "CMJobLogFilteringWindowControllerBase.h"

CMFilterListsView::CMFilterListsView(CMJobLogFilteringWindowControllerBase* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* printerTitle = new QLabel(controller->printerTitle, this);
  printerTitle->setObjectName(QStringLiteral("printerTitle"));
  auto* periodTitle = new QLabel(controller->periodTitle, this);
  periodTitle->setObjectName(QStringLiteral("periodTitle"));
  m_sectionOwnerButton = new QComboBox(this);
  m_sectionOwnerButton->setObjectName(QStringLiteral("sectionOwnerButton"));
  // The order is a contract: positions 0, 1 and 2 are the numbers otherFilterType() returns and
  // the numbers the handler below tests.
  m_sectionOwnerButton->addItems({controller->sectionIDMenuTitle, controller->accountID2MenuTitle,
                                  controller->ownerMenuTitle});
  m_sectionOwnerButton->setCurrentIndex(controller->otherFilterType());

  QListView* printers = AddList("printerTableView");
  // setModel does not take ownership; the model stays with the controller.
  printers->setModel(&controller->printerArrayController());
  QListView* periods = AddList("periodTableView");
  periods->setModel(&controller->periodArrayController());
  QListView* others = AddList("sectionOwnerTableView");
  others->setModel(&controller->sectionOwnerArrayController());

  grid->addWidget(printerTitle, 0, 0);
  grid->addWidget(periodTitle, 0, 1);
  grid->addWidget(m_sectionOwnerButton, 0, 2);
  grid->addWidget(printers, 1, 0);
  grid->addWidget(periods, 1, 1);
  grid->addWidget(others, 1, 2);

  // activated fires only on a user's choice, unlike currentIndexChanged. The setCurrentIndex calls
  // here therefore never call back into the controller.
  connect(m_sectionOwnerButton, &QComboBox::activated, controller, [controller](int item) {
    if (item == 0) controller->selectedSectionID();
    if (item == 1) controller->selectedAccountID2();
    if (item == 2) controller->selectedOwner();
  });
  connect(controller, &CMJobLogFilteringWindowControllerBase::otherFilterTypeChanged, m_sectionOwnerButton,
          [this](int type) { m_sectionOwnerButton->setCurrentIndex(type); });
}

QListView* CMFilterListsView::AddList(const char* name) {
  auto* list = new QListView(this);
  list->setObjectName(QString::fromLatin1(name));
  // Rows cannot be highlighted, so a highlight is never mistaken for a tick.
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setMinimumWidth(160);
  return list;
}
