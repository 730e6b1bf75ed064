// The game-over screen (main mode 3): the picture uncovered from the left, then a menu to continue
// the stage part where the run failed, go to the stage select or to the title. Every choice saves.
#include <algorithm>

#include "frontend/frontend.h"
#include "layouts/layouts.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"
#include "stage/stage.h"

int g_game_over_frame;
int g_game_over_started;
int g_game_over_cursor;

namespace {

constexpr int kGameOverMusic = 19;
constexpr int kFrontEndMusic = 2;
constexpr int kStageIntroMusic[2] = {3, 17};  // by character
constexpr int kSoundCursor = 3;
constexpr int kSoundAccept = 2;

constexpr int kGameOverSheet = 15;
constexpr int kUiSheet = 27;
constexpr int kMenuCursorFrame = 83;
constexpr int kTextSheet = 40;
constexpr int kMenuTextVariant = 4;

constexpr int kRevealFrames = 100;
constexpr int kMenuFrom = 180;

constexpr int kFinalStagePart = 14;
constexpr int kFinalTalkTable = 7;
constexpr int kSecondCharacterTalkTables = 10;

enum MenuItem { kContinue = 0, kStageSelect = 1, kTitle = 2 };
constexpr int kMenuStrips[3] = {11, 3, 5};

// The picture's top-left, in screen pixels.
constexpr int kPictureX = 279;
constexpr int kPictureY = 192;

void clip_to_play_field() {
  SetClipRect(g_draw_offset_x * 3, g_draw_offset_y * 3, g_draw_offset_x * 3 + 1200, g_draw_offset_y * 3 + 720);
}

// The reveal uncovers the picture over its own size; the frame record (which holds the size the
// loader gave the frame) is left alone.
void draw_game_over_picture(int t) {
  int language = g_language;
  const int handle = resolve_sprite_handle(g_language, 0, kGameOverSheet, 0, &language);
  if (handle <= 0) return;
  int w = 0;
  int h = 0;
  GetGraphSize(handle, &w, &h);
  clip_to_play_field();
  if (t < kRevealFrames) {
    const float u = static_cast<float>(t) * 0.01f;
    const int shown = static_cast<int>(u * static_cast<float>(w));
    DrawImageRectStretched(kPictureX, kPictureY, kPictureX + shown, kPictureY + h, 0, 0, shown, h, handle, 1);
  } else {
    DrawImageStretched(kPictureX, kPictureY, kPictureX + w, kPictureY + h, handle, 1);
  }
  ResetClipRect();
}

void draw_menu() {
  draw_window_frame(2, 40, 120, 360, 200, 0);
  draw_sprite(kUiSheet, 0, kMenuCursorFrame, 50, 130 + 22 * g_game_over_cursor, 0, 0);
  for (int i = 0; i < 3; ++i) draw_sprite(kTextSheet, kMenuTextVariant, kMenuStrips[i], 80, 130 + 22 * i, 0, 0);
}

// The talk table the stage preview loads for the stage part: a conversation of the final room's
// second fight may still be loaded.
void load_stage_talk_table() {
  const int table = std::min(Area / 2, kFinalTalkTable);
  LoadTalkTextCSV(table + (stage_character() == 1 ? kSecondCharacterTalkTables : 0));
}

void continue_run() {
  reset_stage_run();
  if (Area % 2 != 0) Area -= 1;
  if (Area >= kFinalStagePart) Area = kFinalStagePart;
  if (Area == kFinalStagePart) {
    stop_all_music();
  } else {
    play_music(kStageIntroMusic[stage_character()], 0);
  }
  fill_stage_layout(Area / 2);
  load_stage_talk_table();
  enter_area();
  play_sound_effect(kSoundAccept, -1.0f);
  g_main_mode = 1;
}

void go_to_stage_select() {
  play_sound_effect(kSoundAccept, -1.0f);
  g_main_mode = 0;
  play_music(kFrontEndMusic, 0);
  g_front_end_scene = kSceneStageSelect;
}

void go_to_title() {
  play_sound_effect(kSoundAccept, -1.0f);
  g_menu_cursor = 0;
  g_front_end_scene = kSceneTitle;
  g_main_mode = 0;
}

// Moves the cursor and takes a choice on A; true when a choice was taken.
bool answer_menu() {
  if (g_buttons[kButtonUp] == 1 && g_game_over_cursor > 0) {
    play_sound_effect(kSoundCursor, -1.0f);
    g_game_over_cursor -= 1;
  }
  if (g_buttons[kButtonDown] == 1 && g_game_over_cursor < 2) {
    play_sound_effect(kSoundCursor, -1.0f);
    g_game_over_cursor += 1;
  }
  if (g_buttons[kButtonA] != 1) return false;
  g_banner_counter = 0;
  switch (g_game_over_cursor) {
    case kContinue: continue_run(); break;
    case kStageSelect: go_to_stage_select(); break;
    default: go_to_title(); break;
  }
  g_game_over_frame = 0;
  g_game_over_started = 0;
  if (g_autosave == 1) save_all();
  return true;
}

}  // namespace

void run_game_over_mode() {
  const int t = g_game_over_frame;
  if (g_game_over_started == 0) {
    g_game_over_started = 1;
    clear_all_objects();
    stop_all_music();
    play_music(kGameOverMusic, 0);
  }
  draw_game_over_picture(t);
  bool chosen = false;
  if (t >= kMenuFrom) {
    draw_menu();
    chosen = answer_menu();
  }
  g_game_over_frame += 1;
  if (chosen) g_game_over_cursor = 0;
}
