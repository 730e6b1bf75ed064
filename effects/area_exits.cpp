// The area exit and the portals of the portal hall, the entrance burst that greets the player, and
// the streaks of the intro section. Touching an exit carries the player's life, treasure and power
// time into the next area, picks its music, fills its tables and enters it.
#include <initializer_list>

#include "effects/effect_helpers.h"
#include "effects/effects.h"
#include "layouts/layouts.h"
#include "resources/loaders.h"
#include "shell/shell.h"
#include "stage/stage.h"

namespace {

constexpr int kGoalKind = 12;
constexpr int kStartKind = 15;
constexpr int kTresKind = 1;
constexpr int kParticle00Kind = 7;

// Roles of the exit kind, by mtyp.
constexpr int kExit = 0;
constexpr int kExitParticle = 1;
constexpr int kExitRing = 2;
constexpr int kExitBeacon = 3;

constexpr int kFinalPortal = 6;

void load_room_tables() {
  LoadBlockPosition();
  LoadCollision();
}

// The exit itself: a touch zone that sends out rings and draws particles into itself.
void run_exit(int row) {
  GameObject& o = g_objects[row];
  if (o.afra == 1) {
    set_effect_box(row, 10, 10);
    spawn_effect(kGoalKind, kExitBeacon, o.cx, o.cy - 32);
  }
  if (o.cx >= wx - 100 && o.cx <= wx + 500 && o.afra % 6 == 5) {
    spawn_effect(kGoalKind, kExitRing, o.cx, o.cy, o.mty2);
    const int a = 233 * (o.afra % 256) % 256;
    for (const int step : {0, 85, 170}) {
      const int angle = wrap_angle(a + step);
      spawn_effect(kGoalKind, kExitParticle, o.cx + 50 * g_cos_table[angle], o.cy + 50 * g_sin_table[angle], 0, row);
    }
  }
  // Only stage play moves between areas: an exit shown anywhere else is only a picture.
  if (g_main_mode != 1 || Area < 0 || Area > 17) return;
  if (check_objects_overlap(0, row) && g_objects[0].life > 0) take_area_exit(o.mty2);
}

// Drawn into its exit; it ends there, or with the exit.
void run_exit_particle(int row) {
  GameObject& o = g_objects[row];
  const bool parent_is_exit = object_row_valid(o.parent) && g_objects[o.parent].life > 0 &&
                              g_objects[o.parent].type == kEffectClass && g_objects[o.parent].kind == kGoalKind &&
                              g_objects[o.parent].mtyp == kExit;
  if (!parent_is_exit) {
    clear_object(row);
    return;
  }
  if (!set_up_effect(row, [&](GameObject& p) {
        p.img = 274;
        p.ext = 0.5f;
        aim_at_object(row, p.parent, 4.0f);
      }))
    return;
  if (check_objects_overlap(o.parent, row)) clear_object(row);
}

void run_exit_ring(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& r) {
        r.img = r.mty2 == kFinalPortal ? 146 : 145;
        r.ext = 0.0f;
      }))
    return;
  o.ext += 0.1f;
  o.visibility = 255 - 12 * ((o.afra + 16) % 17);
  if (o.afra >= 15) clear_object(row);
}

void run_exit_beacon(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& b) { b.img = 144; })) return;
  if (o.afra % 6 != 0) return;
  shift_object(row, 0, o.afra % 24 < 18 ? 1.0f : -3.0f);
}

}  // namespace

void take_area_exit(int portal) {
  const GameObject& p = g_objects[0];
  g_carried_life = p.life;
  g_carried_tres = p.tres;
  g_carried_power_timer = g_power_timer;
  g_area_entry_kind = 1;
  g_boss_phase_timer = 0;
  g_boss_phase = kPhaseEntrance;
  play_character_voice(-1, -1, -1.0f);  // the line still playing stops

  if (Area >= 0 && Area <= 13) {
    play_music(12, 0);
    Area += 1;
    g_stage_substate = 2;
    load_room_tables();
  } else if (Area == 14 || Area == 15) {
    play_music(11, 0);
    if (Area == 14) g_stage_substate = 0;
    else g_goal_counter = 0;
    Area = 16;
    fill_portal_hall_layout();
  } else if (Area == 16 && portal == kFinalPortal) {
    play_music(12, 0);
    Area = 17;
    g_stage_substate = 2;
    load_room_tables();
  } else if (Area == 16 && portal >= 0 && portal < kRematchBosses) {
    play_music(13, 0);
    Area = 15;
    g_stage_substate = 2;
    load_room_tables();
    g_rematch_boss = portal;
    g_boss_phase = kPhaseIntroPose;
  } else {
    load_room_tables();  // the area is entered again
  }
  enter_area();

  if (Area == 15) {
    const int boss = live_boss_row();
    if (boss < 0) return;
    const VoiceLine line = boss_fight_line(g_objects[boss].kind, stage_character());
    if (line.line >= 0) play_character_voice(line.set, line.line, -1.0f);
  }
}

void effect::goal(int row) {
  switch (g_objects[row].mtyp) {
    case kExit: run_exit(row); break;
    case kExitParticle: run_exit_particle(row); break;
    case kExitRing: run_exit_ring(row); break;
    case kExitBeacon: run_exit_beacon(row); break;
    default: break;
  }
}

// The entrance burst: it pulls bonus treasure toward the player while it grows, then closes with a
// flash.
void effect::start(int row) {
  GameObject& o = g_objects[row];
  if (o.mtyp == 1) {
    if (!set_up_effect(row, [](GameObject& f) {
          f.ext = 0.0f;
          f.img = 2;
        }))
      return;
    o.visibility -= 15;
    o.ext += 0.15f;
    if (o.visibility < 10) clear_object(row);
    return;
  }
  if (!set_up_effect(row, [](GameObject& b) {
        b.ext = 0.0f;
        b.img = 15;
      }))
    return;
  const int level = shop_level(7);
  if (o.afra < 80 && o.afra % (5 - level) == 1) {
    const int a = GetRandomUpTo(255);
    spawn_effect(kTresKind, 2, o.cx + 120 * g_cos_table[a], o.cy + 120 * g_sin_table[a]);
  }
  if (o.afra < 110) {
    o.ext += 0.01f;
    o.visibility = o.visibility == 255 ? 0 : 255;
  } else {
    o.ext -= 0.1f;
    o.visibility = 255;
  }
  if (o.afra >= 120) {
    spawn_effect(kStartKind, 1, o.cx, o.cy);
    for (int i = 0; i < 6; ++i) spawn_effect(kParticle00Kind, 0, o.cx, o.cy);
    clear_object(row);
  }
}

// A streak of the intro section: smaller ones fly faster.
void effect::area_start(int row) {
  GameObject& o = g_objects[row];
  if (!set_up_effect(row, [](GameObject& s) {
        s.img = 277 + GetRandomUpTo(1);
        s.ext = static_cast<float>(0.5 + 0.1 * GetRandomUpTo(5));
        s.xmov = -((1 - s.ext) * 6 + 4);
      }))
    return;
  o.angl += 32;
  o.visibility = o.visibility == 255 ? 0 : 255;
}
