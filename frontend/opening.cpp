// The opening.
#include "frontend/scenes.h"

void run_opening() {}
