/*
 * Wraps text and sets height-for-width, so layouts ask for the height that fits the width.
 */
#include "CMTextField.h"

#include <QSizePolicy>

CMTextField::CMTextField(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}
