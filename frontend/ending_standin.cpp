// Stand-in for the ending (main mode 4) until it is built: a mode handler that draws nothing.
#include "frontend/frontend.h"

void run_ending_mode() {}
