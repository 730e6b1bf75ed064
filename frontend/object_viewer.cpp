// The object viewer.
#include "frontend/scenes.h"

void run_object_viewer() {}
