// A one-line text whose text sits in the middle of its height when verticallyCentered is on (the
// default), else at the top.
#pragma once

#include <QLabel>

class CMTextFieldCell : public QLabel {
  Q_OBJECT
 public:
  explicit CMTextFieldCell(QWidget* parent = nullptr);

  bool verticallyCentered() const { return m_verticallyCentered; }
  void setVerticallyCentered(bool on);

 private:
  bool m_verticallyCentered = true;
};
