/*
 * Puts the main window together from a menu table, two toolbars, the main view and a status bar.
 * The controller decides on heights, placement and which commands are enabled; the window applies
 * this when barsChanged or commandStatesChanged arrives and on resize. Menu actions are kept by
 * tag in one map, which the check-state functions and the edit commands use. Menus and bar heights
 * must be ready before the controller is told that the window has loaded.
 */
#include "CMAppMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "CMAppMainWindowController.h"
#include "CMAppMenus.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMNavigationToolBarView.h"
#include "CMStandardToolBarView.h"
#include "CMStatusBarView.h"
#include "CMTableView.h"
#include "CMToolbarButton.h"
#include "CMUserDefaults.h"

// Members are initialized in the order of their declaration, so m_content has to stay declared
// before the four views that take it as parent.
CMAppMainWindow::CMAppMainWindow(CMAppMainWindowController& controller, QWidget* parent)
    : QMainWindow(parent),
      m_controller(controller),
      m_content(new QWidget(this)),
      m_standardToolBar(new CMStandardToolBarView(controller, m_content)),
      m_navigationToolBar(new CMNavigationToolBarView(controller, m_content)),
      m_mainView(new CMMainView(controller.mainViewController(), m_content)),
      m_statusBar(new CMStatusBarView(controller.statusBarViewController(), m_content)) {
  setObjectName(QStringLiteral("CMAppMainWindow"));
  m_content->setObjectName(QStringLiteral("contentView"));
  setCentralWidget(m_content);
  resize(1000, 640);
  // Fills the tag map first, so that checkState and setCheckState find their actions when the
  // controller loads.
  BuildMenus();
  controller.setBarHeights(m_standardToolBar->sizeHint().height(), m_navigationToolBar->sizeHint().height(),
                           m_statusBar->sizeHint().height());
  connect(&controller, &CMAppMainWindowController::barsChanged, this, [this] { LayOut(); });
  connect(&controller, &CMAppMainWindowController::commandStatesChanged, this, [this] { FollowCommandStates(); });
  controller.windowDidLoad(this);
  PlaceFrame();
  setWindowTitle(controller.windowTitle());
  FollowCommandStates();
  m_mainView->printerListTableView()->setFocus();
}

