// Weather and decor: snow, clouds drifting behind the stage, leaves the player's steps stir up, and
// the storm a lightning switch sets off. None of them touches or can be hit.
#include "effects/effect_helpers.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "stage/stage.h"

namespace {

constexpr int kRainEffect = 119;

// Parts of the rain (mtyp).
constexpr int kStorm = 0;
constexpr int kDrop = 1;
constexpr int kSplash = 2;

// Frames of the effect sheet.
constexpr int kSnowFrame = 317;
constexpr int kCloudFrame = 16;
constexpr int kLeafFrame = 279;
constexpr int kDropFrame = 316;
constexpr int kSplashFrame = 311;

constexpr int kThunderSound = 51;
constexpr int kDifficultyInt = 7;

// Melts on the first collision rectangle it touches (tested from its third frame).
constexpr int kMeltOnBlock = 2;
constexpr int kNoBlocks = 0;

constexpr int kSlantDown = 72;  // slightly right of straight down: snow and rain fall on it
constexpr int kUpperHalfTurn = 128;

constexpr int kNoParent = 0;
constexpr int kSpawnFrom = 30;

int difficulty() { return get_slot_int(kDifficultyInt); }

// ---- kind 119, the storm, its drops and their splashes --------------------------------------------

// Claps of thunder by the storm's own age: the last two only on the easier difficulties.
struct Clap {
  int afra;
  int below_difficulty;  // heard while d is below this
};
constexpr Clap kClaps[] = {{10, 3}, {78, 3}, {146, 2}, {214, 1}};

constexpr int kDownpourFrames = 210;  // as long as the lightning flash is shown
constexpr int kDrizzleEnds = 240;
constexpr int kFramesLessPerDifficulty = 60;
constexpr int kDropsPerDownpourCall = 4;
constexpr int kDropSpreadX = 480;
constexpr float kDropAbove = 16.0f;

void spawn_drop() {
  const float x = wx + static_cast<float>(GetRandomUpTo(kDropSpreadX));
  spawn_effect(kRainEffect, kDrop, x, wy - kDropAbove, 0, kNoParent, kSpawnFrom);
}

// Shows nothing and never sets itself up: it claps on its own age and rains while the lightning
// timer, which the switch restarted, is young.
void run_storm(int row) {
  const GameObject& o = g_objects[row];
  const int d = difficulty();
  for (const Clap& c : kClaps) {
    if (o.afra == c.afra && d < c.below_difficulty) play_sound_effect(kThunderSound, -1.0f);
  }
  const int t = g_flash_timer;
  const int shorter = kFramesLessPerDifficulty * d;
  if (t < kDownpourFrames - shorter) {
    if (o.afra % 2 == 0) {
      for (int k = 0; k < kDropsPerDownpourCall; ++k) spawn_drop();
    }
  } else if (t < kDrizzleEnds - shorter) {
    if (t % 2 == 0) spawn_drop();
  } else {
    clear_object(row);
  }
}

// Falls on its line until a collision rectangle splashes it (the block reaction) or the cull takes it.
void run_drop(int row) {
  set_up_effect(row, [row](GameObject& o) {
    o.img = kDropFrame;
    o.block_mode = kMeltOnBlock;
    o.ext = 0.2f + 0.1f * static_cast<float>(GetRandomUpTo(8));
    set_velocity_from_angle(kSlantDown, 15.0f * o.ext, row);
  });
}

void run_splash(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& o) {
    o.img = kSplashFrame;
    o.ext = 0.5f;
    o.gravity = 1.0f;
    o.facing = GetRandomUpTo(1);
    set_velocity_from_angle(kUpperHalfTurn + GetRandomUpTo(128), 4.0f, row);
  });
  if (!go_on) return;
  GameObject& o = g_objects[row];
  scale_object_velocity(row, 0.9f);
  o.ext -= 0.05f;
  o.angl += 4;
  if (o.ext < 0.1f) clear_object(row);
}

}  // namespace

void effect::snow_drop(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& o) {
    o.img = kSnowFrame;
    o.ext = 0.2f + 0.1f * static_cast<float>(GetRandomUpTo(4));
    set_velocity_from_angle(kSlantDown, 7.5f * o.ext, row);
  });
  if (!go_on) return;
  // The flake tests the blocks only on every second frame.
  GameObject& o = g_objects[row];
  o.block_mode = o.afra % 2 == 0 ? kMeltOnBlock : kNoBlocks;
}

void effect::cloud_bg(int row) {
  set_up_effect(row, [](GameObject& o) {
    o.img = kCloudFrame;
    o.ext = 2.0f + 0.1f * static_cast<float>(GetRandomUpTo(25));
    o.xmov = -0.5f * (5.0f - o.ext);  // the bigger the cloud, the slower it drifts: it is further off
  });
}

void effect::area00_leaf(int row) {
  const bool go_on = set_up_effect(row, [row](GameObject& o) {
    o.img = kLeafFrame;
    o.ext = 0.2f + 0.1f * static_cast<float>(GetRandomUpTo(3));
    o.facing = GetRandomUpTo(1);
    o.angl = static_cast<float>(wrap_angle(248 + GetRandomUpTo(16)));
    set_velocity_from_angle(kUpperHalfTurn + GetRandomUpTo(128), 2.0f, row);
    o.gravity = 0.3f;
    o.block_mode = kNoBlocks;
  });
  if (!go_on) return;
  // Blocks leave a fresh leaf alone for its first frames, so it rises off the ground it came from.
  GameObject& o = g_objects[row];
  if (o.afra > 3) o.block_mode = kMeltOnBlock;
  scale_object_velocity(row, 0.95f);
}

void effect::rain(int row) {
  switch (g_objects[row].mtyp) {
    case kStorm:
      run_storm(row);
      break;
    case kDrop:
      run_drop(row);
      break;
    case kSplash:
      run_splash(row);
      break;
    default:
      break;
  }
}
