// zarvetDetch: fetches one printer's new job-log records into the job-log database.
#include "DetchMain.h"

int main(int argc, char** argv) { return mainInternal(argc, argv); }
