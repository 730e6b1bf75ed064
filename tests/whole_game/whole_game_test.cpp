// The whole game as the machine player played it, replayed from its stored input movies on the free
// data set the movies were made on: power-on, loading, title, a new game, every stage part and boss
// room with the enemies present, results, the hall and its rematches, the final room's two fights,
// the ending and its staff roll, where each movie stops, and back to the title; then the save files.
// Nothing is written into the game's state: only keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/stage_select.h"
#include "objects/objects.h"
#include "stage/stage.h"
#include "support/front_end_road.h"
#include "shell/key_script.h"
#include "../tools/placeholder_fixture.h"

namespace {

// A stored movie: its keys and the passes its `# run:` line replays.
struct Movie {
  KeyScript keys;
  int frames = -1;
};

Movie load_movie(const std::string& path) {
  Movie movie;
  std::string error;
  EXPECT_TRUE(load_key_script(path, movie.keys, error)) << error;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line) && line.rfind("#", 0) == 0;) {
    const std::string run = "# run: --frames ";
    if (line.rfind(run, 0) == 0) movie.frames = std::atoi(line.c_str() + run.size());
  }
  EXPECT_GT(movie.frames, 0) << path << " has no '# run: --frames N' line";
  return movie;
}

// What one slot's game went through, for the checks at the end.
struct Road {
  std::vector<int> areas;                        // every area entered, in order
  std::set<std::tuple<int, int, int>> fights;    // area, boss, second fight: a fight lost and fought again is one
  std::set<int> rematches;                       // bosses fought again in the hall
  int rematches_won = -1;                        // portals closed when the final room was entered
};

class WholeGame {
 public:
  // Power-on, then the movie's keys through the real main loop, pass by pass. Only the last pass,
  // where a window showing the movie closes, is drawn.
  void replay(const Movie& movie) {
    placeholder_fixture::link_shared_set(road_.harness().dir());
    HeadlessSkipPixels(1);
    road_.power_on();
    road_.harness().hold_script(movie.keys);
    for (int pass = 0; pass < movie.frames; ++pass) {
      if (pass == movie.frames - 1) HeadlessSkipPixels(0);
      road_.step(1);
      note();
    }
    HeadlessSkipPixels(1);
  }

  // A through the ending's screens until the title shows. False when it never does.
  bool on_to_the_title(int limit) {
    for (int pass = 0; pass < limit; ++pass) {
      if (g_main_mode == 0 && g_front_end_scene == kSceneTitle) return true;
      if (pass % 8 == 0) road_.harness().hold_next(1, {key::A});
      road_.step(1);
    }
    return false;
  }

  const std::map<int, Road>& slots() const { return slots_; }

 private:
  void note() {
    if (g_main_mode != 1) return;
    Road& road = slots_[g_current_save_slot];
    if (road.areas.empty() || road.areas.back() != Area) {
      road.areas.push_back(Area);
      if (Area == 17 && road.rematches_won < 0)
        road.rematches_won = static_cast<int>(std::count(g_portal_flags, g_portal_flags + kRematchBosses, 1));
    }
    if (g_boss_row >= 0 && g_boss_phase == kPhaseFight) {
      const GameObject& boss = g_objects[g_boss_row];
      if (boss.type == 24 && boss.life > 0) {
        road.fights.insert({Area, boss.kind, g_final_second_fight});
        if (Area == 15) road.rematches.insert(boss.kind);
      }
    }
  }

  FrontEndRoad road_;
  std::map<int, Road> slots_;
};

// One slot's game, as its save file and the character's records in the common file keep it.
void expect_slot_cleared(int slot_no, int character) {
  const SaveSlot& slot = g_save_slots[slot_no];
  EXPECT_EQ(slot.character, character);
  EXPECT_EQ(slot.difficulty, 1) << "normal";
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
  EXPECT_EQ(g_trophy_flags[character == 0 ? 0 : 1], 1) << "the character's clear trophy";
}

