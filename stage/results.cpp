// The stage-clear results screen (main mode 2). Stand-in until built: does nothing.
#include "stage/stage.h"

void run_results_mode() {}
