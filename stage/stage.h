// Stage play: the stage run and its areas, area entry, the stage frame and update with their
// watchers, drawing, menus, results and game over.
#pragma once

#include <vector>

// ---- the run and its areas ---------------------------------------------------------------------

extern int Area;       // 0-17: even stage parts (14 the final part, 16 the portal hall), odd rooms
extern int AreaCount;  // stage updates of play in the area; -1 right after an entry
extern int StartPoint; // checkpoint reached in the stage part: 0 start, 1, 2 (area 12 only)
extern int g_stage_substate;  // 0 play, 1 pause menu, 2 event, 3 ring item menu

// How the current area was reached: fresh (0), through an exit (1), the boss fight began (2).
extern int g_area_entry_kind;
extern int g_carried_life;
extern int g_carried_tres;
extern int g_carried_power_timer;
extern int g_tres_at_death;

extern int g_lives;
extern int g_stage_clock;
extern int g_intro_end_x;
extern int g_intro_passed;
extern int g_intro_passed_frames;
extern int g_hit_stop_counter;
extern int g_slow_motion_divisor;
extern int g_death_counter;
extern int g_goal_counter;
extern int g_player_drop_timer;
extern int g_damage_count;
extern int g_block_draw_start;
extern int g_switch_state;
extern int g_switch_timer;
extern int g_key_flag;
extern int g_flash_timer;
extern int g_banner_counter;

constexpr int kChests = 16;
extern int g_chest_positions[4];  // x, y of chest 0, then of chest 1; x <= 0: no chest
extern int g_chest_opened[kChests];
extern int g_chest_item_counter;  // frames of the item-get pause, 0 = none
extern int g_chest_item_index;    // Pure Syega number of the item taken last
extern int g_chest_banner_frame;  // the item banner's frame, 0 = none
extern int g_chest_banner_icon;

constexpr int kRematchBosses = 6;
extern int g_portal_flags[kRematchBosses];
extern int g_rematch_boss;

// Boss rooms.
extern int g_boss_row;  // -1: no boss
extern int g_boss_max_life;
extern int g_boss_phase;
extern int g_boss_phase_timer;
extern int g_final_second_fight;
extern int g_event_figure_row;
extern int g_talk_line;
extern int g_talk_last_line[2];

// Earlier clears' trails, indexed character * 8 + stage.
constexpr int kSavedTrails = 16;
extern int g_saved_trails[kSavedTrails][4][8192];

// Boss-room event phases.
enum BossPhase {
  kPhaseEntrance = 0,
  kPhaseConversation = 1,
  kPhaseFinalEvent = 2,
  kPhaseCutIn = 3,
  kPhaseIntroPose = 4,
  kPhaseGaugeFill = 5,
  kPhaseFight = 6,
};

// The line a boss room plays when a fight starts or starts again, by boss kind and character;
// line -1 where the game has none.
struct VoiceLine {
  int set;
  int line;
};
VoiceLine boss_fight_line(int boss_kind, int character);

// The boss row while it holds a live boss, else -1. Every read of a boss field goes through it.
int live_boss_row();
// The character and difficulty of the slot in play, held to 0..1 and 0..2.
int stage_character();
int stage_difficulty();

void reset_stage_run();
void enter_area();
// Fills the area tables of `area`: its built-in layout for a stage part or the portal hall, its
// CSV tables for a boss, rematch or final room (the placement table is then left as it was). The
// CSV readers name their files by `Area`, so a caller sets `Area` first, as every change of area
// does. Any other value fills nothing.
void fill_area_tables(int area);
// Starts a run in `area` for the slot in play in one go: what the stage preview prepares over its
// frames (run reset, area tables, talk table; a room is entered as if through its stage part's exit),
// then the preview's own start of play, start_stage_play, which sets main mode 1.
void start_stage_run(int area);

// ---- the camera ----------------------------------------------------------------------------------

