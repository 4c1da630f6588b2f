/*
 * Builds a tabbed dialog for importing, exporting and deleting job logs, with one Execute button
 * for all tabs. The controller holds the state: edits are written to it at once, and its changed
 * signal makes Show() copy that state back into the widgets. Since the two directions could
 * trigger each other, Show() blocks signals where it sets popups and dates, and the path fields
 * report only what the user types. Dates go back through TakeDates(), and each way of closing ends
 * in reject().
 */
#include "CMJobLogManagementWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CMJobLogManagementWindowController.h"

namespace {

// Makes a wrapping label that can be found by its object name; the parent owns it.
QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

QDateEdit* DateEdit(const char* name, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  edit->setCalendarPopup(true);
  return edit;
}

}  // namespace

CMJobLogManagementWindow::CMJobLogManagementWindow(CMJobLogManagementWindowController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
  setObjectName(QStringLiteral("CMJobLogManagementWindow"));
  // The titles and the starting state used below are read after this call.
  controller->windowDidLoad();
  setWindowTitle(controller->windowTitle);
  auto* layout = new QVBoxLayout(this);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("tabView"));
  layout->addWidget(m_tabs);

  auto* importTab = new QWidget(m_tabs);
  importTab->setObjectName(QStringLiteral("importTab"));
  auto* importLayout = new QVBoxLayout(importTab);
  importLayout->addWidget(Label(controller->importDescription, "importDescription", importTab));
  auto* importRow = new QHBoxLayout;
  importRow->addWidget(Label(controller->importFileTitle, "importFileTitle", importTab));
  m_importPath = new QLineEdit(importTab);
  m_importPath->setObjectName(QStringLiteral("importFilePath"));
  importRow->addWidget(m_importPath, 1);
  auto* importBrowse = new QPushButton(controller->importBrowseButtonTitle, importTab);
  importBrowse->setObjectName(QStringLiteral("importBrowseButton"));
  importRow->addWidget(importBrowse);
  importLayout->addLayout(importRow);
  importLayout->addStretch(1);
  // Tabs are numbered in the order they are added, and setSelectedTabIndex receives that number.
  // Moving an addTab call changes what the controller takes as selected.
  m_tabs->addTab(importTab, controller->importTabLabel);

  auto* exportTab = new QWidget(m_tabs);
  exportTab->setObjectName(QStringLiteral("exportTab"));
  auto* exportLayout = new QVBoxLayout(exportTab);
  exportLayout->addWidget(Label(controller->exportDescription, "exportDescription", exportTab));
  auto* exportForm = new QFormLayout;
  auto* exportRow = new QHBoxLayout;
  m_exportPath = new QLineEdit(exportTab);
  m_exportPath->setObjectName(QStringLiteral("exportFilePath"));
  exportRow->addWidget(m_exportPath, 1);
  auto* exportBrowse = new QPushButton(controller->exportBrowseButtonTitle, exportTab);
  exportBrowse->setObjectName(QStringLiteral("exportBrowseButton"));
  exportRow->addWidget(exportBrowse);
  exportForm->addRow(Label(controller->exportFileTitle, "exportFileTitle", exportTab), exportRow);
  m_exportPopup = new QComboBox(exportTab);
  m_exportPopup->setObjectName(QStringLiteral("exportPopupButton"));
  exportForm->addRow(Label(controller->exportTargetPrinterTitle, "exportTargetPrinterTitle", exportTab), m_exportPopup);
  auto* exportDates = new QHBoxLayout;
  m_exportStart = DateEdit("exportStartDate", exportTab);
  m_exportEnd = DateEdit("exportEndDate", exportTab);
  exportDates->addWidget(m_exportStart);
  exportDates->addWidget(Label(controller->exportPeriodSeparatorTitle, "exportPeriodSeparatorTitle", exportTab));
  exportDates->addWidget(m_exportEnd);
  exportForm->addRow(Label(controller->exportTargetPeriodTitle, "exportTargetPeriodTitle", exportTab), exportDates);
  exportLayout->addLayout(exportForm);
  exportLayout->addStretch(1);
  m_tabs->addTab(exportTab, controller->exportTabLabel);

  auto* deleteTab = new QWidget(m_tabs);
  deleteTab->setObjectName(QStringLiteral("deleteTab"));
  auto* deleteLayout = new QVBoxLayout(deleteTab);
  deleteLayout->addWidget(Label(controller->deleteDescription, "deleteDescription", deleteTab));
  auto* deleteForm = new QFormLayout;
  m_deletePopup = new QComboBox(deleteTab);
  m_deletePopup->setObjectName(QStringLiteral("deletePopupButton"));
  deleteForm->addRow(Label(controller->deleteTargetPrinterTitle, "deleteTargetPrinterTitle", deleteTab), m_deletePopup);
  auto* deleteDates = new QHBoxLayout;
  m_deleteStart = DateEdit("deleteStartDate", deleteTab);
  m_deleteEnd = DateEdit("deleteEndDate", deleteTab);
  deleteDates->addWidget(m_deleteStart);
  deleteDates->addWidget(Label(controller->deletePeriodSeparatorTitle, "deletePeriodSeparatorTitle", deleteTab));
  deleteDates->addWidget(m_deleteEnd);
  deleteForm->addRow(Label(controller->deleteTargetPeriodTitle, "deleteTargetPeriodTitle", deleteTab), deleteDates);
  deleteLayout->addLayout(deleteForm);
  deleteLayout->addStretch(1);
  m_tabs->addTab(deleteTab, controller->deleteTabLabel);

  auto* fourthTab = new QWidget(m_tabs);
  fourthTab->setObjectName(QStringLiteral("fourthTab"));
  // Takes index 3, after import, export and delete at 0 to 2.
  m_tabs->addTab(fourthTab, QString());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_execute = new QPushButton(controller->executeButtonTitle, this);
  m_execute->setObjectName(QStringLiteral("executeButton"));
  buttons->addWidget(m_execute);
  auto* close = new QPushButton(controller->closeButtonTitle, this);
  close->setObjectName(QStringLiteral("closeButton"));
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // One handler serves all four date fields, as TakeDates() reads them all anyway.
  for (QDateEdit* edit : {m_exportStart, m_exportEnd, m_deleteStart, m_deleteEnd})
    connect(edit, &QDateEdit::dateChanged, this, [this] { TakeDates(); });
  // Fills the widgets from the controller before the remaining connections exist, so that the
  // first values are not reported back as edits.
  Show();
  m_tabs->setCurrentIndex(CMJobLogManagementWindowController::kImportTab);

  connect(m_tabs, &QTabWidget::currentChanged, controller, &CMJobLogManagementWindowController::setSelectedTabIndex);
  // textEdited, unlike textChanged, stays silent on setText, so Show() can fill the path fields
  // without calling the setters again.
  connect(m_importPath, &QLineEdit::textEdited, controller, &CMJobLogManagementWindowController::setImportFilePath);
  connect(m_exportPath, &QLineEdit::textEdited, controller, &CMJobLogManagementWindowController::setExportFilePath);
  // Keeps the controller's index in step with the popup; Show() relies on this when it leaves an
  // unchanged list alone.
  connect(m_exportPopup, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller->exportPopupIndex = i; });
  connect(m_deletePopup, &QComboBox::currentIndexChanged, this, [this](int i) { m_controller->deletePopupIndex = i; });
  connect(importBrowse, &QPushButton::clicked, controller, &CMJobLogManagementWindowController::browseImportFile);
  connect(exportBrowse, &QPushButton::clicked, controller, &CMJobLogManagementWindowController::browseExportFile);
  connect(m_execute, &QPushButton::clicked, controller, &CMJobLogManagementWindowController::executeSelectTab);
  connect(close, &QPushButton::clicked, this, &CMJobLogManagementWindow::reject);
  // Any change refreshes all the widgets, so Show() has to be cheap to repeat and must not disturb
  // what the user is doing.
  connect(controller, &CMJobLogManagementWindowController::changed, this, [this] { Show(); });
}

