// Shooters and throwers: stage objects that attack on a fixed timeline.
#include "enemies/stage_objects.h"

namespace stage_object {

void turret(int row) { (void)row; }
void spear_thrower(int row) { (void)row; }
void book_thrower(int row) { (void)row; }
void snowball_thrower(int row) { (void)row; }
void fire_breather(int row) { (void)row; }
void ice_sitter(int row) { (void)row; }
void ice_dropper(int row) { (void)row; }
void boomerang_thrower(int row) { (void)row; }
void triple_spear_thrower(int row) { (void)row; }
void straight_spear_thrower(int row) { (void)row; }
void bursting_sitter(int row) { (void)row; }
void crab(int row) { (void)row; }
void monkey(int row) { (void)row; }
void bone_thrower(int row) { (void)row; }

}  // namespace stage_object
