// The whole game as a player walks it, on the placeholder data set: power-on, loading, title, a new
// game, every stage part and boss room, results, the hall and its rematches, the final room's two
// fights, the ending and back to the title; then the save files. The player presses keys; the only
// shortcuts are moving the player onto an exit or portal and cutting a fighting boss's life down, to
// 1 rather than 0 so that the player's own blow fells it and the real defeat and death sequence run
// (a row set to 0 with no live row above it is never swept and would stand forever).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "stage/stage.h"
#include "support/front_end_road.h"
#include "support/stage_run.h"
#include "../tools/placeholder_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGoalEffect = 12;

// The placeholder set's files, linked into the game's working folder before power-on.
void link_placeholder_set(const std::string& work_dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(placeholder_fixture::shared_set())) {
    const std::string name = e.path().filename().string();
    if (name.front() == '.' || name == "SaveData") continue;  // the saves are the run's own
    fs::create_symlink(e.path(), fs::path(work_dir) / e.path().filename());
  }
}

// What the player did on the way, for the checks at the end.
struct Road {
  std::vector<int> areas;        // every area entered, in order
  std::vector<int> rematches;    // rematch bosses fought
  int bosses_felled = 0;
  int frames = 0;
};

class WholeGame {
 public:
  explicit WholeGame(int character) : character_(character) {}

  FrontEndRoad& road() { return road_; }
  const Road& walked() const { return walked_; }

  // Power-on to the map of a new game in slot `slot` with this character on normal difficulty. The
  // second character is chosen only once the first clear's trophy is held.
  void new_game(int slot) {
    link_placeholder_set(road_.harness().dir());
    HeadlessSkipPixels(1);  // the road reads the game's state, not its pictures
    road_.power_on();
    if (character_ == 1) g_trophy_flags[0] = 1;
    ASSERT_TRUE(road_.step_until([] { return g_front_end_scene == kSceneOpening; }, 300));
    road_.step(30);
    road_.press(key::ST);
    ASSERT_TRUE(road_.step_until([] { return g_front_end_scene == kSceneTitle; }, 30));
    road_.step(20);
    road_.press(key::A);
    ASSERT_EQ(g_front_end_scene, kSceneTitleMenu);
    road_.press(key::A);
    ASSERT_EQ(g_front_end_scene, kSceneNewOrContinue);
    if (g_menu_cursor != 0) road_.press(key::Up);  // continue is offered first once a slot is in use
    road_.press(key::A);
    ASSERT_EQ(g_front_end_scene, kSceneDataSelect);
    road_.press(key::Down, slot);
    road_.press(key::A);
    ASSERT_EQ(g_front_end_scene, kSceneDifficultySelect);
    road_.press(key::A);  // normal
    ASSERT_EQ(g_front_end_scene, kSceneCharacterSelect);
    if (character_ == 1) road_.press(key::Right);
    road_.press(key::A);
    if (g_menu_substate != 0) road_.press(key::A);  // the first purchase mode
    ASSERT_TRUE(road_.step_until([] { return g_front_end_scene == kSceneStageSelect; }, 120));
    ASSERT_EQ(g_current_save_slot, slot);
    ASSERT_EQ(g_save_slots[slot].character, character_);
  }

  // From the map, each stage not yet cleared in the map's order, until the ending has finished and
  // the title shows. False when the road stalls.
  bool play_to_the_title(int frame_limit) {
    while (walked_.frames < frame_limit) {
      if (g_main_mode == 0 && g_front_end_scene == kSceneTitle && walked_.areas.size() > 1) return true;
      frame();
    }
    return false;
  }

 private:
  void press(int key) { keys_.push_back(key); }

