// Stand-in for the sprite drawing helpers until they are built.
#include "shell/shell.h"

void init_basic_colors() {}
