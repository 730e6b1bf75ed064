// The stage select, its preview and the start of play.
#include "frontend/scenes.h"

void run_stage_select() {}
