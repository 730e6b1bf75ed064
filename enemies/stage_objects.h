// What the stage-object behaviours share: the kinds by family, the first-frame set-up, the
// effective difficulty and its periods, and how a behaviour spawns shots and children.
#pragma once

#include "objects/objects.h"

constexpr int kStageObjectKinds = 55;

struct StageObjectKind {
  const char* name;
  void (*behaviour)(int row);
};

// One record per kind 0..54, in kind order.
extern const StageObjectKind kStageObjectKindTable[kStageObjectKinds];

// The behaviours, one per kind, by family. Each sets itself up when img is -1 and then runs its
// every-frame rules in the same call.
namespace stage_object {
// walkers, hoppers and runners
void walker(int row);              // 0
void hopper(int row);              // 1
void leaper(int row);              // 4
void slow_walker(int row);         // 5
void runner(int row);              // 17
void slammer(int row);             // 20
void skeleton(int row);            // 33
void fan_jumper(int row);          // 37
void shooting_runner(int row);     // 38
void heavy_hopper(int row);        // 43
void small_hopper(int row);        // 44
// flyers and hovering casters
void wave_flyer(int row);          // 3
void wind_blower(int row);         // 14
void hovering_archer(int row);     // 24
void hovering_shooter(int row);    // 30
void diving_flyer(int row);        // 34
void screw_shooter(int row);       // 39
void bird(int row);                // 40
void hovering_caster(int row);     // 45
void dormant_flyer(int row);       // 46
void diagonal_flyer(int row);      // 48
// shooters and throwers
void turret(int row);              // 6
void spear_thrower(int row);       // 7
void book_thrower(int row);        // 9
void snowball_thrower(int row);    // 11
void fire_breather(int row);       // 12
void ice_sitter(int row);          // 13
void ice_dropper(int row);         // 15
void boomerang_thrower(int row);   // 23
void triple_spear_thrower(int row);    // 25
void straight_spear_thrower(int row);  // 29
void bursting_sitter(int row);     // 31
void crab(int row);                // 47
void monkey(int row);              // 52
void bone_thrower(int row);        // 53
// nests, launchers and their children
void leaper_nest(int row);         // 26
void shooting_leaper_nest(int row);  // 35
void child_leaper(int row);        // 36
void launcher(int row);            // 41
void launched_child(int row);      // 42
// gimmicks and hazards
void falling_spinner(int row);     // 2
void bobber(int row);              // 8
void hidden_fountain(int row);     // 10
void falling_piece(int row);       // 16
void ceiling_dropper(int row);     // 18
void falling_hazard(int row);      // 19
void timed_hazard_a(int row);      // 21
void timed_hazard_b(int row);      // 22
void air_pad_up(int row);          // 27
void air_pad_down(int row);        // 28
void bouncer(int row);             // 32
void lightning_hazard(int row);    // 49
void emerger(int row);             // 50
void lightning_switch(int row);    // 51
void leaping_fire(int row);        // 54

// The leap of kind 4, which the nest child kind 36 shares: rise, fall, land, leap again.
void run_leap(int row);
}  // namespace stage_object

// What a kind writes on its first frame. The defaults are a fresh spawn's values, so a kind that
// leaves a field blank keeps what the spawn gave it.
struct StageObjectSetUp {
  int type;  // 21, 22 or 23: the sheet it draws from
  int img;
  int width, height;  // box around the centre
  int life = 1;
  int tres = 1;
  int contact = 0;
  int hittable = 0;
  float gravity = 0.0f;
  int block_mode = 0;
  int jump = 0;
};

// On the row's first call (img -1): moves the centre by (dx, dy), then writes the set-up with the
// box around the new centre and fram 0. Returns whether it ran.
bool set_up_stage_object(int row, const StageObjectSetUp& s, float dx = 0.0f, float dy = 0.0f);

// The difficulty 0..2 the behaviours scale with (the boss book reads 1).
int effective_difficulty();
// A difficulty-scaled period: base − step·d.
int difficulty_period(int base, int step);

// An effect kind spawned by the stage object on `row`: searched from its own row unless a start
// row is given. Returns the effect's row (a spawn never fails; row 255 is recycled).
int spawn_stage_shot(int row, int kind, float x, float y, int mtyp = 0, int parent = 0, int mty2 = 0,
                     int start_row = -1);
// A child stage object (class 22 or 23, tied to no placement row), searched from `start_row`.
int spawn_stage_child(int start_row, int type, int kind, float x, float y, int mtyp, int parent = 0);

// sin and cos of an angle in 256ths of a turn, any int wrapped into 0..255.
float sin256(int angle);
float cos256(int angle);

// Starts the animation at `img`.
inline void show(GameObject& o, int img) {
  o.img = img;
  o.fram = 0;
}

// The facing as a sign: +1 right, −1 left.
inline float sgn(const GameObject& o) { return o.facing != 0 ? 1.0f : -1.0f; }
inline GameObject& player_object() { return g_objects[0]; }
