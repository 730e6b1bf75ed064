// The stage select (scene 22): the map of a save slot between stages, its preview of the chosen
// stage and the start of play.
#pragma once

constexpr int kStageListMax = 8;

extern int g_stage_list[kStageListMax];  // stage number of each map position, left to right
extern int g_stage_list_count;           // positions in use: 6, 7 or 8
extern int g_stage_preview_state;        // 0 the map, 1 building, 2 showing, 3 starting
extern int g_saved_stage_cursor;         // the map position kept while scene 23 or 24 is open
extern int g_map_ticker_frame;

extern int g_preview_frame;
extern int g_start_fade;
extern int g_preview_boss_frame;
extern int g_preview_boss_sheet;
extern int g_preview_boss_dy;

// Rebuilds the map's positions from the stages cleared in the slot in play.
void build_stage_list();

// Preview of stage s (0-8): the run is reset for its area and the preview begins.
void begin_stage_preview(int stage);
// The preview's step for this frame and its layers over the map.
void step_stage_preview();
void draw_stage_preview();

// The start of play once the area tables, the run and the talk table are ready for `Area`: enters
// the area, starts its music, clears the preview and sets main mode 1.
void start_stage_play();
