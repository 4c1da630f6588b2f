// A push button of the printer windows: named for tests, never the default one by focus.
#pragma once

#include <QPushButton>

inline QPushButton* CMPrinterWindowButton(const QString& objectName, const QString& title, QWidget* parent) {
  auto* button = new QPushButton(title, parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}
