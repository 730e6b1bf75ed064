// Weather and decor: snow, clouds, leaves and rain. Stand-ins until built.
#include "effects/effect_helpers.h"

void effect::snow_drop(int row) { run_effect_standin(row); }
void effect::cloud_bg(int row) { run_effect_standin(row); }
void effect::area00_leaf(int row) { run_effect_standin(row); }
void effect::rain(int row) { run_effect_standin(row); }