extern float wx, wy, wyof;  // camera top-left and look offset (view top = wy + wyof)
extern int g_camera_min_x, g_camera_max_x;
extern int g_camera_top_limit, g_camera_bottom_limit;
void update_camera_zones();
// The limits the view's top edge keeps to with the player at x in a stage part, the portal hall or
// area 16 (the lesser first); {0, 0} for any other area.
struct CameraRows {
  int top, bottom;
};
CameraRows camera_rows(int area, int player_x);
// How far the view's left edge may travel in the same areas; {0, 0} for any other.
struct CameraColumns {
  int left, right;
};
CameraColumns camera_columns(int area);

// ---- upgrade rows and the power meter ----------------------------------------------------------

struct UpgradeRow {
  int max_level;
  int level;  // -1: the weapon row not in use
  int cost;   // above 1000: out of reach
};
constexpr int kUpgradeRows = 8;  // rows 0-6 used
extern UpgradeRow g_upgrade_rows[kUpgradeRows];
extern int g_power_meter_row;
extern int g_tres_cap;
void set_upgrade_costs();
void reset_upgrade_levels();
void recompute_upgrade_max();
void update_power_meter();

// ---- ring items and HUD values the player writes ----------------------------------------------

extern int g_ring_cursor;
extern int g_ring_icons[7];  // sprite frame of each ring-menu position; [0] the weapon
extern int g_ring_icon_slide;
extern int g_ring_icon_timer;
extern int g_ring_loss_flash;

// ---- the stage frame and update ----------------------------------------------------------------

void run_stage_mode();
void update_stage();
void spawn_stage_objects();
void update_death_and_respawn();
void update_goal_sequence();
void update_boss_phases();

// ---- results and game over ---------------------------------------------------------------------

void run_results_mode();
void run_game_over_mode();
// The results screen's own state: set up (1) or idle (0), its frame, the trail kept on it.
extern int g_results_started;
extern int g_results_frame;
extern int g_results_trail_kept;
// The game-over screen's own state: its frame, set up (1) or not, the menu cursor 0-2.
extern int g_game_over_frame;
extern int g_game_over_started;
extern int g_game_over_cursor;

// ---- treasure chests and ambient effects -------------------------------------------------------

void update_treasure_chests();
void update_power_hint_banner();
void spawn_background_clouds();
void spawn_footstep_effects();
void spawn_snow();

// ---- drawing -----------------------------------------------------------------------------------

void draw_stage();
void draw_block_layer(int layer);
void draw_block_position(int row, float vx, float vy);
void draw_block_highlight(int row);
void draw_final_area_extras();
void draw_area10_overlay();
void draw_hud_and_debug();
void draw_boss_cut_in();
void draw_talk_window();
void draw_offscreen_markers();

// ---- in-stage menus and the conversation -------------------------------------------------------

extern int g_pause_page;  // the pause menu's page; 0 the main page, 6 the manual
extern int g_pause_cursor;  // the page's cursor; on the manual page, the picture shown
// Rebuilds g_ring_icons from the weapon row, the character and the stages cleared.
void set_ring_icons();
void update_pause_menu();
void draw_pause_menu();
void update_item_ring_menu();
void draw_item_ring_menu();
void update_stage_talk();
void spawn_final_talk_effects();

// A picture of the decoration sheet the stage drawing lays over every block of `kind` in areas
// first_area..last_area: at the block's point moved down by dy, or at the block frame's drawn corner.
struct BlockDecorationRule {
  int first_area, last_area, kind, frame, dy;
  bool at_drawn_corner;
};
// Every such rule, for tools that must know where the decorations fall.
std::vector<BlockDecorationRule> block_decoration_rules();

// The block layers: both are drawn before the objects; a block of `kind` in `area` goes to the one
// drawn first, behind all the other blocks, once a pass reaches it.
bool block_drawn_behind(int area, int kind);

// A piece of scenery the stage drawing lays over the objects: a block decoration, a blinking piece
// of the final stages, a gate. Nothing stands on one and the player walks through it, so the tools
// that paint the free set must not make one look like ground.
struct FrontPiece {
  int sheet, frame;
};
// Every such piece, from the tables the stage drawing itself draws them by.
std::vector<FrontPiece> front_pieces();

