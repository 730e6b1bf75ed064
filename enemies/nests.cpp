// Nests and launchers, and the children they release.
#include "enemies/stage_objects.h"

namespace stage_object {

void leaper_nest(int row) { (void)row; }
void shooting_leaper_nest(int row) { (void)row; }
void child_leaper(int row) { (void)row; }
void launcher(int row) { (void)row; }
void launched_child(int row) { (void)row; }

}  // namespace stage_object
