// The standard toolbar: printer management, unit costs, cost tabulation, refresh, help and the
// job-cost export, each a CMToolbarButton with its menu tag.
#pragma once

#include <QWidget>

class CMAppMainWindowController;

class CMStandardToolBarView : public QWidget {
  Q_OBJECT
 public:
  explicit CMStandardToolBarView(CMAppMainWindowController& controller, QWidget* parent = nullptr);
};
