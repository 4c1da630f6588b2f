// zarvetAgent: the login-item agent that keeps the background job-log acquisition going.
#include "CMAgentApp.h"

int main(int argc, char** argv) { return CMAgentMain(argc, argv); }
