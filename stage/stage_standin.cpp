// Stand-in for the stage Parts not built yet: the results and game-over screens, the stage
// drawing, treasure chests, ambient effects and the in-stage menus. Each does the least the stage
// update relies on.
#include "objects/objects.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/area_tables.h"
#include "stage/stage.h"

void run_results_mode() {}
void run_game_over_mode() {}

// Stand-in: the blocks near the view, then the objects (whose animation steps while they are drawn).
void draw_stage() {
  const int variant = Area / 2 - Area / 16;
  for (int i = g_block_draw_start; i >= 0 && i < g_block_position_count && i < kBlockPositionRows; ++i) {
    const BlockPosition& b = g_block_positions[i];
    if (b.x > wx + 464) break;
    if (b.hidden == -1) continue;
    const SpriteFrame& f = get_sprite_frame(g_language, variant, 2, b.kind);
    draw_sprite(2, variant, b.kind, static_cast<int>(b.x - wx) + f.offset_x, static_cast<int>(b.y - wy - wyof) + f.offset_y, 0, 0);
  }
  draw_objects_in_layer(0);
}

void update_power_hint_banner() {}
void spawn_background_clouds() {}
void spawn_footstep_effects() {}
void spawn_snow() {}
void update_pause_menu() {}
// Stand-in: a press of A, or B, ends the conversation at once.
void update_stage_talk() {
  if (g_boss_phase != kPhaseConversation) return;
  if (g_buttons[kButtonA] != 1 && g_buttons[kButtonB] % 3 != 1) return;
  play_character_voice(-1, -1, -1.0f);
  g_talk_line = 0;
  g_boss_phase_timer = 0;
  g_boss_phase = g_final_second_fight > 0 ? kPhaseFinalEvent : kPhaseCutIn;
}
void update_item_ring_menu() {}
