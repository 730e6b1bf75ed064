// Game shell: entry and main loop, frame pacing, save files, input mapping.
#pragma once

#include "shell/draw_helpers.h"  // IWYU pragma: export
#include "shell/sound.h"         // IWYU pragma: export

#include <bit>
#include <cstddef>
#include <cstdint>

// ---- main loop ------------------------------------------------------------------------------------

extern int g_main_mode;  // 0 front end, 1 stage play, 2 results, 3 game over, 4 ending
extern int GameCount;
extern int g_key_hold[256];
extern int g_draw_offset_x;
extern int g_draw_offset_y;
extern int g_debug_text_x;
extern int g_debug_text_y;
extern int g_music_enabled;
extern int g_autosave;
extern int g_item_category_map[13];
extern float g_sin_table[256];
extern float g_cos_table[256];

// Pacer state. Times are kept in 64 bits so that long runs and clock jumps cannot overflow a wait.
extern int g_pace_index;
extern int64_t g_pace_block_start;
extern int64_t g_pace_last_time;

constexpr int kTrailColumns = 8192;
constexpr int kTrailLastSample = 7200;
extern int g_player_trail[4][kTrailColumns];
extern int g_trail_recording;

constexpr int kPlayTimeCap = 21599999;
constexpr int kSyegaCap = 99999;

int WinMain();
// Start-up up to and including the first PresentFrame; returns that PresentFrame's result
// (nonzero: the loop must not run).
int start_up_game();
// One pass of the main loop: Delete key, mode handler, caps, banners, sampling, mapping, pacing.
void run_main_loop_pass();
// One iteration of the loop around the pass: pump, clear, pass, present. False when the loop ends.
bool run_loop_frame();
void pace_frame();
// Fills g_sin_table and g_cos_table (256 angle units per turn), as start-up does.
void build_angle_tables();
void record_player_trail();

// ---- the data folder ------------------------------------------------------------------------------

constexpr char kArchiveExtension[] = "qvk";

// Called by WinMain before each loop iteration with the number of passes run so far; lets the
// headless runner script input and end the run. Null in the game.
extern void (*g_loop_frame_hook)(int passes_done);

// ---- save files ---------------------------------------------------------------------------------

static_assert(std::endian::native == std::endian::little, "save files are raw little-endian images");

struct SettingsBlock {
  int32_t action_buttons[8];
  int32_t reserved_8[8];
  int32_t assignment_type;
  int32_t variable_jump;
  int32_t camera_lead;
  int32_t camera_delay;
  int32_t music_level;
  int32_t se_level;
  int32_t unused_22;
  int32_t voice_level;
  int32_t action_voice_level;
  int32_t reserved_25[7];
};
static_assert(sizeof(SettingsBlock) == 128);

struct CommonData {
  int32_t Syega;                       // 0x000
  int32_t unlock_bought[19];           // 0x004
  int32_t reserved_050[45];            // 0x050
  int32_t stage_object_defeats[100];   // 0x104
  int32_t boss_defeats[28];            // 0x294
  int32_t best_clear_time_c0[3];       // 0x304, per difficulty; character c at 0x304 + 32 c
  int32_t clear_count_c0;              // 0x310
  int32_t total_play_time;             // 0x314
  int32_t total_treasure;              // 0x318
  int32_t guard_count;                 // 0x31c
  int32_t syega_earned;                // 0x320
  int32_t best_clear_time_c1[3];       // 0x324
  int32_t clear_count_c1;              // 0x330
  int32_t title_item4_seen;            // 0x334
  int32_t title_item5_seen;            // 0x338
  int32_t last_slot;                   // 0x33c
  int32_t reserved_340[11];            // 0x340
  int32_t window_size;                 // 0x36c
  int32_t language;                    // 0x370
  int32_t keyboard_only;               // 0x374
  int32_t window_x;                    // 0x378
  int32_t window_y;                    // 0x37c
  int32_t reserved_380[3];             // 0x380
  int32_t shop_help_seen;              // 0x38c
  int32_t reserved_390;                // 0x390
  int32_t trophy_help_seen;            // 0x394
  int32_t reserved_398[3];             // 0x398
  SettingsBlock default_settings;      // 0x3a4
};
static_assert(sizeof(CommonData) == 1060);
static_assert(offsetof(CommonData, stage_object_defeats) == 0x104);
static_assert(offsetof(CommonData, boss_defeats) == 0x294);
static_assert(offsetof(CommonData, total_play_time) == 0x314);
static_assert(offsetof(CommonData, best_clear_time_c1) == 0x324);
static_assert(offsetof(CommonData, last_slot) == 0x33c);
static_assert(offsetof(CommonData, window_size) == 0x36c);
static_assert(offsetof(CommonData, window_y) == 0x37c);
static_assert(offsetof(CommonData, shop_help_seen) == 0x38c);
static_assert(offsetof(CommonData, trophy_help_seen) == 0x394);
static_assert(offsetof(CommonData, default_settings) == 0x3a4);

