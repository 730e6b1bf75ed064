// Ambient effects and the power hint banner. Stand-in until built: does nothing.
#include "stage/stage.h"

void update_power_hint_banner() {}
void spawn_background_clouds() {}
void spawn_footstep_effects() {}
void spawn_snow() {}