  void step() {
    if (!keys_.empty()) {
      road_.harness().hold_next(1, keys_);
      keys_.clear();
    }
    road_.step(1);
    walked_.frames += 1;
    if (std::getenv("QM_TRACE") && walked_.frames % (std::getenv("QM_TRACE_EVERY") ? std::atoi(std::getenv("QM_TRACE_EVERY")) : 500) == 0)
      std::fprintf(stderr, "%d: mode %d scene %d area %d sub %d phase %d boss %d (%d %d %d) goal %d death %d | boss %.0f,%.0f hit %d act %d box %.0f-%.0f,%.0f-%.0f mut %d | p %.0f,%.0f\n",
                   walked_.frames, g_main_mode, g_front_end_scene, Area, g_stage_substate, g_boss_phase, g_boss_row,
                   g_objects[1].type, g_objects[1].kind, g_objects[1].life, g_goal_counter, g_death_counter, g_objects[1].cx, g_objects[1].cy,
                   g_objects[1].hittable, g_objects[1].act, g_objects[1].left, g_objects[1].right, g_objects[1].top, g_objects[1].bottom, g_objects[1].muteki, g_objects[0].cx, g_objects[0].cy);
    if (g_main_mode == 1 && (walked_.areas.empty() || walked_.areas.back() != Area)) walked_.areas.push_back(Area);
  }

  // One pass of the player's policy, then the pass itself.
  void frame() {
    const int t = walked_.frames;
    if (g_main_mode == 0 && g_front_end_scene == kSceneStageSelect) {
      choose_stage(t);
    } else if (g_main_mode == 1) {
      play(t);
    } else if (t % 8 == 0) {
      press(key::A);  // results, game over, the ending's screens: A leads on
    }
    step();
  }

  void choose_stage(int t) {
    if (t % 4 != 0) return;
    if (g_stage_preview_state == 2) {
      if (g_preview_frame >= 35) press(key::A);
      return;
    }
    if (g_stage_preview_state != 0 || g_menu_substate != 0) {
      if (g_menu_substate == 2) press(key::A);  // a help pop-up
      return;
    }
    const SaveSlot& slot = g_save_slots[g_current_save_slot];
    int target = -1;
    for (int j = 0; j < g_stage_list_count && target < 0; ++j) {
      const int s = g_stage_list[j];
      const int flag = s == 8 ? 7 : s;
      if (slot.stage_cleared[flag] != 1) target = j;
    }
    if (target < 0) return;
    if (g_menu_cursor < target) press(key::Right);
    else if (g_menu_cursor > target) press(key::Left);
    else press(key::A);
  }

  // Moves the player onto that exit or portal, as walking there would.
  static void move_onto(int exit_row) {
    GameObject& p = g_objects[0];
    const GameObject& e = g_objects[exit_row];
    shift_object(0, e.cx - p.cx, e.cy - p.cy);
  }

  void play(int t) {
    if (g_death_counter != 0 || g_objects[0].life <= 0) return;
    const bool stage_part = Area % 2 == 0 && Area <= 14;
    const bool after_fight = Area == 15 && rematch_won();
    if ((stage_part || Area == 16 || after_fight) && g_stage_substate == 0 && t % 20 == 10) {
      const int exit_row = find_effect_row(kGoalEffect, 0);
      if (exit_row >= 0) {
        if (Area == 16) last_portal_ = g_objects[exit_row].mty2;
        move_onto(exit_row);
      }
    }
    if (g_boss_row >= 0 && g_boss_phase == kPhaseFight && g_stage_substate == 0) {
      GameObject& boss = g_objects[g_boss_row];
      if (boss.type == 24 && boss.life > 0) {
        if (boss.life > 1) {
          boss.life = 1;
          // A fight lost and fought again is still one fight.
          if (fights_.insert({Area, boss.kind, g_final_second_fight}).second) {
            walked_.bosses_felled += 1;
            if (Area == 15) walked_.rematches.push_back(boss.kind);
          }
        }
        // Walk up to the boss, stop a little short of it facing it, and strike.
        const float dx = boss.cx - g_objects[0].cx;
        if (dx > 36 || dx < -36 || (dx > 0) != (g_objects[0].facing == 1)) press(dx < 0 ? key::Left : key::Right);
        if (t % 6 == 0) press(key::Y);
      }
    }
    if (t % 8 == 0) press(key::A);  // talk pages and results; a hop in a fight
  }

  bool rematch_won() const { return last_portal_ >= 0 && last_portal_ < kRematchBosses && g_portal_flags[last_portal_] == 1; }

