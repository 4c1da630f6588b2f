// The navigation toolbar: the first, previous, next and last page buttons and the page text.
#pragma once

#include <QWidget>

class CMAppMainWindowController;
class QLabel;
class QToolButton;

class CMNavigationToolBarView : public QWidget {
  Q_OBJECT
 public:
  explicit CMNavigationToolBarView(CMAppMainWindowController& controller, QWidget* parent = nullptr);

 private:
  void Refresh();
  CMAppMainWindowController& m_controller;
  QLabel* m_title;
  QLabel* m_pages;
  QToolButton *m_first, *m_previous, *m_next, *m_last;
};
