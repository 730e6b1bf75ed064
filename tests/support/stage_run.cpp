/*
 * Drives the real game through the test harness for stage-level tests. StageRun starts the
 * harness, makes the player, boss and effect frames hold still, and sets up save slot 0; step
 * queues keys with the harness before running passes. The file also writes a minimal pair of room
 * tables under script/ and can lay a flat floor. The effect-row queries scan g_objects for live
 * rows of kEffectClass and a kind, where a negative mtyp or mty2 matches any value.
 */
#include "support/stage_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "resources/sprite_tables.h"

StageRun::StageRun(int character, int difficulty) {
  // EXPECT_EQ records a failed start but lets the constructor carry on.
  EXPECT_EQ(harness_.start(), 0);
  // No pictures are loaded: every frame of the player, the bosses and the effects holds itself, so a
  // frame an action, a boss-room phase or a behaviour sets stays.
  for (int sheet : {20, 24, 35, 36})
    for (int variant = 0; variant < 9; ++variant)
      for (int frame = 0; frame < 320; ++frame)
        if (SpriteFrame* rec = sprite_frame_slot(0, variant, sheet, frame)) *rec = {1000, 0, 0, frame, 20, 32};
  g_current_save_slot = 0;
  clear_save_slot(0);
  // The slot is cleared first, so besides in_use, character and difficulty it holds a fresh slot's
  // values.
  slot().in_use = 1;
  slot().character = character;
  slot().difficulty = difficulty;
}

void StageRun::start(int area) { start_stage_run(area); }

void StageRun::step(int passes, std::initializer_list<int> keys) {
  // With an empty list nothing is queued before the passes.
  if (keys.size() > 0) harness_.hold_next(passes, keys);
  harness_.step(passes);
}

void StageRun::kill_player() { update_player_contacts(99); }

void StageRun::write_room_tables(int area) {
  std::filesystem::create_directories("script");
  char path[64];
  // Area 7 gives script/BlockColl07_00.csv, relative to the working folder.
  std::snprintf(path, sizeof path, "script/BlockColl%02d_00.csv", area);
  std::ofstream(path) << "0,256,1005\n768,256,1005\n";
  std::snprintf(path, sizeof path, "script/BlockPosition%02d_00.csv", area);
  std::ofstream(path) << "0,256,1\n";
}

void StageRun::lay_floor(float top) {
  g_block_coll_count = 32;
  // 32 rectangles, each 768 wide and 96 deep and of type 1005, cover x 0 to 24576 with no gaps.
  for (int i = 0; i < g_block_coll_count; ++i) g_block_colls[i] = {768.0f * i, top, 768.0f * (i + 1), top + 96, 1005};
}

int find_effect_row(int kind, int mtyp, int mty2) {
  // Returns the first match in row order, row 0 included, or -1 when there is none.
  for (int i = 0; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp) &&
        (mty2 < 0 || o.mty2 == mty2))
      return i;
  }
  return -1;
}

std::vector<int> live_effect_rows(int kind, int mtyp) {
  std::vector<int> rows;
  for (int i = 0; i < kObjectRows; ++i) {
    const GameObject& o = g_objects[i];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp)) rows.push_back(i);
  }
  return rows;
}

bool holds_effect(int row, int kind, int mtyp) {
  const GameObject& o = g_objects[row];
  return o.life > 0 && o.type == kEffectClass && o.kind == kind && o.mtyp == mtyp;
}

std::vector<int> new_effect_rows(int kind, int mtyp) {
  std::vector<int> rows;
  // Of the live rows, only those whose afra is 1 are kept.
  for (int i : live_effect_rows(kind, mtyp))
    if (g_objects[i].afra == 1) rows.push_back(i);
  return rows;
}

int count_effect_rows(int kind, int mtyp) {
  int n = 0;
  for (const GameObject& o : g_objects)
    n += o.life > 0 && o.type == kEffectClass && o.kind == kind && (mtyp < 0 || o.mtyp == mtyp);
  return n;
}
