// Holds a named lock for a while: lockholder <name> <hold ms>. Prints "locked" once it holds it.
#include <cstdio>
#include <cstdlib>

#include "CNamedLock.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  CNamedLock lock;
  int rc = lock.Lock(argv[1], 0);
  if (rc != 0) {
    std::printf("failed %d\n", rc);
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  Sleep(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  return 0;
}
