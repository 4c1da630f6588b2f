/*
 * Assembles the unit-cost dialog around its controller and connects the two. The constructor gives
 * the controller its model and callbacks, loads it, and then builds three tab views whose edits
 * and buttons call the matching tab controllers. Sheets are opened by callbacks that the
 * controllers invoke, and each sheet's result is handed back when it finishes. Closing runs in one
 * direction: OK, Cancel, Esc and the close box ask the controller, and its windowClosed signal
 * ends the dialog.
 */
#include "CMUnitCostSettingWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "CMProgressWindow.h"
#include "CMUnitCostSettingMediaAddWindow.h"
#include "CMUnitCostSettingMediaAddWindowController.h"
#include "CMProgressWindowController.h"
#include "CMUnitCostSettingAddUpDelegate.h"
#include "CMUnitCostSettingCopyWindow.h"
#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindowController.h"

CMUnitCostSettingWindow::CMUnitCostSettingWindow(IUnitCostFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                                 const IConfig& config, const QVariantList& printers,
                                                 QWidget* parent)
    : QDialog(parent),
      m_controller(std::make_unique<CMUnitCostSettingWindowController>(facade, alerts, files, config)),
      m_tabs(new QTabWidget(this)) {
  setObjectName("CMUnitCostSettingWindow");
  setModal(true);
  CMUnitCostSettingWindowController& c = *m_controller;
  // The model and the callbacks are in place before windowDidLoad, and the title, captions and tab
  // labels are read after it.
  c.setModel(std::make_unique<CMUnitCostSettingWindowModel>(facade, config, printers));
  // Installed before the tab views exist, which is one reason why endEditing skips null entries.
  c.setEndEditing([this] { endEditing(); });
  c.setProgressShower([this](CMProgressWindowController& progress) {
    // The window lives as long as the session: it closes when the session ends.
    auto* window = new CMProgressWindow(&progress, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Covers a session that ends while its window is still open. If the window goes first, the
    // connection disappears with it.
    connect(&progress, &QObject::destroyed, window, &QObject::deleteLater);
  });
  c.windowDidLoad();
  setWindowTitle(c.title());

  auto* layout = new QVBoxLayout(this);
  auto* description = new QLabel(c.model().description(), this);
  description->setObjectName("descriptionLabel");
  layout->addWidget(description);
  m_tabs->setObjectName("unitCostTabView");
  layout->addWidget(m_tabs);

  CMUnitCostSettingInkViewController& ink = c.inkViewController();
  // The position in m_views is also the tab number: 0 ink, 1 media, 2 other. It has to match the
  // numbers that tabController and selectedTab use.
  m_views[0] = new CMUnitCostSettingTabView(
      "CMUnitCostSettingInkView", ink,
      [&ink](int row, int column, const QString& text) { ink.textShouldEndEditing(row, column, text); });
  // The open cell editor is closed first, so that a price still being typed is handed over before
  // it is applied to the other inks.
  m_applyAll = m_views[0]->addButton("applyAllInkButton", ink.model().applyAllInkButtonTitle(), [this, &ink] {
    m_views[0]->endEditing();
    ink.applyAllInk();
  });
  // The signal reports only later changes, so the starting state is read once by hand.
  m_applyAll->setEnabled(ink.canApplyAll());
  connect(&ink, &CMUnitCostSettingInkViewController::canApplyAllChanged, m_applyAll, &QWidget::setEnabled);

  CMUnitCostSettingMediaViewController& media = c.mediaViewController();
  m_views[1] = new CMUnitCostSettingTabView(
      "CMUnitCostSettingMediaView", media,
      [&media](int row, int column, const QString& text) { media.textShouldEndEditing(row, column, text); });
  // The sheet's controller belongs to the media tab, and it is that controller which ends the
  // dialog by calling its closer. finished is therefore emitted while the controller's own code is
  // still running. Calling sheetDidEnd directly would drop the controller in the middle of that
  // call, so the queued call waits for the event loop.
  media.setSheetOpener([this, &media](CMUnitCostSettingMediaAddWindowController& sheet) {
    auto* window = new CMUnitCostSettingMediaAddWindow(sheet, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The tab drops the sheet's controller at the end: after the dialog is done with it.
    connect(window, &QDialog::finished, &media,
            [&media](int code) { QMetaObject::invokeMethod(&media, [&media, code] { media.sheetDidEnd(code); },
                                                           Qt::QueuedConnection); });
    window->open();
  });
  // Here and in the other add, edit and remove buttons, pending cell text is handed over before
  // the command, so the command works on what the user sees.
  m_views[1]->addButton("addButton", media.model().addButtonTitle(), [this, &media] {
    endEditing();
    media.addUnitCost();
  });
  m_views[1]->addButton("editButton", media.model().editButtonTitle(), [this, &media] {
    endEditing();
    media.editUnitCost();
  });
  m_views[1]->addButton("removeButton", media.model().removeButtonTitle(), [this, &media] {
    endEditing();
    media.deleteUnitCost();
  });

  CMUnitCostSettingOtherViewController& other = c.otherViewController();
  m_views[2] = new CMUnitCostSettingTabView(
      "CMUnitCostSettingOtherView", other,
      [&other](int row, int column, const QString& text) { other.textShouldEndEditing(row, column, text); });
  // The add-up column offers two fixed titles instead of free text, so it gets its own delegate,
  // and its choice goes to changeAddUp as a title rather than through textShouldEndEditing.
  m_views[2]->tableView()->setItemDelegateForColumn(
      2, new CMUnitCostSettingAddUpDelegate({other.model().recordTypeYesTitle(), other.model().recordTypeNoTitle()},
                                            [&other](int row, const QString& title) { other.changeAddUp(row, title); },
                                            m_views[2]->tableView()));
  m_views[2]->addButton("addButton", other.model().addButtonTitle(), [this, &other] {
    endEditing();
    other.addUnitCost();
  });
  m_views[2]->addButton("editButton", other.model().editButtonTitle(), [this, &other] {
    endEditing();
    other.editUnitCost();
  });
  m_views[2]->addButton("removeButton", other.model().removeButtonTitle(), [this, &other] {
    endEditing();
    other.deleteUnitCost();
  });
  // The mode is kept and returned with the result, so the tab can tell which kind of edit has
  // ended. The sheet owns the controller that holds the edited row, so the row is passed on before
  // the sheet is released. deleteLater is used because the sheet is still emitting finished at
  // that point.
  other.setSheetOpener([this, &facade, &alerts, &config, &other](const CMUnitCostSettingOtherModel& row, int mode) {
    auto* sheet = new CMUnitCostSettingOtherAddWindow(facade, alerts, config, row, mode, this);
    connect(sheet, &QDialog::finished, this, [sheet, &other, mode](int code) {
      other.sheetDidEnd(code, sheet->controller().model().otherModel(), mode);
      sheet->deleteLater();
    });
    sheet->open();
  });
  // The copy sheet receives a callback that commits this window's model, so it can have the
  // pending edits stored without knowing the window.
  c.setCopySheetOpener([this, &facade, &alerts, &c](bool isChange) {
    auto* sheet = new CMUnitCostSettingCopyWindow(facade, alerts, [&c] { c.model().commit(); }, isChange, this);
    connect(sheet, &QDialog::finished, this, [sheet, &c](int code) {
      c.copySheetDidEnd(code);
      sheet->deleteLater();
    });
    sheet->open();
  });

  // Tabs are added and the start tab is chosen before currentChanged is connected. Adding the
  // first tab already makes it current, and that would otherwise reach the controller as a user's
  // choice.
  for (int tab = 0; tab < 3; ++tab) m_tabs->addTab(m_views[tab], c.tabController(tab).tabViewItemLabel());
  m_tabs->setCurrentIndex(c.selectedTab());
  connect(&c, &CMUnitCostSettingWindowController::selectedTabChanged, m_tabs, &QTabWidget::setCurrentIndex);
  // The two connections form a loop: a change made by the controller moves the tab widget, which
  // reports it here. The comparison stops that echo when the controller already has the tab
  // selected.
  connect(m_tabs, &QTabWidget::currentChanged, &c, [&c](int tab) {
    if (tab != c.selectedTab()) c.selectTab(tab);
  });

  auto* buttons = new QHBoxLayout;
  QPushButton* printerInfo = Button("printerInfoButton", c.model().printerInfoButtonTitle());
  // The command buttons below only forward the click. Ending a cell edit is not done here; the
  // controller was given a callback for it above.
  connect(printerInfo, &QPushButton::clicked, &c, [&c] { c.printerInfo(); });
  buttons->addWidget(printerInfo);
  QPushButton* import = Button("importButton", c.model().importButtonTitle());
  connect(import, &QPushButton::clicked, &c, [&c] { c.importUnitCost(); });
  buttons->addWidget(import);
  m_export = Button("exportButton", c.model().exportButtonTitle());
  m_export->setEnabled(c.isEnableExport());
  connect(m_export, &QPushButton::clicked, &c, [&c] { c.exportUnitCost(); });
  buttons->addWidget(m_export);
  QPushButton* copy = Button("unitCostCopyButton", c.model().unitCostCopyButtonTitle());
  connect(copy, &QPushButton::clicked, &c, [&c] { c.copyUnitCost(); });
  buttons->addWidget(copy);
  buttons->addStretch();
  QPushButton* cancel = Button("cancelButton", c.model().cancelButtonTitle());
  // Goes to the controller and not to QDialog::reject, so the controller decides whether the
  // window may close.
  connect(cancel, &QPushButton::clicked, &c, [&c] { c.cancel(); });
  buttons->addWidget(cancel);
  QPushButton* ok = Button("okButton", c.model().okButtonTitle());
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, &c, [&c] { c.ok(); });
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  // Nothing else here calls done(), so the dialog's result is the code that the controller sends.
  connect(&c, &CMUnitCostSettingWindowController::windowClosed, this, [this](int code) { done(code); });
}

// Defined here because the header only declares the controller class, and unique_ptr needs the
// complete type to delete it.
CMUnitCostSettingWindow::~CMUnitCostSettingWindow() = default;

// Gives null for a number outside 0 to 2, so callers must check the result when the number is not
// known to be valid.
CMUnitCostSettingTabView* CMUnitCostSettingWindow::tabViewAt(int tab) const {
  return tab >= 0 && tab < 3 ? m_views[tab] : nullptr;
}

// Turns auto-default off so that a focused command button does not take Enter from OK, which is
// made the default separately. The caller places the button in a layout.
QPushButton* CMUnitCostSettingWindow::Button(const QString& objectName, const QString& title) {
  auto* button = new QPushButton(title, this);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

// Goes through all tabs, not just the visible one. Entries are null until the constructor has
// built the views, and the controller already holds a callback to this method by then.
void CMUnitCostSettingWindow::endEditing() {
  for (CMUnitCostSettingTabView* view : m_views)
    if (view) view->endEditing();
}

// Esc arrives here. The base method is not called, so the dialog stays open unless the controller
// answers with windowClosed.
void CMUnitCostSettingWindow::reject() { m_controller->closeBox(); }

// The event is ignored before the controller is asked, so a refusal simply leaves the window open.
// Once the controller reports itself closed, the event takes QDialog's normal course.
void CMUnitCostSettingWindow::closeEvent(QCloseEvent* event) {
  // Closing goes through the controller, whose windowClosed ends the dialog.
  if (!m_controller->isClosed()) {
    event->ignore();
    m_controller->closeBox();
    return;
  }
  QDialog::closeEvent(event);
}
