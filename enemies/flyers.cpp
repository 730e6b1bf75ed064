// Flyers and hovering casters: stage objects that fly or hover without gravity.
#include "enemies/stage_objects.h"

namespace stage_object {

void wave_flyer(int row) { (void)row; }
void wind_blower(int row) { (void)row; }
void hovering_archer(int row) { (void)row; }
void hovering_shooter(int row) { (void)row; }
void diving_flyer(int row) { (void)row; }
void screw_shooter(int row) { (void)row; }
void bird(int row) { (void)row; }
void hovering_caster(int row) { (void)row; }
void dormant_flyer(int row) { (void)row; }
void diagonal_flyer(int row) { (void)row; }

}  // namespace stage_object
