// The test build of the background task: the program's code with the stand-in workers, in the
// staged tree's paths (parser plug-in, settings).
#include "BntMain.h"
#include "MacUtility.h"

int main(int argc, char** argv) {
  SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt");
  return BntMain(argc, argv);
}
