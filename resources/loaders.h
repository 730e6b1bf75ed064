// Loaders of pictures, music and CSV tables, run by the loading scene and by area changes.
#pragma once

// Every loader formats the path it loads here.
extern char g_path_buffer[256];

// ---- pictures ------------------------------------------------------------------------------------

// The loaders the loading scene runs on frame `frame` of its own count (30-42 and 90; other frames do
// nothing). g_language is set for each per-language call and reset to 0 once a group is done.
void run_loading_schedule(int frame);


void load_sprite_sheets();
void load_text_strips(int n);
void load_scene_images();
void load_stage_decide_images();
void load_colour_cells();
void load_talk_portraits();
void load_front_end_pictures();
void load_picture(int sheet, int group, int index);
void load_stage_portraits();
// Sound effects and action voices, each up to its first missing file.
void load_sound_effects();
void load_action_voices();

// ---- music --------------------------------------------------------------------------------------

void load_music();

// ---- CSV tables ---------------------------------------------------------------------------------

struct TalkPage {
  int page_kind;  // -1 in the row after the last page
  int end_line;   // running total of the second column up to this row
};
constexpr int kTalkPageRows = 32;
extern TalkPage g_talk_pages[kTalkPageRows];

struct ShapeSize {
  int w;
  int h;
};
constexpr int kBlockShapeCount = 11;
extern const ShapeSize block_shape_sizes[kBlockShapeCount];

void LoadBlockPosition();
void LoadCollision();
void LoadTalkTextCSV(int n);
