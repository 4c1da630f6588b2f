// A push button tests find by its objectName; it never takes Return from another control.
#pragma once

#include <QPushButton>
#include <QString>

inline QPushButton* CMNamedButton(QWidget* parent, const char* name, const QString& title) {
  auto* button = new QPushButton(title, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}
