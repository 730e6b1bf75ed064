// New game or continue, and the data select.
#include "frontend/scenes.h"

void run_new_or_continue() {}
void run_data_select() {}
