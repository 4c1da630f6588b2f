// zarvetBnt: the per-user background task.
#include "BntMain.h"

int main(int argc, char** argv) { return BntMain(argc, argv); }
