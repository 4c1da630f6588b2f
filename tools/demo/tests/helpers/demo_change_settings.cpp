// Run from Contents/MacOS of the demo's tree with the demo's folders: changes its settings as a
// user would between two runs. Usage: demo_change_settings INK_PRICE ROWS_PER_PAGE
#include <cstdio>
#include <cstdlib>

#include "DemoSession.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INK_PRICE ROWS_PER_PAGE\n", argv[0]);
    return 2;
  }
  return demo::ChangeSettings(argv[1], std::atoi(argv[2]));
}
