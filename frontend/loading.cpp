// The loading scene.
#include "frontend/scenes.h"

void run_loading_scene() {}