  int character_;
  FrontEndRoad road_;
  Road walked_;
  int last_portal_ = -1;
  std::vector<int> keys_;  // held on the next pass
  std::set<std::tuple<int, int, int>> fights_;  // area, boss, second fight
};

void expect_cleared_everything(int slot_no, int character) {
  const SaveSlot& slot = g_save_slots[slot_no];
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(slot.stage_cleared[s], 1) << "stage flag " << s;
    EXPECT_GT(slot.best_stage_time[s], 0) << "best time of stage " << s;
  }
  const std::string file = slot_file_path(slot_no);
  for (int s = 0; s < 8; ++s) EXPECT_EQ(read_save_int(file, 32 + s), 1) << "saved stage flag " << s;
  EXPECT_EQ(read_save_int(file, 11), character);
  // Clear count and best clear time of the character on normal difficulty.
  const int count_int = character == 0 ? 0x310 / 4 : 0x330 / 4;
  const int best_int = (character == 0 ? 0x304 : 0x324) / 4 + 1;
  EXPECT_EQ(read_save_int(kCommonDataFile, count_int), 1);
  EXPECT_GT(read_save_int(kCommonDataFile, best_int), 0);
  EXPECT_EQ(read_save_int(kCommonDataFile, best_int), read_save_int(file, 1)) << "the run's play time";
  // The first clear on normal difficulty pays 150 Syega besides what trophy banners paid.
  EXPECT_GE(g_common_data.Syega, 150);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0), g_common_data.Syega);
  EXPECT_EQ(g_common_data.Syega, g_common_data.syega_earned) << "nothing was spent";
  // Clear trophies: the character's own, and each of the others exactly when the run earned it.
  EXPECT_EQ(g_trophy_flags[character == 0 ? 0 : 1], 1);
  EXPECT_EQ(g_trophy_flags[2], 0);
  EXPECT_EQ(g_trophy_flags[3], 0);
  const bool nothing_found = std::none_of(slot.pure_syega, slot.pure_syega + 12, [](int f) { return f == 1; });
  const bool nothing_bought = std::all_of(slot.upgrade_levels, slot.upgrade_levels + 10, [](int l) { return l <= 0; });
  const struct {
    int trophy;
    bool earned;
  } earned[] = {{4, slot.play_time <= 162000}, {5, nothing_found},           {6, nothing_bought},
                {7, slot.high_power_ups == 0},  {8, slot.hits_taken <= 5}, {9, slot.deaths == 0}};
  for (const auto& e : earned) EXPECT_EQ(g_trophy_flags[e.trophy], e.earned ? 1 : 0) << "trophy " << e.trophy;
  EXPECT_EQ(g_trophy_flags[6], 1) << "nothing was bought in the upgrade shop";
  const std::vector<uint8_t> trophies = read_bytes(kTrophyFile);
  EXPECT_FALSE(trophies.empty());
}

class WholeGameOf : public ::testing::TestWithParam<int> {};

TEST_P(WholeGameOf, FromPowerOnThroughTheEndingBackToTheTitle) {
  const int character = GetParam();
  WholeGame game(character);
  ASSERT_NO_FATAL_FAILURE(game.new_game(0));
  ASSERT_TRUE(game.play_to_the_title(120000)) << "stalled in main mode " << g_main_mode << ", scene "
                                               << g_front_end_scene << ", area " << Area;
  const Road& road = game.walked();
  // Every stage part and boss room, the final part, the hall, the six rematches and the final room.
  for (int area = 0; area <= 17; ++area)
    EXPECT_NE(std::find(road.areas.begin(), road.areas.end(), area), road.areas.end()) << "area " << area;
  EXPECT_EQ(road.rematches.size(), 6u);
  EXPECT_EQ(road.bosses_felled, 7 + 6 + 2);
  EXPECT_EQ(g_main_mode, 0);
  EXPECT_EQ(Area, 0);
  expect_cleared_everything(0, character);
}

INSTANTIATE_TEST_SUITE_P(WholeGame, WholeGameOf, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Character" + std::to_string(info.param);
                         });

}  // namespace
