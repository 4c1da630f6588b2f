#include "CMTextFieldCell.h"

CMTextFieldCell::CMTextFieldCell(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);  // the whole height takes the background, not only the text's line
  setVerticallyCentered(true);
}

void CMTextFieldCell::setVerticallyCentered(bool on) {
  m_verticallyCentered = on;
  setAlignment((alignment() & Qt::AlignHorizontal_Mask) | (on ? Qt::AlignVCenter : Qt::AlignTop));
}
