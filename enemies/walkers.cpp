// Walkers, hoppers and runners: the stage objects that move along the ground.
#include "enemies/stage_objects.h"

namespace stage_object {

void walker(int row) { (void)row; }
void hopper(int row) { (void)row; }
void leaper(int row) { (void)row; }
void slow_walker(int row) { (void)row; }
void runner(int row) { (void)row; }
void slammer(int row) { (void)row; }
void skeleton(int row) { (void)row; }
void fan_jumper(int row) { (void)row; }
void shooting_runner(int row) { (void)row; }
void heavy_hopper(int row) { (void)row; }
void small_hopper(int row) { (void)row; }
void run_leap(int row) { (void)row; }

}  // namespace stage_object