void CMAppMainWindow::BuildMenus() {
  QMap<int, QMenu*> menus;
  for (const CMMenuItemSpec& item : CMAppMenuItems()) {
    const QString title = CMLocalizedString(item.titleKey);
    // An item is a menu if another item names it as parent: with an item whose menuTag is 3, the
    // item with tag 3 becomes a menu.
    const bool holdsItems = std::any_of(CMAppMenuItems().begin(), CMAppMenuItems().end(),
                                        [&](const CMMenuItemSpec& other) { return other.menuTag == item.tag; });
    QAction* action = nullptr;
    if (holdsItems) {
      // A menuTag of 0 means the menu bar. Otherwise the parent menu must already be in the map,
      // so a parent has to stand before its children in the table.
      QMenu* menu = item.menuTag == 0 ? menuBar()->addMenu(title) : menus.value(item.menuTag)->addMenu(title);
      menu->setObjectName(QStringLiteral("menu%1").arg(item.tag));
      connect(menu, &QMenu::hovered, this,
              [this](QAction* hovered) { m_controller.showDescriptionMenu(hovered->property("tag").toInt()); });
      connect(menu, &QMenu::aboutToHide, this, [this] { m_controller.clearStatusBarDescription(); });
      menus[item.tag] = menu;
      action = menu->menuAction();
    } else {
      action = menus.value(item.menuTag)->addAction(title);
      action->setCheckable(item.checkable);
      // An empty string means no shortcut. The pointer itself must not be null, since it is
      // dereferenced.
      if (*item.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
      const int tag = item.tag;
      connect(action, &QAction::triggered, this, [this, tag] { m_controller.performMenuCommand(tag); });
    }
    action->setObjectName(QStringLiteral("menuItem%1").arg(item.tag));
    action->setProperty("tag", item.tag);
    m_items[item.tag] = action;
  }
  // Cut, copy, paste and select all go to the focused control's slot of that name, if it has one.
  const struct {
    int tag;
    const char* slot;
  } edits[] = {{3001, "cut"}, {3002, "copy"}, {3003, "paste"}, {3004, "selectAll"}};
  for (const auto& edit : edits) {
    // Removes the connection made in the loop above; otherwise the command would also go to the
    // controller. The four tags must be in the menu table.
    m_items[edit.tag]->disconnect(this);
    const char* slot = edit.slot;
    connect(m_items[edit.tag], &QAction::triggered, this, [slot] {
      if (QWidget* focus = QApplication::focusWidget()) QMetaObject::invokeMethod(focus, slot);
    });
  }
}

void CMAppMainWindow::FollowCommandStates() {
  for (QAction* action : findChildren<QAction*>()) {
    const QVariant tag = action->property("tag");
    // Actions that open a menu are skipped, so a menu can be opened even when its commands are
    // disabled.
    if (tag.isValid() && !action->menu()) action->setEnabled(m_controller.isCommandEnabled(tag.toInt()));
  }
  for (CMToolbarButton* button : findChildren<CMToolbarButton*>())
    button->setEnabled(m_controller.isCommandEnabled(button->tag()));
}

bool CMAppMainWindow::checkState(int tag) const {
  const QAction* action = m_items.value(tag);
  // An unknown tag counts as unchecked.
  return action && action->isChecked();
}

void CMAppMainWindow::setCheckState(int tag, bool on) {
  // setChecked does not emit triggered, so restoring a check does not run the command.
  if (QAction* action = m_items.value(tag)) action->setChecked(on);
}

void CMAppMainWindow::PlaceFrame() {
  const QRectF saved = CMUserDefaults::sharedUserDefaults()->mainWindowFrame();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the rectangle is empty, and the controller chooses the placement from that.
  const QRect visible = screen ? screen->availableGeometry() : QRect();
  switch (CMAppMainWindowController::adjustWindowFrame(saved, visible)) {
    case CMFramePlacement::Center:
      // On a free area of 1920 by 1080 at 0,0 the center is 959,539, so a 1000 by 640 window moves
      // to 459,219.
      move(visible.center() - QPoint(width() / 2, height() / 2));
      break;
    case CMFramePlacement::Apply:
      setGeometry(saved.toRect());
      break;
    case CMFramePlacement::KeepDefault:
      break;
  }
}

void CMAppMainWindow::LayOut() {
  const CMMainWindowLayout layout = m_controller.layoutForContentHeight(m_content->height());
  const int width = m_content->width();
  // Bars span the full width, fractions are cut off, and a height of 0 hides the view.
  const auto place = [width](QWidget* view, double y, double height) {
    view->setGeometry(0, static_cast<int>(y), width, static_cast<int>(height));
    view->setVisible(height > 0);
  };
  place(m_standardToolBar, layout.standardY, layout.standardHeight);
  place(m_navigationToolBar, layout.navigationY, layout.navigationHeight);
  place(m_mainView, layout.mainY, layout.mainHeight);
  // A hidden status bar keeps its strip.
  m_statusBar->setGeometry(0, static_cast<int>(layout.statusY), width, static_cast<int>(layout.statusHeight));
  // Visibility follows the opacity, not the height as for the other bars.
  m_statusBar->setVisible(layout.statusOpacity > 0);
}

void CMAppMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Nothing here gives m_content a Qt layout, so the views have to be placed again at each resize.
  LayOut();
}

void CMAppMainWindow::closeEvent(QCloseEvent* event) {
  // geometry() leaves out the window frame, matching the setGeometry call in PlaceFrame, so the
  // saved rectangle restores to the same place.
  m_controller.windowWillClose(QRectF(geometry()));
  event->accept();
}