void CMJobLogManagementWindow::Show() {
  const QSignalBlocker blockTabs(m_tabs);
  m_execute->setEnabled(m_controller->isEnableExecuteButton);
  // setText moves the cursor to the end. Without the comparison, a refresh while the user types in
  // the middle of a path would make the cursor jump.
  if (m_importPath->text() != m_controller->importFilePath()) m_importPath->setText(m_controller->importFilePath());
  if (m_exportPath->text() != m_controller->exportFilePath()) m_exportPath->setText(m_controller->exportFilePath());
  // Rebuilds a popup only when its items differ from the wanted list; otherwise the current choice
  // stays as it is.
  auto fill = [](QComboBox* popup, const QStringList& items, int selected) {
    QStringList shown;
    for (int i = 0; i < popup->count(); ++i) shown << popup->itemText(i);
    if (shown == items) return;
    // clear() and addItems() change the current index, and without the block those passing values
    // would be written into the controller.
    const QSignalBlocker block(popup);
    popup->clear();
    popup->addItems(items);
    // Keeps the index inside a list that got shorter: 4 with three items becomes 2. An empty list
    // gives -1, which means no selection.
    popup->setCurrentIndex(std::min(selected, static_cast<int>(items.size()) - 1));
  };
  fill(m_exportPopup, m_controller->exportTargetPrinterList, m_controller->exportPopupIndex);
  fill(m_deletePopup, m_controller->deleteTargetPrinterList, m_controller->deletePopupIndex);
  // The signals were blocked during the fill, so the index really shown is written back here. For
  // an empty popup, -1 is stored as 0; the index alone therefore does not prove that an item
  // exists.
  m_controller->exportPopupIndex = std::max(0, m_exportPopup->currentIndex());
  m_controller->deletePopupIndex = std::max(0, m_deletePopup->currentIndex());
  // An invalid value means there is no date to choose: the field is disabled and keeps the day it
  // showed. The block keeps setDate from calling TakeDates() halfway through, when the later
  // fields still show old days that would overwrite the controller's new ones.
  auto date = [](QDateEdit* edit, const QDateTime& value) {
    const QSignalBlocker block(edit);
    edit->setEnabled(value.isValid());
    if (value.isValid()) edit->setDate(value.date());
  };
  date(m_exportStart, m_controller->exportStartDate);
  date(m_exportEnd, m_controller->exportEndDate);
  date(m_deleteStart, m_controller->deleteStartDate);
  date(m_deleteEnd, m_controller->deleteEndDate);
}

// A picked day holds its local midnight, as the defaults do.
void CMJobLogManagementWindow::TakeDates() {
  // An invalid value stays invalid, so the placeholder day in a disabled field never becomes a
  // real date. A valid one is replaced by the day shown at 00:00, and any time of day it had is
  // dropped.
  auto take = [](QDateEdit* edit, QDateTime& value) {
    if (value.isValid()) value = QDateTime(edit->date(), QTime(0, 0), Qt::LocalTime);
  };
  take(m_exportStart, m_controller->exportStartDate);
  take(m_exportEnd, m_controller->exportEndDate);
  take(m_deleteStart, m_controller->deleteStartDate);
  take(m_deleteEnd, m_controller->deleteEndDate);
}

// Close, Esc and the close box all arrive here; the controller is told first and supplies the code
// for finished().
void CMJobLogManagementWindow::reject() { done(m_controller->windowWillClose()); }
