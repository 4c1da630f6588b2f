/*
 * Lays out one cost tab as a description, a table and a button row. The rows, the selection and
 * the sorting belong to the tab's controller, and the table only displays them. Finished cell
 * edits leave through the delegate to the callback given to the constructor, and header clicks go
 * to the controller as a column and an order.
 */
#include "CMUnitCostSettingTabView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "CMUnitCostSettingCellDelegate.h"
#include "CMUnitCostSettingViewController.h"
#include "CMUnitCostSettingViewModel.h"
#include "CMWindowParts.h"

CMUnitCostSettingTabView::CMUnitCostSettingTabView(const QString& objectName,
                                                   CMUnitCostSettingViewController& controller, EditEnded edited,
                                                   QWidget* parent)
    : QWidget(parent), m_table(new QTableView(this)) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(controller.model().description(), this);
  description->setObjectName("descriptionLabel");
  layout->addWidget(description);

  m_table->setObjectName("unitCostTableView");
  m_table->setModel(&controller.unitCostArrayController());
  // Must follow setModel, which gives the view a new selection model of its own. Sharing the
  // controller's one lets its commands act on the rows selected here.
  m_table->setSelectionModel(&controller.selectionModel());
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->horizontalHeader()->setSortIndicatorShown(true);
  m_table->horizontalHeader()->setSectionsClickable(true);
  // The view's own sorting is not switched on: the header only shows the arrow, and the controller
  // rearranges the rows.
  connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, &controller,
          [&controller](int column, Qt::SortOrder order) { controller.sortDescriptorsDidChange(column, order); });
  CMFitColumnTitles(m_table->horizontalHeader());
  m_delegate = new CMUnitCostSettingCellDelegate(
      std::move(edited), [&controller](int column) { return controller.fieldKindOfColumn(column); }, m_table);
  m_table->setItemDelegate(m_delegate);
  layout->addWidget(m_table);

  m_buttons = new QHBoxLayout;
  // The stretch comes first, so the buttons sit at the trailing edge in the order in which they
  // are added.
  m_buttons->addStretch();
  layout->addLayout(m_buttons);
}

// Call this before a command that reads the rows, or text still in an open editor is left out.
void CMUnitCostSettingTabView::endEditing() { m_delegate->endEditing(); }

// The action is kept in the click handler, so whatever it captures must stay valid as long as the
// button does. It must not be empty, since calling an empty std::function throws. The button
// belongs to this view.
QPushButton* CMUnitCostSettingTabView::addButton(const QString& objectName, const QString& title,
                                                 std::function<void()> action) {
  auto* button = new QPushButton(title, this);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  m_buttons->addWidget(button);
  return button;
}
