// Stand-in for the sprite drawing helpers until they are built.
#include "shell/draw_helpers.h"

void init_basic_colors() {}
