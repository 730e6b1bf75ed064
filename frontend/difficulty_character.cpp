// Difficulty and character select.
#include "frontend/scenes.h"

void run_difficulty_select() {}
void run_character_select() {}
