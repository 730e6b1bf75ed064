// The game-over screen and its continue (main mode 3). Stand-in until built: does nothing.
#include "stage/stage.h"

void run_game_over_mode() {}
