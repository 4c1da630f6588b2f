// A wrapping label that grows with its text: its height follows the text at the width it is
// given.
#pragma once

#include <QLabel>

class CMTextField : public QLabel {
  Q_OBJECT
 public:
  explicit CMTextField(QWidget* parent = nullptr);
};
