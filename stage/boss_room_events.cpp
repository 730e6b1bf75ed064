// The scripted event before a boss fight: entrance, conversation, the final room's second event,
// cut-in, intro pose and life-gauge fill; then the fight.
#include "objects/objects.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "stage/stage.h"
#include "stage/stage_kinds.h"

namespace {

// The final bosses' second form speaks from set 8.
constexpr VoiceLine kSecondFormLines[2] = {{8, 22}, {8, 19}};  // boss 7 (character 0), boss 8 (character 1)

// The intro pose picture for each boss kind 0 to 8; run_intro_pose reads it only for kinds in that
// range.
constexpr int kIntroPoseFrames[9] = {36, 52, 66, 42, 60, 56, 60, 65, 54};

void spawn_effect(int kind, float x, float y, int mtyp = 0) { spawn_object(0, kEffectClass, mtyp, x, y, kind, 0, 0); }

// Picks the player animation setter by character: 0 uses one setter, any other value the other.
void set_player_animation(int act) {
  if (stage_character() == 0) set_character0_animation(act);
  else set_character1_animation(act);
}

// The boss row, or -1 while none stands there: phases that act on the boss skip it then.
GameObject* boss() {
  const int row = live_boss_row();
  return row >= 0 ? &g_objects[row] : nullptr;
}

// Acts only in odd areas. At timer 1 it plays the entry sound and effects; from timer 90 it plays
// the opening voice and moves to the conversation. It returns true on that change, so
// update_boss_phases runs the conversation in the same call.
bool run_entrance() {
  if (Area % 2 == 0) return false;
  const GameObject& p = g_objects[0];
  if (g_boss_phase_timer == 1) {
    play_sound_effect(43, -1.0f);
    spawn_effect(kStartEffect, p.cx, p.cy, 1);
    for (int i = 0; i < 6; ++i) spawn_object(0, kParticleClass, 0, p.cx, p.cy, kParticle00Effect, 0, 0);
  }
  if (g_boss_phase_timer < 90) return false;
  // The second final fight always speaks with set 8. Area 17 with character 1 uses set 7.
  // Otherwise the boss's kind is the set, and with no boss no voice plays.
  int speaker;
  if (g_final_second_fight > 0) speaker = 8;
  else if (Area == 17 && stage_character() == 1) speaker = 7;
  else speaker = boss() ? boss()->kind : -1;
  if (speaker >= 0) play_character_voice(speaker, 0, -1.0f);
  g_boss_phase = kPhaseConversation;
  g_boss_phase_timer = 0;
  return true;
}

// Runs on every conversation update. With character 1 the boss and player face each other, and the
// player is unfrozen each time.
void run_conversation() {
  GameObject& p = g_objects[0];
  if (stage_character() == 1) {
    if (GameObject* b = boss()) {
      b->facing = p.cx >= b->cx ? 1 : 0;
      p.facing = p.cx <= b->cx ? 1 : 0;
    }
  }
  p.frozen = 0;
}

// Effects around the event figure take rows above it in the table.
void spawn_near_figure(int kind, float x, float y) {
  // Starts the row search 40 rows past the figure, clamped to rows 30 to 255. For example, figure
  // row 5 starts at 45, and figure row 230 starts at 255.
  int start = g_event_figure_row + 40;
  if (start > 255) start = 255;
  if (start < 30) start = 30;
  spawn_object(start, kEffectClass, 0, x, y, kind, 0, 0);
}

// Finds the figure again on every update. Character 1 uses the boss row instead, and character 0
// sets the boss life maximum to 250 here. A row out of range falls back to row 0, the player.
void run_final_event() {
  for (int i = 1; i < ObjectMax && i < kObjectRows; ++i) {
    if (g_objects[i].type == kEffectClass && g_objects[i].kind == kEventFigureEffect) {
      g_event_figure_row = i;
      break;
    }
  }
  if (stage_character() == 1) g_event_figure_row = g_boss_row;
  else g_boss_max_life = 250;
  if (g_event_figure_row < 0 || g_event_figure_row >= kObjectRows) g_event_figure_row = 0;
  const GameObject& figure = g_objects[g_event_figure_row];

  const int t = g_boss_phase_timer;
  if (t == 1) play_music(14, 0);
  if (t == 260) {
    play_sound_effect(52, -1.0f);
    spawn_near_figure(kRedOutEffect, figure.cx, figure.cy);
  }
  if (t == 300) play_sound_effect(52, -1.0f);
  if (t == 320) {
    play_sound_effect(26, -1.0f);
    play_sound_effect(52, -1.0f);
  }
  // Before timer 120 a sound plays every 18 updates and a particle every 6. From 120 to 299 both
  // come every 12, and a big red particle appears every 6 at a random radius and table angle
  // around the figure.
  if (t < 120) {
    if (t % 18 == 1) play_sound_effect(33, -1.0f);
    if (t % 6 == 1) spawn_near_figure(kParticle01Effect, figure.cx, figure.cy);
  } else if (t < 300) {
    if (t % 12 == 1) {
      play_sound_effect(33, -1.0f);
      spawn_near_figure(kParticle01Effect, figure.cx, figure.cy);
    }
    if (t % 6 == 3) {
      const int r = GetRandomUpTo(30);
      const int a = wrap_angle(GetRandomUpTo(255));
      spawn_near_figure(kRedBigParticle, figure.cx + r * g_cos_table[a], figure.cy + r * g_sin_table[a]);
    }
  }
  // At timer 320 the phase moves to the cut-in. Character 0 gets boss kind 7; character 1 replaces
  // any kind 8 boss with a new one, whose life maximum is 2000 at difficulty 2 and 1000 otherwise.
  if (t < 320) return;
  g_boss_phase = kPhaseCutIn;
  g_boss_phase_timer = 0;
  if (stage_character() == 0) {
    spawn_object(0, kBossClass, 0, wx + 200, wy + 65, 7, 0, 0);
  } else {
    remove_objects_of_kind(kBossClass, 8);
    spawn_object(0, kBossClass, 0, wx + 320, 236, 8, 0, 0);
    g_boss_max_life = stage_difficulty() == 2 ? 2000 : 1000;
  }
}

bool run_cut_in() {
  // Timer 1 clears the event figure and red-out effects. The cut-in drawing runs until timer 333,
  // when the intro pose begins with the music and the boss's line.
  if (g_boss_phase_timer == 1) {
    remove_objects_of_kind(kEffectClass, kEventFigureEffect);
    remove_objects_of_kind(kEffectClass, kRedOutEffect);
    return false;
  }
  if (g_boss_phase_timer < 333) return false;
  g_boss_phase = kPhaseIntroPose;
  g_boss_phase_timer = 0;
  if (g_final_second_fight <= 0) play_music(13, 0);
  if (const GameObject* b = boss()) {
    const int c = stage_character();
    VoiceLine line = boss_fight_line(b->kind, c);
    // In the second final fight, a boss of kind 7 + character uses its second form's line instead.
    if (g_final_second_fight > 0 && b->kind == 7 + c) line = kSecondFormLines[c];
    if (line.line >= 0) play_character_voice(line.set, line.line, -1.0f);
  }
  return true;
}

bool run_intro_pose() {
  GameObject* b = boss();
  if (b) b->afra = 0;
  const int t = g_boss_phase_timer;
  // Timer 1 sets the player's pose picture. In the second final fight the boss keeps its current
  // picture.
  if (t == 1) {
    GameObject& p = g_objects[0];
    p.afra = 0;
    p.act = kActIntroPose;
    p.fram = 0;
    p.img = stage_character() == 0 ? 54 : 134;
    if (b && g_final_second_fight <= 0) {
      b->fram = 0;
      b->afra = 0;
      if (b->kind >= 0 && b->kind <= 8) b->img = kIntroPoseFrames[b->kind];
    }
  }
  if (b && g_final_second_fight <= 0 && b->kind == 7 && t == 45) b->img = 68;
  bool next = false;
  // Hands over at timer 160. A call that comes through from the cut-in has timer 0, so it never
  // hands over at once.
  if (t >= 160) {
    g_boss_phase = kPhaseGaugeFill;
    g_boss_phase_timer = 0;
    next = true;
  }
  if (b && b->kind == 1 && b->fram == 1) {
    if (b->img == 68) play_sound_effect(32, -1.0f);
    if (b->img == 82) play_sound_effect(32, -1.0f);
  }
  return next;
}

void run_gauge_fill() {
  GameObject* b = boss();
  if (b) b->afra = 0;
  g_stage_substate = 2;
  const int t = g_boss_phase_timer;
  if (b) {
    const bool odd = t % 2 != 0;
    // The step sizes let the boss fill its gauge in about 100 timer values. For example, 250 adds
    // 5 on each of the 50 odd values. At timer 100 the life is set to the maximum exactly, and any
    // other maximum fills only by that final set.
    switch (g_boss_max_life) {
      case 150: if (odd) b->life += 3; break;
      case 250: if (odd) b->life += 5; break;
      case 300: b->life += 3; break;
      case 500: b->life += 5; break;
      case 1000: b->life += 10; break;
      case 2000: b->life += 20; break;
      default: break;
    }
  }
  if (t % 3 == 1) play_sound_effect(9, -1.0f);
  if (t < 100) return;
  if (b) b->life = g_boss_max_life;
  g_area_entry_kind = 2;
  g_boss_phase_timer = 0;
  g_boss_phase = kPhaseFight;
  g_stage_substate = 0;
  GameObject& p = g_objects[0];
  p.afra = 0;
  p.act = kActStand;
  set_player_animation(kActStand);
  if (b) {
    b->afra = 0;
    b->act = 0;
    if (g_final_second_fight <= 0) {
      b->img = Area / 17;
      b->fram = 0;
    }
  }
}

}  // namespace

void update_boss_phases() {
  switch (g_boss_phase) {
    case kPhaseEntrance:
      if (!run_entrance()) return;
      [[fallthrough]];
    case kPhaseConversation:
      run_conversation();
      return;
    case kPhaseFinalEvent:
      run_final_event();
      return;
    case kPhaseCutIn:
      if (!run_cut_in()) return;
      [[fallthrough]];
    case kPhaseIntroPose:
      if (!run_intro_pose()) return;
      [[fallthrough]];
    case kPhaseGaugeFill:
      run_gauge_fill();
      return;
    default:
      return;
  }
}
