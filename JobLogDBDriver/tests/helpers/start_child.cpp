// Loads the driver plug-in argv[1] and opens the database in argv[2]; the exit code tells what
// StartJobLogDB answered: 0 opened, 1 in use (5100), 2 lock time-out (5101), 3 anything else.
#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc != 3) return 4;
  HMODULE plugin = LoadLibrary(argv[1]);
  if (!plugin) return 4;
  auto start = reinterpret_cast<int (*)(const char*, unsigned long long)>(GetProcAddress(plugin, "StartJobLogDB"));
  auto end = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "EndJobLogDB"));
  if (!start || !end) return 4;
  const int result = start(argv[2], 0);
  end();
  FreeLibrary(plugin);
  switch (result) {
    case 0: return 0;
    case 5100: return 1;
    case 5101: return 2;
    default: return 3;
  }
}
