// The application's table: rows of one fixed height, no sorting of its own, Ctrl+C asks for a
// copy, and Return or Enter posts the job-cost enter notification (the main window opens the job
// properties on it). A right click shows the contextual menu when one is set and enabled.
#pragma once

#include <QTableView>

#include "CMAppMainWindowController.h"

class QMenu;

class CMTableView : public QTableView {
  Q_OBJECT
 public:
  static constexpr const char* kEnterNotification = kJobCostTableViewDidEnterNotification;

  explicit CMTableView(QWidget* parent = nullptr);

  void setContextualMenu(QMenu* menu) { m_contextualMenu = menu; }
  QMenu* contextualMenu() const { return m_contextualMenu; }
  void setEnableContextualMenu(bool on) { m_enableContextualMenu = on; }
  bool enableContextualMenu() const { return m_enableContextualMenu; }

 public slots:
  // The Edit menu's copy: asks the window for a copy of the selection.
  void copy() { emit copyRequested(); }

 signals:
  void copyRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* m_contextualMenu = nullptr;
  bool m_enableContextualMenu = true;
};
