// Stand-in for the player's object row (row 0 of the object table) until the table is built: the
// fields the trail recorder samples.
#include "shell/shell.h"

PlayerRowStandin g_player_row_standin;
