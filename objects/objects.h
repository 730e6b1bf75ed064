// Game objects and the player: the object table, its per-frame update, the camera, block
// collision, geometry and aiming, drawing with the animation step, and the player's rules.
#pragma once

#include <cstdint>

// One row of the object table. The field named `char` elsewhere is `kind` here (a C++ keyword).
struct GameObject {
  int draw_layer;
  float left, top, right, bottom;
  float cx, cy;
  int type;  // class, and the sprite sheet it is drawn from
  int kind;  // `char`: kind within the class
  int muteki;
  int img;  // -1: the behaviour has not set itself up yet
  int fram;
  int facing;  // 1 right, 0 left
  int act;
  int afra;
  int visibility;
  int parent;
  int tres;
  int mtyp;
  int mty2;
  float angl;
  float ext;
  float xmov, ymov;
  int life;  // row in use while above 0, free at exactly 0
  int time;
  float gravity;
  int block_mode;
  int contact;
  int hittable;
  int jump;
  float conveyor_push;
  int on_ice;
  int ice_count;
  int placement_row;
  int frozen;
  int32_t reserved[19];  // the row is 55 four-byte fields wide
};
static_assert(sizeof(GameObject) == 55 * 4);

constexpr int kObjectRows = 256;

// Object classes (`type`).
constexpr int kPlayerClass = 20;
constexpr int kStageObjectClass = 22;  // a stage object's behaviour sets its real class on its first frame
constexpr int kBossClass = 24;
constexpr int kEffectClass = 36;
constexpr int kEffectClassAtSpawn = 27;  // accepted when spawning and stored as 36
constexpr int kParticleClass = 28;       // the same
constexpr int kNoPlacement = -1;  // placement_row of an object not spawned from the placement table

extern GameObject g_objects[kObjectRows];
extern int ObjectMax;

// ---- object table ------------------------------------------------------------------------------
void spawn_object(int start_row, int type, int mtyp, float x, float y, int kind, int mty2, int parent);
// The same, giving back the row taken.
int spawn_object_row(int start_row, int type, int mtyp, float x, float y, int kind, int mty2,
                     int parent);
void clear_object(int row);
// The life a newly spawned player starts with.
int player_start_life();
void clear_all_objects();
void count_live_objects();
// True when `row` names a placement-table row in use.
bool placement_row_valid(int row);
bool object_row_valid(int row);
// Effect kinds drawn from the second effect sheet and spawned from row 20.
bool is_low_row_effect(int kind, int mtyp);

// ---- update and motion -------------------------------------------------------------------------
void update_objects();
void move_objects();
void move_object(int row);

// ---- camera ------------------------------------------------------------------------------------
extern float g_prev_wx;
extern float g_prev_wy;
extern int g_follow_delay_counter;
extern int g_follow_last_facing;
void scroll_view(float dx, float dy);
void follow_player_horizontally();
void run_player_camera_steps();

// ---- block collision ---------------------------------------------------------------------------
extern int g_block_coll_scan_start;
extern float g_zero_speed;
void collide_object_with_blocks(int row);
void collide_point_with_blocks(float px, float py, float& sx, float& sy, int row);
int check_object_touches_block(int row);
int land_object_on_block(int row);
// Bracket the motion pass, during which the collision table stays where it is.
void begin_block_motion_pass();
void end_block_motion_pass();

// ---- geometry, aiming and group operations -----------------------------------------------------
extern int g_nearest_enemy_slot;
int wrap_angle(int angle);  // any int into 0..255
void set_object_width(int source, int width, int target);
void set_object_height(int source, int height, int target);
int check_objects_overlap(int a, int b);
int find_overlapping_effect(int row, int kind);
float get_facing_sign(int row);
void face_player(int row);
// Moves the row's box and centre by (dx, dy), speeds untouched.
void shift_object(int row, float dx, float dy);
void scale_object_velocity(int row, float factor);
void set_velocity_from_angle(int angle, float speed, int row);
float get_angle_between_objects(int a, int b);
void aim_at_player(int row, float speed, int turn);
void aim_at_object(int row, int target, float speed);
void find_nearest_target();
void remove_objects_of_kind(int type, int kind);
void set_objects_frozen(int value);

// ---- drawing and animation step ----------------------------------------------------------------
void draw_objects_in_layer(int layer);
void draw_object(float x, float y, int sheet, int frame, int row);
// The variant an object of `sheet` is drawn with (after no sheet substitution).
int object_sprite_variant(int sheet, int row);

// ---- player actions ----------------------------------------------------------------------------
// The player's `act`. Character 0 never enters kActDash and the acts after it.
enum PlayerAction {
  kActStand = 0,
  kActRun = 1,
  kActRise = 2,
  kActFall = 3,
  kActHurt = 4,
  kActAttackRising = 5,
  kActAttackFalling = 6,
  kActAttackStanding = 7,
  kActAttackRunning = 8,
  kActLongIdle = 9,
  kActIntroPose = 10,
  kActDash = 11,
  kActAttackDashing = 12,
  kActCharged = 13,
  kActChargeRelease = 14,
};
void update_player_action();
void set_player_action(int act);
void set_character0_animation(int act);
void set_character1_animation(int act);

// ---- player control ----------------------------------------------------------------------------
extern float g_base_run_speed;
extern float g_run_speed_step;
extern float g_jump_speed;
extern int g_left_tap_timer;
extern int g_right_tap_timer;
extern int g_down_tap_timer;
extern int g_backstep_cooldown;
extern int g_backstep_active;
extern int g_dash_active;
extern int g_air_stock;
extern int g_look_hold_timer;
void control_player();
void update_look_offset();

// ---- contacts, guard and damage ----------------------------------------------------------------
void update_player_contacts(int damage);

// ---- attacks against objects -------------------------------------------------------------------
int get_player_attack_power(int level);
void resolve_player_attack(int attack_row);

// ---- power-up purchase -------------------------------------------------------------------------
int check_auto_power_up();
void run_power_up_purchase();

// ---- attacks, ring items and charge ------------------------------------------------------------
extern int g_ring_item;
extern int g_ring2_skill_state;
extern int g_ring5_skill_state;
extern int g_attack_count;
extern int g_attack_cooldown;
extern int g_charge_counter;
extern int g_power_timer;
void run_player_attack();
void run_player_charge();
void run_ring_item_change();

// ---- player helpers shared by the player files -------------------------------------------------
int player_character();     // the slot's character as stored (0, 1; other values kept)
int player_difficulty();    // 0..2, a stored value out of range reads as 0
int slot_start_option(int entry);  // start_options entry 0..31 of the slot in play
int shop_level(int item);   // upgrade-shop level clamped to 0..3, for counts of spawned objects
int weapon_row_in_use();    // 2 when upgrade row 2 is in use, else 3
