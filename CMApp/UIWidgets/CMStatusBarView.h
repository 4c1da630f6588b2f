// The status bar: the hint, the selected and total jobs, the latest update's time and the error
// mark.
#pragma once

#include <QWidget>

class CMStatusBarViewController;
class QLabel;

class CMStatusBarView : public QWidget {
  Q_OBJECT
 public:
  explicit CMStatusBarView(CMStatusBarViewController& controller, QWidget* parent = nullptr);

 private:
  void Refresh();
  CMStatusBarViewController& m_controller;
  QLabel *m_featureDescription, *m_selectedJobs, *m_latestUpdateTime, *m_error;
};
