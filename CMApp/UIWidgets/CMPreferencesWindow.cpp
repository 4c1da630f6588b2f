/*
 * Edits the preferences held in the controller's model through three tabs of widgets. User changes
 * go straight into the model, some followed by a controller call, and the controller answers with
 * uiChanged, on which Show() rebuilds the widgets from the model. While Show() runs, m_showing is
 * set so that the signals it causes are not taken for user input. The currency text is the
 * exception: it is written by EndEditing(), which must run before the controller acts on a button
 * or a close. The dialog itself ends only when the controller emits closed.
 */
#include "CMPreferencesWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "CMNamedButton.h"
#include "CMPreferencesWindowController.h"

namespace {

QComboBox* Menu(QWidget* parent, const char* name) {
  auto* menu = new QComboBox(parent);
  menu->setObjectName(name);
  return menu;
}

// Rebuilds the menu and picks the row at the given position. A position outside the list selects
// nothing: with 3 rows, 2 picks the last one, while 3 or -1 leaves the menu blank. Clearing and
// selecting both emit currentIndexChanged, so Show() calls this with m_showing set.
template <typename Row>
void Fill(QComboBox* menu, const QList<Row>& rows, qint64 chosen) {
  menu->clear();
  for (const Row& row : rows) menu->addItem(row.dispName());
  menu->setCurrentIndex(chosen >= 0 && chosen < rows.size() ? static_cast<int>(chosen) : -1);
}


}  // namespace

