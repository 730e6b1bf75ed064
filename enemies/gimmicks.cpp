// Stage gimmicks and hazards: the stage's machinery rather than fighters.
#include "enemies/stage_objects.h"

namespace stage_object {

void falling_spinner(int row) { (void)row; }
void bobber(int row) { (void)row; }
void hidden_fountain(int row) { (void)row; }
void falling_piece(int row) { (void)row; }
void ceiling_dropper(int row) { (void)row; }
void falling_hazard(int row) { (void)row; }
void timed_hazard_a(int row) { (void)row; }
void timed_hazard_b(int row) { (void)row; }
void air_pad_up(int row) { (void)row; }
void air_pad_down(int row) { (void)row; }
void bouncer(int row) { (void)row; }
void lightning_hazard(int row) { (void)row; }
void emerger(int row) { (void)row; }
void lightning_switch(int row) { (void)row; }
void leaping_fire(int row) { (void)row; }

}  // namespace stage_object
