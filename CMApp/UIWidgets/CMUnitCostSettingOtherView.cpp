/*
 * Presents the cost rows in an editable, sortable table and links it to a controller that works in
 * arranged rows, that is, positions as shown. The rows model reports edits by source row, so the
 * view translates them through the sort proxy before passing them on. Add, Edit and Remove go to
 * the controller, which calls back to open a sheet or to refill the table. A sheet's result
 * returns to the controller when the sheet finishes.
 */
#include "CMUnitCostSettingOtherView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "CMUnitCostSettingOtherAddWindow.h"

namespace {

// A table whose open editors can be ended from outside, their values taken.
class EditingTableView final : public QTableView {
 public:
  using QTableView::QTableView;
  // Works on a list collected beforehand, so closing editors does not disturb the loop.
  void endEditing() {
    // The delegates' editors are the viewport's own children.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Commit first: closing an editor discards it, and a value not yet written to the model
      // would be lost.
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
};

// The add-up cell's pop-up: the yes and no texts; choosing one sets the cell to its title.
class AddUpDelegate final : public QStyledItemDelegate {
 public:
  AddUpDelegate(QStringList titles, QObject* parent) : QStyledItemDelegate(parent), m_titles(std::move(titles)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* popUp = new QComboBox(parent);
    popUp->setObjectName(QStringLiteral("recodeTypePopUp"));
    popUp->addItems(m_titles);
    // activated fires on a user's choice and not when setEditorData() sets the index, so opening
    // the editor writes nothing. The cast is needed because createEditor() is const while the
    // commitData signal is not.
    connect(popUp, &QComboBox::activated, this, [this, popUp] { emit const_cast<AddUpDelegate*>(this)->commitData(popUp); });
    return popUp;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* popUp = static_cast<QComboBox*>(editor);
    // A cell text found in neither title gives index -1, which leaves the pop-up without a choice.
    popUp->setCurrentIndex(static_cast<int>(m_titles.indexOf(index.data().toString())));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const auto* popUp = static_cast<QComboBox*>(editor);
    // With no choice made, the cell keeps its old text instead of being overwritten with an empty
    // one.
    if (popUp->currentIndex() >= 0) model->setData(index, popUp->currentText(), Qt::EditRole);
  }

 private:
  QStringList m_titles;
};

}  // namespace

CMUnitCostSettingOtherView::CMUnitCostSettingOtherView(IOtherCostFacade& facade, IAlerts& alerts,
                                                       const IConfig& config, CMUnitCostSettingOtherViewModel& model,
                                                       QWidget* parent)
    : QWidget(parent), m_facade(facade), m_alerts(alerts), m_config(config), m_controller(facade, model),
      m_rows(m_controller), m_arranged(new QSortFilterProxyModel(this)), m_table(new EditingTableView(this)) {
  setObjectName(QStringLiteral("CMUnitCostSettingOtherView"));
  m_arranged->setSourceModel(&m_rows);
  m_table->setObjectName(QStringLiteral("unitCostTableView"));
  m_table->setModel(m_arranged);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  // Must precede setSortingEnabled(true), which sorts at once by the indicated column; -1 keeps
  // the source order until a header is clicked.
  m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  m_table->setSortingEnabled(true);
  // The view does not take ownership of a delegate, so this widget is made its parent.
  m_table->setItemDelegateForColumn(CMUnitCostSettingOtherTableModel::AddUpColumn,
                                    new AddUpDelegate({model.recordTypeYesTitle, model.recordTypeNoTitle}, this));

  // Gives the controller both directions, arranged to source and then source to arranged, with -1
  // for a row that has no counterpart. If source row 2 is shown at the top, the first turns 0 into
  // 2 and the second turns 2 into 0.
  m_controller.setArrangement(
      [this](int row) {
        const QModelIndex source = m_arranged->mapToSource(m_arranged->index(row, 0));
        return source.isValid() ? source.row() : -1;
      },
      [this](int row) {
        const QModelIndex arranged = m_arranged->mapFromSource(m_rows.index(row, 0));
        return arranged.isValid() ? arranged.row() : -1;
      });
  // Queued: a refill asked from inside an edit must not reset the model under its editor.
  m_controller.setRefilled(
      [this] { QMetaObject::invokeMethod(&m_rows, &CMUnitCostSettingOtherTableModel::refill, Qt::QueuedConnection); });
  m_controller.setSheetOpener([this](const CMUnitCostSettingOtherModel& row, int mode) { OpenSheet(row, mode); });
  // The model's signals carry source rows while the controller expects arranged ones. An invalid
  // index has row -1, so an unmapped row arrives as -1 here too.
  auto arrangedRow = [this](int row) { return m_arranged->mapFromSource(m_rows.index(row, 0)).row(); };
  connect(&m_rows, &CMUnitCostSettingOtherTableModel::unitCostEdited, this,
          [this, arrangedRow](int row, const QString& text) { m_controller.textShouldEndEditing(arrangedRow(row), text); });
  connect(&m_rows, &CMUnitCostSettingOtherTableModel::addUpChosen, this,
          [this, arrangedRow](int row, const QString& title) { m_controller.changeAddUp(arrangedRow(row), title); });

  auto* buttonRow = new QHBoxLayout;
  // Generic in the action, so each button can pass its own lambda; the buttons line up in the
  // order of the calls.
  auto addButton = [this, buttonRow](const char* name, const QString& title, auto action) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, action);
    buttonRow->addWidget(button);
  };
  addButton("addButton", model.addButtonTitle, [this] { m_controller.addUnitCost(); });
  addButton("editButton", model.editButtonTitle, [this] { m_controller.editUnitCost(selectedRows()); });
  addButton("removeButton", model.removeButtonTitle, [this] { m_controller.deleteUnitCost(selectedRows()); });
  buttonRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table);
  layout->addLayout(buttonRow);
}

// Returns arranged rows in ascending order, whatever the order in which they were selected. They
// are not mapped to source rows, because the controller does that through its arrangement.
QList<int> CMUnitCostSettingOtherView::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Takes a position as shown, the same numbering that selectedRows() returns.
void CMUnitCostSettingOtherView::selectRow(int row) { m_table->selectRow(row); }

void CMUnitCostSettingOtherView::endEditing() {
  // The cast holds because the constructor always creates m_table as an EditingTableView.
  static_cast<EditingTableView*>(m_table)->endEditing();
  // Refills directly, not queued: the open editors have just been committed and closed, so the
  // reset pulls no model from under them.
  m_rows.refill();
}

// Returns as soon as the sheet is open; the outcome arrives later through finished.
void CMUnitCostSettingOtherView::OpenSheet(const CMUnitCostSettingOtherModel& row, int mode) {
  m_sheet = new CMUnitCostSettingOtherAddWindow(m_facade, m_alerts, m_config, row, mode, window());
  connect(m_sheet, &QDialog::finished, this, [this](int code) {
    CMUnitCostSettingOtherAddWindow* sheet = m_sheet;
    // Cleared before the controller is told, so that if it opens another sheet in response, the
    // new pointer is not wiped out afterwards.
    m_sheet = nullptr;
    m_controller.sheetDidEnd(code, sheet->controller().model().otherModel(), sheet->controller().model().mode());
    // Deferred deletion: the sheet is still sending its finished signal, and its model has just
    // been read for the call above.
    sheet->deleteLater();
  });
  m_sheet->open();
}
