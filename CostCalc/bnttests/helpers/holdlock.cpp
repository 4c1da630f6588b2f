// Holds the named lock of argument 1 until killed; prints "locked" once it holds it.
#include <unistd.h>

#include <cstdio>

#include "CNamedLock.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  CNamedLock lock;
  if (lock.Lock(argv[1], 0) != CNamedLock::kLocked) return 1;
  std::printf("locked\n");
  std::fflush(stdout);
  for (;;) pause();
}
