// A first copy of the program for the single-copy tests: holds the copy lock, prints "ready",
// then prints "activate" for every later copy that hands over, until it is killed.
#include <QCoreApplication>

#include <cstdio>

#include "CMSingleInstance.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  CMSingleInstance single;
  if (!single.start()) return 3;
  QObject::connect(&single, &CMSingleInstance::activateRequested, [] {
    std::puts("activate");
    std::fflush(stdout);
  });
  std::puts("ready");
  std::fflush(stdout);
  return application.exec();
}
