// A toolbar button that shows its command's hint in the status bar while the pointer is over it.
#pragma once

#include <QToolButton>

class CMAppMainWindowController;

class CMToolbarButton : public QToolButton {
  Q_OBJECT
 public:
  CMToolbarButton(int tag, CMAppMainWindowController& controller, QWidget* parent = nullptr);
  int tag() const { return m_tag; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int m_tag;
  CMAppMainWindowController& m_controller;
};