// Trophies after `clears` first clears on normal difficulty, one per slot: each of the run trophies
// is held exactly when one of those games earned it.
void expect_trophies(int clears) {
  // Each first clear on normal difficulty pays 150 Syega besides what trophy banners paid.
  EXPECT_GE(g_common_data.Syega, 150 * clears);
  EXPECT_EQ(read_save_int(kCommonDataFile, 0), g_common_data.Syega);
  EXPECT_EQ(g_common_data.Syega, g_common_data.syega_earned) << "nothing was spent";
  EXPECT_EQ(g_trophy_flags[2], 0);
  EXPECT_EQ(g_trophy_flags[3], 0);
  bool earned[10] = {};
  for (int slot_no = 0; slot_no < clears; ++slot_no) {
    const SaveSlot& slot = g_save_slots[slot_no];
    const bool nothing_found = std::none_of(slot.pure_syega, slot.pure_syega + 12, [](int f) { return f == 1; });
    const bool nothing_bought = std::all_of(slot.upgrade_levels, slot.upgrade_levels + 10, [](int l) { return l <= 0; });
    earned[4] |= slot.play_time <= 162000;
    earned[5] |= nothing_found;
    earned[6] |= nothing_bought;
    earned[7] |= slot.high_power_ups == 0;
    earned[8] |= slot.hits_taken <= 5;
    earned[9] |= slot.deaths == 0;
  }
  for (int t = 4; t <= 9; ++t) EXPECT_EQ(g_trophy_flags[t], earned[t] ? 1 : 0) << "trophy " << t;
  EXPECT_EQ(g_trophy_flags[6], 1) << "nothing was bought in the upgrade shop";
  EXPECT_FALSE(read_bytes(kTrophyFile).empty());
}

// Lit screen px where the staff roll's closing block (its last rows, indented alike) stands once the
// roll has stopped, and under it, where the roll leaves the screen black.
struct RollEnd {
  int in_block = 0, below = 0;
};

RollEnd lit_at_roll_end() {
  const StaffRollRow* first = nullptr;
  const StaffRollRow* last = nullptr;
  for (const StaffRollRow& row : g_staff_roll_rows) {
    if (row.y == 0) break;
    if (!first || row.x != first->x) first = &row;
    last = &row;
  }
  const uint32_t* screen = HeadlessPresentedFrame();
  const int top = std::max(0, 3 * first->y - kStaffRollEnd);
  const int bottom = std::min(kScreenHeight, 3 * (last->y + 16) - kStaffRollEnd);
  RollEnd lit;
  for (int y = top; y < kScreenHeight; ++y)
    for (int x = y < bottom ? 3 * (first->x + 13) : 0; x < kScreenWidth; ++x)
      if ((screen[size_t(y) * kScreenWidth + x] & 0xFFFFFFu) != 0) (y < bottom ? lit.in_block : lit.below) += 1;
  return lit;
}

// The movie of each character: the first character's game from power-on in slot 0; the second
// character's opens with that same game (the second character is chosen only after a first clear)
// and then plays its own in slot 1.
class WholeGameOf : public ::testing::TestWithParam<int> {};

TEST_P(WholeGameOf, FromPowerOnThroughTheEndingBackToTheTitle) {
  const int character = GetParam();
  const Movie movie = load_movie(std::string(QM_SOURCE_DIR) + "/tools/playthrough/movies/wholegame_c" +
                                 std::to_string(character) + ".txt");
  ASSERT_GT(movie.frames, 0);
  WholeGame game;
  ASSERT_NO_FATAL_FAILURE(game.replay(movie));
  ASSERT_EQ(g_main_mode, 4) << "the movie ends in area " << Area << ", main mode " << g_main_mode
                            << ", not in the ending";
  // A window playing the movie (its `# run:` line's passes) closes on the staff roll, stopped at its
  // closing block: the whole ending is seen.
  EXPECT_EQ(g_ending_state, kEndingStaffRoll) << "the movie stops before the staff roll";
  EXPECT_EQ(g_staff_roll_scroll, kStaffRollEnd) << "the movie stops before the roll ends";
  const RollEnd lit = lit_at_roll_end();
  EXPECT_GT(lit.in_block, 10000) << "the roll's closing block is not on screen";
  EXPECT_LT(lit.below, 100) << "the screen under the roll's closing block is not black";
  ASSERT_TRUE(game.on_to_the_title(20000)) << "stalled in main mode " << g_main_mode << ", scene "
                                           << g_front_end_scene;
  EXPECT_EQ(Area, 0);

  ASSERT_EQ(game.slots().size(), static_cast<size_t>(character + 1));
  for (const auto& [slot_no, road] : game.slots()) {
    SCOPED_TRACE("slot " + std::to_string(slot_no));
    // Every stage part and boss room, the final part, the hall, the six rematches and the final
    // room's two fights, each won (a lost fight sends the player back to fight it again).
    for (int area = 0; area <= 17; ++area)
      EXPECT_NE(std::find(road.areas.begin(), road.areas.end(), area), road.areas.end()) << "area " << area;
    EXPECT_EQ(road.rematches.size(), 6u);
    EXPECT_EQ(road.rematches_won, 6);
    EXPECT_EQ(road.fights.size(), 7u + 6u + 2u);
    expect_slot_cleared(slot_no, slot_no);
  }
  expect_trophies(character + 1);
}

INSTANTIATE_TEST_SUITE_P(WholeGame, WholeGameOf, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Character" + std::to_string(info.param);
                         });

}  // namespace
