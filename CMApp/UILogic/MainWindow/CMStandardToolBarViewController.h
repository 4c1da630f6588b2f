// The standard toolbar's state: whether it is shown. Its buttons call the main window's commands.
#pragma once

#include <QObject>

class CMStandardToolBarViewController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool visible() const { return m_visible; }
  void setVisible(bool on) {
    m_visible = on;
    emit changed();
  }

 signals:
  void changed();

 private:
  bool m_visible = false;
};