constexpr int kSlotInts = 4128;
struct SaveSlot {
  int32_t treasure;             // 0
  int32_t play_time;            // 1
  int32_t hits_taken;           // 2
  int32_t deaths;               // 3
  int32_t power_ups_bought;     // 4
  int32_t guards;               // 5
  int32_t treasure_total;       // 6
  int32_t difficulty;           // 7
  int32_t in_use;               // 8
  int32_t high_power_ups;       // 9
  int32_t power_choice;         // 10
  int32_t character;            // 11
  int32_t power_up_mode;        // 12
  int32_t reserved_13[19];
  int32_t stage_cleared[8];     // 32
  int32_t reserved_40[120];
  int32_t upgrade_levels[10];   // 160
  int32_t reserved_170[118];
  int32_t pure_syega[13];       // 288
  int32_t reserved_301[115];
  int32_t best_stage_time[8];   // 416
  int32_t reserved_424[120];
  int32_t one_time_flags[132];  // 544
  int32_t start_options[32];    // 676
  int32_t reserved_708[92];
  SettingsBlock settings;       // 800
  int32_t reserved_832[3296];
};
static_assert(sizeof(SaveSlot) == 16512);
static_assert(offsetof(SaveSlot, character) == 0x2c);
static_assert(offsetof(SaveSlot, stage_cleared) == 0x080);
static_assert(offsetof(SaveSlot, upgrade_levels) == 0x280);
static_assert(offsetof(SaveSlot, pure_syega) == 0x480);
static_assert(offsetof(SaveSlot, best_stage_time) == 0x680);
static_assert(offsetof(SaveSlot, one_time_flags) == 0x880);
static_assert(offsetof(SaveSlot, start_options) == 0xa90);
static_assert(offsetof(SaveSlot, settings) == 0xc80);

constexpr int kSaveSlotRecords = 32;
constexpr int kSavedSlots = 16;
constexpr int kTrophyFlagCount = 64;

extern CommonData g_common_data;
extern SaveSlot g_save_slots[kSaveSlotRecords];
extern int g_trophy_flags[kTrophyFlagCount];
extern int g_current_save_slot;
extern int g_shop_prices[10][4];

extern const char* const kSlotSaveFailedMessage;
extern const char* const kCommonSaveFailedMessage;
extern const char* const kTrophySaveFailedMessage;

// Set for a replay (see shell/replay.h): the saves start fresh in memory, as on a first start, and no
// save file is read, made or written, nor SaveData itself, so the player's own saves stay as they were.
extern bool g_saves_left_alone;

void init_common_defaults();
void clear_save_slot(int slot);
void load_common_data();  // start-up read of CommonData.dat over the defaults
void load_save_slot(int slot);
void write_save_slot(int slot);
void write_common_data();
void load_trophies();
void write_trophies();
void save_all();
void init_shop_prices();
int count_progress_flags();
int get_upgrade_level(int item);  // 0..3 whatever the file holds
int get_slot_int(int n);

// Saved values used as indices or counts, checked where they are used: out of range gives a safe
// fallback, and the stored value is left as it is.
int checked_window_size();          // 0..4, else 0
int checked_language();             // 0..2, else 1
int checked_last_slot();            // 0..15, else 0
int checked_current_slot();         // g_current_save_slot 0..15, else 0
int checked_slot_difficulty();      // 0..2, else 0
int checked_slot_character();       // 0..1, else 0
int checked_action_button(int action);  // 4..9 or -1 (none), else the preset of assignment type 0
// Volume levels of the slot in play, 0..4, else the default 1. which: 0 music, 1 sound effects,
// 2 talk voices, 3 action voices.
int checked_volume_level(int which);

// ---- input mapping ------------------------------------------------------------------------------

enum ButtonIndex { kButtonUp = 0, kButtonDown = 1, kButtonLeft = 2, kButtonRight = 3, kButtonA = 4,
                   kButtonB = 5, kButtonY = 6, kButtonX = 7, kButtonL = 8, kButtonR = 9,
                   kButtonStart = 12 };

extern int g_key_state[256][2];
extern int g_pad_state[256][2];
extern int g_pad_id;
extern int g_buttons[32];
extern int g_button_locks[32];

void init_button_assignment();
void update_input();

// ---- trophies and their banner ----------------------------------------------------------------------


extern int g_trophy_requests[32];
extern int g_trophy_banner_active[32];
extern int g_trophy_banner_frame;
extern int g_trophy_banner_x;
extern int g_syega_popup_visible;
extern int g_syega_popup_frame;
extern int g_syega_counting;
void show_trophy_banner(int j);
void show_syega_counter();
void award_trophy(int i);
void check_all_trophies();
