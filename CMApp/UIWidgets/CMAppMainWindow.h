// The main window: the standard toolbar, the navigation toolbar, the main view and the status bar
// laid out by CMAppMainWindowController, and the menu bar of its menu table.
#pragma once

#include <QMainWindow>
#include <QMap>

#include "IMenuChecks.h"

class CMAppMainWindowController;
class CMMainView;
class CMNavigationToolBarView;
class CMStandardToolBarView;
class CMStatusBarView;
class QAction;

class CMAppMainWindow : public QMainWindow, private IMenuChecks {
  Q_OBJECT
 public:
  explicit CMAppMainWindow(CMAppMainWindowController& controller, QWidget* parent = nullptr);

  CMMainView* mainView() const { return m_mainView; }
  CMStandardToolBarView* standardToolBarView() const { return m_standardToolBar; }
  CMNavigationToolBarView* navigationToolBarView() const { return m_navigationToolBar; }
  CMStatusBarView* statusBarView() const { return m_statusBar; }
  // The menu item of a tag; null for none.
  QAction* menuItem(int tag) const { return m_items.value(tag); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool checkState(int tag) const override;
  void setCheckState(int tag, bool on) override;
  void BuildMenus();
  // Every menu item, context-menu item and toolbar button with a tag follows whether its command
  // can act now.
  void FollowCommandStates();
  void PlaceFrame();
  void LayOut();

  CMAppMainWindowController& m_controller;
  QWidget* m_content;
  CMStandardToolBarView* m_standardToolBar;
  CMNavigationToolBarView* m_navigationToolBar;
  CMMainView* m_mainView;
  CMStatusBarView* m_statusBar;
  QMap<int, QAction*> m_items;
};