CMPreferencesWindow::CMPreferencesWindow(CMPreferencesWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName("CMPreferencesWindow");
  // The column table's own minimum, known before the window loads its columns.
  controller->setFirstColumnMinimumWidth(QHeaderView(Qt::Horizontal).minimumSectionSize());
  // Loading comes before the first title or model value is read.
  controller->windowDidLoad();
  auto t = [controller](const char* property) { return controller->title(property); };
  setWindowTitle(t("windowTitle"));
  // The handlers below keep this reference, while Show() and EndEditing() ask the controller
  // again, so windowModel() has to return the same object for as long as the window lives.
  CMPreferencesWindowModel& model = controller->windowModel();

  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("tabs");

  auto* view = new QWidget(m_tabs);
  view->setObjectName("viewTab");
  auto* viewForm = new QFormLayout(view);
  m_shownPerPage = Menu(view, "shownPerPage");
  m_period = Menu(view, "tabulationPeriod");
  m_start = Menu(view, "tabulationStartDate");
  viewForm->addRow(t("shownPerPageTitle"), m_shownPerPage);
  viewForm->addRow(t("tabulationPeriodTitle"), m_period);
  viewForm->addRow(t("tabulationStartDateTitle"), m_start);
  m_categories = new QTreeWidget(view);
  m_categories->setObjectName("categoryTable");
  m_categories->setHeaderLabels({t("categoryTitle")});
  m_categories->setRootIsDecorated(false);
  // Wide enough for its title beside a scroll bar.
  m_categories->setMinimumWidth(m_categories->header()->sectionSizeHint(0) + 2 * m_categories->frameWidth() +
                                m_categories->verticalScrollBar()->sizeHint().width());
  m_up = CMNamedButton(view, "upOne", t("upOneButtonTitle"));
  m_down = CMNamedButton(view, "downOne", t("downOneButtonTitle"));
  auto* moves = new QHBoxLayout;
  moves->addWidget(m_up);
  moves->addWidget(m_down);
  viewForm->addRow(m_categories);
  viewForm->addRow(moves);
  m_tabs->addTab(view, t("viewTabTitle"));

  auto* unit = new QWidget(m_tabs);
  unit->setObjectName("unitTab");
  auto* unitForm = new QFormLayout(unit);
  m_dateFormat = Menu(unit, "dateFormat");
  m_currency = new QLineEdit(unit);
  m_currency->setObjectName("currencyUnit");
  auto* limit = new QLabel(t("currencyUnitLimitTitle"), unit);
  limit->setObjectName("currencyUnitLimit");
  m_separator = Menu(unit, "thousandsSeparator");
  m_decimal = Menu(unit, "decimalSeparator");
  m_lengthFormat = Menu(unit, "lengthFormat");
  m_width = Menu(unit, "paperWidth");
  m_height = Menu(unit, "paperHeight");
  m_area = Menu(unit, "unitArea");
  unitForm->addRow(t("dateDisplayFormatTitle"), m_dateFormat);
  unitForm->addRow(t("currencyUnitTitle"), m_currency);
  unitForm->addRow(QString(), limit);
  unitForm->addRow(t("thousandsSeparatorTitle"), m_separator);
  unitForm->addRow(t("decimalSymbolTitle"), m_decimal);
  unitForm->addRow(t("lengthFormatTitle"), m_lengthFormat);
  unitForm->addRow(t("paperWidthTitle"), m_width);
  unitForm->addRow(t("paperHeightTitle"), m_height);
  unitForm->addRow(t("areaDisplayFormatTitle"), m_area);
  m_tabs->addTab(unit, t("unitTabTitle"));

  auto* others = new QWidget(m_tabs);
  others->setObjectName("othersTab");
  auto* othersLayout = new QVBoxLayout(others);
  auto* notifyLabel = new QLabel(t("jobLogAcquisitionTitle"), others);
  notifyLabel->setObjectName("jobLogAcquisitionLabel");
  m_notify = new QCheckBox(t("jobLogAcquisitionButtonTitle"), others);
  m_notify->setObjectName("jobLogAcquisition");
  m_import = CMNamedButton(others, "importPreferences", t("importPreferencesButtonTitle"));
  m_export = CMNamedButton(others, "exportPreferences", t("exportPreferencesButtonTitle"));
  othersLayout->addWidget(notifyLabel);
  othersLayout->addWidget(m_notify);
  othersLayout->addWidget(m_import, 0, Qt::AlignLeft);
  othersLayout->addWidget(m_export, 0, Qt::AlignLeft);
  othersLayout->addStretch();
  m_tabs->addTab(others, t("othersTabTitle"));

  m_ok = CMNamedButton(this, "ok", t("okButtonTitle"));
  // CMNamedButton turns autoDefault off, so focus on another of these buttons does not take Return
  // away from OK.
  m_ok->setDefault(true);
  m_cancel = CMNamedButton(this, "cancel", t("cancelButtonTitle"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addLayout(buttons);

  // Menus write their position into the record; a refresh from the controller writes nothing.
  auto bind = [this](QComboBox* menu, auto set, auto after) {
    connect(menu, &QComboBox::currentIndexChanged, this, [this, set, after](int index) {
      // Skips the signals Show() causes and the -1 that a cleared or blank menu reports; without
      // this, a refresh would write half-filled menus into the record.
      if (m_showing || index < 0) return;
      set(index);
      // Runs after the write, so the controller works with the new position. Choosing the third
      // period calls setTabulationPeriodIndex(2) and then changeSpanButton().
      after();
    });
  };
  auto none = [] {};
  bind(m_shownPerPage, [&model](int i) { model.setShownPerPageCountIndex(i); }, none);
  bind(m_period, [&model](int i) { model.setTabulationPeriodIndex(i); }, [this] { m_controller->changeSpanButton(); });
  bind(m_start, [&model](int i) { model.setTabulationStartDateIndex(i); }, none);
  bind(m_dateFormat, [&model](int i) { model.setDateFormatIndex(i); }, none);
  bind(m_separator, [&model](int i) { model.setThousandsSeparatorIndex(i); }, none);
  bind(m_decimal, [&model](int i) { model.setDecimalSeparatorIndex(i); }, none);
  bind(m_lengthFormat, [&model](int i) { model.setLengthFormatIndex(i); },
       [this] { m_controller->changeLengthFormatButton(); });
  bind(m_width, [&model](int i) { model.setPaperWidthIndex(i); }, none);
  bind(m_height, [&model](int i) { model.setPaperHeighIndex(i); }, none);
  bind(m_area, [&model](int i) { model.setAreaDisplayFormatIndex(i); }, none);
  // Qt emits this on Return or when the field loses focus, not at every keystroke, so the record
  // can lag behind the text while the user types.
  connect(m_currency, &QLineEdit::editingFinished, this, [this] { EndEditing(); });
  connect(m_notify, &QCheckBox::toggled, this, [this, &model](bool on) {
    if (!m_showing) model.setJobLogAcquisitionStatus(on);
  });
  connect(m_categories, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    // Setting a check state in Show() also emits itemChanged; unguarded, each rebuild would report
    // its own check marks to the controller as user changes.
    if (m_showing) return;
    m_controller->changeCategoryStatus(m_categories->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
  });
  connect(m_categories, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Clearing the list in Show() makes the current item null. The guard keeps that from storing
    // -1 over the selection which Show() reads back a moment later. Outside a rebuild, no current
    // item does mean -1.
    if (!m_showing) m_controller->setSelectedCategory(item ? m_categories->indexOfTopLevelItem(item) : -1);
  });
  connect(m_up, &QPushButton::clicked, controller, &CMPreferencesWindowController::upOne);
  connect(m_down, &QPushButton::clicked, controller, &CMPreferencesWindowController::downOne);
  // The typed currency text reaches the record before each of these buttons acts.
  const std::pair<QPushButton*, void (CMPreferencesWindowController::*)()> afterEditing[] = {
      {m_import, &CMPreferencesWindowController::importPreferences},
      {m_export, &CMPreferencesWindowController::exportPreferences},
      {m_ok, &CMPreferencesWindowController::ok},
      {m_cancel, &CMPreferencesWindowController::cancel}};
  // Qt calls slots in the order they were connected, so EndEditing() must be connected first.
  // Swapped, an export or OK could run with the previous currency text.
  for (const auto& [button, action] : afterEditing) {
    connect(button, &QPushButton::clicked, this, &CMPreferencesWindow::EndEditing);
    connect(button, &QPushButton::clicked, controller, action);
  }
  connect(controller, &CMPreferencesWindowController::uiChanged, this, &CMPreferencesWindow::Show);
  connect(controller, &CMPreferencesWindowController::scrollToCategory, this, [this](int row) {
    // topLevelItem() gives null for a row outside the list, and the request is then ignored.
    if (QTreeWidgetItem* item = m_categories->topLevelItem(row)) m_categories->scrollToItem(item);
  });
  connect(controller, &CMPreferencesWindowController::closed, this, [this](int code) { done(code); });

  Show();
}

void CMPreferencesWindow::Show() {
  // The flag covers the whole rebuild and is cleared on the last line. An early return added in
  // between would leave it set, and from then on the guarded handlers would drop the user's
  // changes.
  m_showing = true;
  const CMPreferencesWindowModel& model = m_controller->windowModel();
  const CMConfig& config = model.config();
  Fill(m_shownPerPage, model.shownPerPageList(), config.shownPerPageCountIndex());
  Fill(m_period, model.spanList(), config.tabulationPeriodIndex());
  // The rows come from the controller, not from the model's fixed lists, and so do the paper
  // width, height and area rows below. Each list must be the one its stored position counts in.
  Fill(m_start, m_controller->startDateRows(), config.tabulationStartDateIndex());
  m_start->setEnabled(m_controller->tabulationStartDateStatus());
  Fill(m_dateFormat, model.dateFormatList(), config.dateFormatIndex());
  // A field with focus may hold text that is not yet in the record, so a refresh caused by another
  // control leaves it alone.
  if (!m_currency->hasFocus()) m_currency->setText(config.currencyUnitString());
  Fill(m_separator, model.separatorList(), config.thousandsSeparatorIndex());
  Fill(m_decimal, model.decimalSeparatorList(), config.decimalSeparatorIndex());
  Fill(m_lengthFormat, model.lengthFormatList(), config.lengthFormatIndex());
  Fill(m_width, m_controller->widthRows(), config.paperWidthIndex());
  Fill(m_height, m_controller->heightRows(), config.paperHeighIndex());
  Fill(m_area, m_controller->areaRows(), config.areaDisplayFormatIndex());
  // The three paper and area menus still show their stored positions when disabled; isIndividual()
  // decides only whether they can be changed.
  for (QComboBox* menu : {m_width, m_height, m_area}) menu->setEnabled(m_controller->isIndividual());
  m_notify->setChecked(config.jobLogAcquisitionStatus());
  // The items are made anew each time, so item pointers and the current item do not survive a
  // refresh; rows are identified by position alone.
  m_categories->clear();
  for (const CMCategorysData& column : m_controller->categories()) {
    auto* item = new QTreeWidgetItem(m_categories, {column.categoryDisplayName()});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, column.categoryStatus() ? Qt::Checked : Qt::Unchecked);
  }
  // A selected category of -1 finds no item, and the list then gets no current row from here.
  if (QTreeWidgetItem* item = m_categories->topLevelItem(m_controller->selectedCategory()))
    m_categories->setCurrentItem(item);
  // A width of zero or less means none is fixed, and the header keeps its present sizing.
  if (const double fixed = m_controller->fixedFirstColumnWidth(); fixed > 0) {
    QHeaderView* header = m_categories->header();
    // Wide enough for the column names and for its own title.
    const int width = std::max(static_cast<int>(fixed), header->sectionSizeHint(0));
    // Equal minimum and maximum pin the column. With a fixed width of 120.8 and a title needing
    // 95, both become 120; with a title needing 140, both become 140. Stretching is switched off
    // as well, because a stretched last section would follow the table's width instead.
    header->setMinimumSectionSize(width);
    header->setMaximumSectionSize(width);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, width);
  }
  m_showing = false;
}

// Writes the text whether or not it changed, so a second call after editingFinished only repeats
// the same value.
void CMPreferencesWindow::EndEditing() {
  m_controller->windowModel().setCurrencyUnitString(m_currency->text());
}

// Does not call done() itself: the controller's cancel() decides, and the window stays open until
// closed arrives. Esc reaches this slot without a button click, so the currency text is written
// here too.
void CMPreferencesWindow::reject() {
  EndEditing();
  m_controller->cancel();
}

void CMPreferencesWindow::closeEvent(QCloseEvent* event) {
  // A close the controller accepts ends through done(), which hides without a close event.
  event->ignore();
  EndEditing();
  m_controller->cancel();
}
