// The conversation that opens a boss room: A steps to the next line with its voice, holding B
// skips ahead silently, and the end of the talk table hands over to the cut-in (or, in the
// second final fight, to the final event). In the final room two lines move the event figures.
#include "objects/objects.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

constexpr int kSecondFigureEffect = 127;
constexpr int kCutInMusic = 20;

// Lines at or beyond the first end marker end the conversation, so a table whose marker is missing
// (or lies beyond its rows) cannot be read past its end.
bool is_end(int line) {
  int pages = 0;
  while (pages < kTalkPageRows && g_talk_pages[pages].page_kind != -1) ++pages;
  return line < 0 || line >= pages;
}

// The voice set of the conversation's lines; -1 when no boss stands to speak.
int voice_set() {
  if (Area == 17 && stage_character() == 1) return g_final_second_fight > 0 ? 8 : 7;
  if (g_final_second_fight > 0) return 8;
  const int boss = live_boss_row();
  return boss >= 0 ? g_objects[boss].kind : -1;
}

int first_live_effect(int kind) {
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i)
    if (g_objects[i].life > 0 && g_objects[i].type == kEffectClass && g_objects[i].kind == kind) return i;
  return -1;
}

// Moves one line on; true when that was the end of the conversation.
bool advance() {
  g_talk_line += 1;
  g_boss_phase_timer = 0;
  play_sound_effect(7, -1.0f);
  spawn_final_talk_effects();
  if (!is_end(g_talk_line)) return false;
  g_talk_line = 0;
  if (g_final_second_fight > 0) {
    g_boss_phase = kPhaseFinalEvent;
  } else {
    g_boss_phase = kPhaseCutIn;
    play_music(kCutInMusic, 0);
  }
  return true;
}

void stop_voice() { play_character_voice(-1, -1, -1.0f); }

}  // namespace

void update_stage_talk() {
  if (g_boss_phase != kPhaseConversation) return;
  if (g_buttons[kButtonA] == 1) {
    if (advance()) {
      stop_voice();
    } else if (const int set = voice_set(); set >= 0) {
      play_character_voice(set, g_talk_line, -1.0f);
    }
    return;
  }
  if (g_buttons[kButtonB] % 3 == 1) {
    stop_voice();
    advance();
  }
}

void spawn_final_talk_effects() {
  if (Area != 17) return;
  if (g_talk_line == 7) {
    const int figure = first_live_effect(kEventFigureEffect);
    if (figure < 0) return;
    const float x = g_objects[figure].cx;
    const float y = g_objects[figure].cy;
    if (x > wx + 200) spawn_object(30, kEffectClass, 1, x - 64, y, kSecondFigureEffect, 0, 0);
    else spawn_object(30, kEffectClass, 0, x + 64, y, kSecondFigureEffect, 0, 0);
    play_sound_effect(19, -1.0f);
  } else if (g_talk_line == 11) {
    const int row = first_live_effect(kSecondFigureEffect);
    if (row < 0) return;
    GameObject& f = g_objects[row];
    f.mty2 = 1;
    f.xmov = f.facing == 0 ? 12.0f : -12.0f;
    f.ymov = -4.0f;
    f.gravity = 1.0f;
  }
}
