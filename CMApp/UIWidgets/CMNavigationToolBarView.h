// The navigation toolbar: the first, previous, next and last page buttons and the page text.
#pragma once

#include <QWidget>

class CMAppMainWindowController;
class QLabel;

class CMNavigationToolBarView : public QWidget {
  Q_OBJECT
 public:
  explicit CMNavigationToolBarView(CMAppMainWindowController& controller, QWidget* parent = nullptr);

 private:
  void Refresh();
  CMAppMainWindowController& m_controller;
  QLabel* m_title;
  QLabel* m_pages;
};
