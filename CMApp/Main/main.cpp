// The application program. Until the main window joins, it starts the application, makes its
// shared pieces ready and ends at once with status 0.
#include <QApplication>

#include "CMValueTransformer.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("zarvet");
  CMRegisterValueTransformers();
  return 0;
}
