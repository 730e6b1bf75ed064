// The enemy and boss books opened as the extras menu opens them and driven with keys: browsing with
// the rows trophy 0 adds, the live preview on its floor beside the dummy player, the values and
// defeat counts shown, the boss's pose and line on A, and B back to the extras menu.
#include <string>
#include <vector>

#include "front_end_run.h"
#include "frontend/books.h"
#include "resources/sprite_tables.h"
#include "shell/sound.h"
#include "stage/area_tables.h"

namespace {

constexpr float kWx = 96, kWy = 32;  // the camera where play left it
constexpr int kUp = scan::kUp, kDown = scan::kDown, kA = scan::kZ, kB = scan::kX;

class BookRun : public FrontEndRun {
 public:
  // Slot 0 in play, then the book as the extras menu opens it: cursor 0, idle counter 0, no objects.
  BookRun(int scene, int trophy0 = 0, int character = 0, int difficulty = 1) {
    start_in(kSceneExtrasMenu, 0);
    g_current_save_slot = 0;
    g_save_slots[0] = cleared_save_slot();
    g_save_slots[0].in_use = 1;
    g_save_slots[0].character = character;
    g_save_slots[0].difficulty = difficulty;
    g_trophy_flags[0] = trophy0;
    g_enemy_book_top = g_enemy_book_spawned = g_boss_book_top = g_boss_book_spawned = 0;
    g_final_second_fight = 0;
    wx = kWx;
    wy = kWy;
    clear_all_objects();
    g_menu_cursor = 0;
    g_cursor_idle_frames = 0;
    g_front_end_scene = scene;
    step();
  }
};

const GameObject& preview() { return g_objects[kBookPreviewRow]; }

// Rows of the enemy book: the kind shown, its floor and the stage variant it is drawn with.
struct EnemyRow {
  int kind, floor, variant;
};
const EnemyRow kEnemyRows[40] = {
    {0, 110, 0},  {5, 110, 0},  {3, 110, 0},  {7, 110, 0},  {1, 110, 0},  {19, 110, 0}, {4, 130, 0},
    {2, 110, 0},  {9, 110, 0},  {6, 110, 0},  {11, 110, 0}, {12, 130, 1}, {13, 110, 0}, {14, 110, 0},
    {15, 110, 0}, {17, 130, 0}, {18, 130, 0}, {23, 110, 0}, {24, 110, 0}, {25, 110, 0}, {29, 110, 0},
    {30, 110, 0}, {32, 140, 0}, {33, 110, 3}, {31, 110, 0}, {41, 110, 4}, {43, 110, 0}, {44, 110, 0},
    {46, 110, 0}, {47, 110, 0}, {48, 110, 0}, {50, 110, 5}, {52, 110, 0}, {53, 110, 5}, {34, 110, 6},
    {35, 110, 6}, {37, 130, 6}, {38, 130, 6}, {39, 110, 6}, {40, 110, 6},
};

// ---- browsing ----

struct Move {
  int key;
  int passes;  // 1: a press; more: held that long
};

void apply(BookRun& run, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    if (m.passes == 1) {
      run.press({m.key});
    } else {
      run.hold(m.passes, {m.key});
      run.step();
    }
  }
}

TEST(EnemyBook, BrowsingWrapsOnPressesStopsWhenHeldAndScrollsNineRows) {
  struct Case {
    int trophy0;
    std::vector<Move> moves;
    int cursor, top;
  };
  const Case cases[] = {
      {0, {{kUp, 1}}, 33, 25},
      {0, {{kUp, 1}, {kDown, 1}}, 0, 0},
      {0, {{kDown, 17}}, 1, 0},  // counters 1..17: the press alone
      {0, {{kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1},
           {kDown, 1}}, 9, 1},
      {0, {{kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 1},
           {kDown, 1}, {kUp, 1}, {kUp, 1}}, 7, 1},
      {0, {{kDown, 25}}, 3, 0},    // counters 1, 18 and 24
      {0, {{kDown, 400}}, 33, 25},  // held: stops on the last row
      {0, {{kUp, 1}, {kUp, 400}}, 0, 0},
      {1, {{kUp, 1}}, 39, 31},
      {1, {{kDown, 400}}, 39, 31},
      {1, {{kUp, 1}, {kDown, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    BookRun run(kSceneEnemyBook, c.trophy0);
    apply(run, c.moves);
    EXPECT_EQ(g_menu_cursor, c.cursor) << "trophy " << c.trophy0 << ", " << c.moves.size() << " moves";
    EXPECT_EQ(g_enemy_book_top, c.top) << "trophy " << c.trophy0 << ", " << c.moves.size() << " moves";
    EXPECT_EQ(g_enemy_book_count, c.trophy0 ? 40 : 34);
    run.step();
    EXPECT_EQ(preview().kind, kEnemyRows[c.cursor].kind) << "the preview follows the cursor";
  }
}

TEST(EnemyBook, ACursorLeftOutsideTheListIsBroughtBackOnAVisibleRow) {
  struct Case {
    int trophy0, cursor, top;
    int want_cursor, want_top;
  };
  const Case cases[] = {
      {0, 39, 31, 33, 25},  // rows 34..39 are not listed without trophy 0
      {0, -4, 0, 0, 0},
      {1, 20, 0, 20, 12},
      {1, 5, 30, 5, 5},
      {0, 0, -3, 0, 0},
  };
  for (const Case& c : cases) {
    BookRun run(kSceneEnemyBook, c.trophy0);
    g_menu_cursor = c.cursor;
    g_enemy_book_top = c.top;
    g_enemy_book_spawned = 0;
    run.step();
    EXPECT_EQ(g_menu_cursor, c.want_cursor) << c.cursor;
    EXPECT_EQ(g_enemy_book_top, c.want_top) << c.cursor;
    EXPECT_EQ(preview().kind, kEnemyRows[c.want_cursor].kind) << c.cursor;
  }
}

TEST(BossBook, BrowsingWrapsOverTheBossesAndTheTopStaysZero) {
  struct Case {
    int trophy0;
    std::vector<Move> moves;
    int cursor;
  };
  const Case cases[] = {
      {0, {{kUp, 1}}, 5},
      {0, {{kUp, 1}, {kDown, 1}}, 0},
      {0, {{kDown, 400}}, 5},
      {1, {{kUp, 1}}, 8},
      {1, {{kDown, 400}}, 8},
      {1, {{kUp, 1}, {kUp, 1}}, 7},
  };
  for (const Case& c : cases) {
    BookRun run(kSceneBossBook, c.trophy0);
    apply(run, c.moves);
    EXPECT_EQ(g_menu_cursor, c.cursor);
    EXPECT_EQ(g_boss_book_top, 0);
    EXPECT_EQ(g_boss_book_count, c.trophy0 ? 9 : 6);
    run.step();
    EXPECT_EQ(preview().kind, c.cursor < 7 ? c.cursor : 7);
    EXPECT_EQ(g_final_second_fight, c.cursor == 8 ? 1 : 0);
  }
}

// ---- the previews ----

// Every row browsed with the keys, ten rows per case, each preview watched for 300 frames: it stays
// where it was put, on its floor, beside the dummy player, and nothing it spawns outlives the book's
// next frame.
class EnemyBookPreviews : public ::testing::TestWithParam<int> {};

TEST_P(EnemyBookPreviews, RunInPlaceOnTheirFloor) {
  BookRun run(kSceneEnemyBook, 1, 0, 2);
  const int first = GetParam();
  if (first > 0) g_menu_cursor = first - 1;  // the row before, left by earlier browsing
  for (int row = first; row < first + 10; ++row) {
    if (row > 0) run.press({kDown});
    ASSERT_EQ(g_menu_cursor, row);
    run.step();  // spawned on the frame after the move
    const EnemyRow& e = kEnemyRows[row];
    EXPECT_EQ(preview().kind, e.kind) << row;
    EXPECT_EQ(preview().parent, e.variant) << row;
    const float x = preview().cx;  // after its first frame: some kinds shift themselves as they set up
    EXPECT_NEAR(x, kWx + 305, 16.0f) << row;
    float start_cy = preview().cy;
    for (int frame = 0; frame < 300; ++frame) {
      run.step();
      const GameObject& p = preview();
      if (p.life <= 0) continue;
      ASSERT_NEAR(p.cx, x, 1.0f) << "row " << row << " frame " << frame;
      if (row == 7 || row == 30 || row == 34) {
        ASSERT_FLOAT_EQ(p.cy, start_cy) << "row " << row << " hovers, frame " << frame;
      }
      start_cy = p.cy;
    }
    EXPECT_EQ(g_block_coll_count, 1);
    const BlockColl& floor = g_block_colls[0];
    EXPECT_FLOAT_EQ(floor.left, kWx);
    EXPECT_FLOAT_EQ(floor.right, kWx + 400);
    EXPECT_FLOAT_EQ(floor.top, kWy + e.floor) << row;
    EXPECT_FLOAT_EQ(floor.bottom, kWy + 240);
    EXPECT_EQ(floor.type / 1000, 1) << "solid";
    const GameObject& dummy = g_objects[0];
    EXPECT_FLOAT_EQ(dummy.cx, kWx + (row == 39 ? 40 : 256)) << row;
    EXPECT_FLOAT_EQ(dummy.cy, kWy + (row == 39 ? 90 : 100)) << row;
    EXPECT_EQ(dummy.type, 0);
    EXPECT_GT(dummy.life, 0);
    for (int r = 100; r < kObjectRows; ++r) ASSERT_EQ(g_objects[r].life, 0) << "row " << row << " left " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EnemyBookPreviews, ::testing::Values(0, 10, 20, 30));

TEST(EnemyBook, TheFloorHoldsWhateverTypeTheLastAreaLeftInItsRow) {
  for (int left_type : {9999, 4005, 3005, 0}) {  // opened key block, switch blocks, nothing
    g_block_colls[0].type = left_type;
    BookRun run(kSceneEnemyBook);  // row 0: a walker, falling onto its floor
    run.step(120);
    ASSERT_GT(preview().life, 0) << left_type;
    EXPECT_NEAR(preview().bottom, kWy + 110, 2.0f) << left_type;
  }
}

// Three rows per case, each boss watched for 900 frames, on a slot of the hardest difficulty.
class BossBookPreviews : public ::testing::TestWithParam<int> {};

TEST_P(BossBookPreviews, RunInPlaceAtTheMiddleDifficultyAndKeepToTheirShownActs) {
  BookRun run(kSceneBossBook, 1, 0, 2);
  const int first = GetParam();
  if (first > 0) g_menu_cursor = first - 1;
  for (int row = first; row < first + 3; ++row) {
    if (row > 0) run.press({kDown});
    ASSERT_EQ(g_menu_cursor, row);
    run.step();
    const int boss = row < 7 ? row : 7;
    EXPECT_EQ(preview().type, kBossClass) << row;
    EXPECT_EQ(preview().kind, boss) << row;
    EXPECT_EQ(preview().parent, boss) << row;
    EXPECT_EQ(get_slot_int(7), 1);
    for (int frame = 0; frame < 900; ++frame) {
      run.step();
      const GameObject& p = preview();
      ASSERT_GT(p.life, 0) << "row " << row << " frame " << frame;
      ASSERT_NEAR(p.cx, kWx + 305 + (boss == 6 ? 16 : 0), 1.0f) << "row " << row << " frame " << frame;
      ASSERT_EQ(g_boss_max_life, 0);
      // The act the book redirects is seen at most on the frame the boss chose it.
      const int longest = boss == 4 && p.act == 2   ? 251
                          : boss == 5 && p.act == 2 ? 321
                          : boss == 6 && (p.act == 1 || p.act == 2) ? 1
                                                                    : 1 << 30;
      ASSERT_LE(p.afra, longest) << "row " << row << " act " << p.act << " frame " << frame;
    }
    EXPECT_FLOAT_EQ(g_block_colls[0].top, kWy + 110);
    EXPECT_NEAR(preview().bottom, kWy + 110, 1.0f) << "standing on the floor, row " << row;
    EXPECT_FLOAT_EQ(g_objects[0].cx, kWx + 304);
    EXPECT_FLOAT_EQ(g_objects[0].cy, kWy + 100);
    for (int r = 100; r < kObjectRows; ++r) ASSERT_EQ(g_objects[r].life, 0) << "row " << row << " left " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BossBookPreviews, ::testing::Values(0, 3, 6));

// ---- the boss's pose and line ----

TEST(BossBook, AStrikesTheBossesPoseWithTheLineOfTheSlotsCharacter) {
  struct Case {
    int row, character;
    int pose, voice_set, voice_line;
  };
  const Case cases[] = {
      {0, 0, 36, 0, 10},  {0, 1, 36, 10, 9},  {1, 0, 52, 1, 9},   {1, 1, 52, 11, 14},
      {2, 0, 66, 2, 8},   {2, 1, 66, 12, 12}, {3, 0, 42, 3, 10},  {3, 1, 42, 13, 12},
      {4, 0, 60, 4, 11},  {4, 1, 60, 14, 10}, {5, 0, 56, 5, 13},  {5, 1, 56, 15, 11},
      {6, 0, 60, 6, 10},  {6, 1, 60, 16, 20}, {7, 0, 65, 7, 22},  {7, 1, 65, 17, 22},
  };
  for (const Case& c : cases) {
    BookRun run(kSceneBossBook, 1, c.character);
    g_menu_cursor = c.row;
    g_boss_book_spawned = 0;
    g_last_voice_set = g_last_voice_line = -1;
    run.step(40);
    run.press({kA});
    EXPECT_EQ(preview().afra, -189) << "row " << c.row;
    EXPECT_EQ(preview().img, c.pose) << "row " << c.row;
    EXPECT_EQ(g_last_voice_set, c.voice_set) << "row " << c.row << " character " << c.character;
    EXPECT_EQ(g_last_voice_line, c.voice_line) << "row " << c.row << " character " << c.character;
  }
}

TEST(BossBook, ASecondARestartsThePoseAndTheSecondFightHasNone) {
  BookRun run(kSceneBossBook, 1);
  g_menu_cursor = 2;
  g_boss_book_spawned = 0;
  run.press({kA});
  run.step(60);
  EXPECT_EQ(preview().afra, -129);
  run.press({kA});
  EXPECT_EQ(preview().afra, -189);
  EXPECT_EQ(preview().img, 66);

  run.press({kUp});  // row 1
  run.press({kUp});  // row 0
  run.press({kUp});  // row 8, the second fight
  ASSERT_EQ(g_menu_cursor, 8);
  run.step(10);
  g_last_voice_set = g_last_voice_line = -1;
  const int afra = preview().afra;
  run.press({kA});
  EXPECT_EQ(g_last_voice_set, -1);
  EXPECT_EQ(preview().afra, afra + 2);
}

TEST(BossBook, TheFinalBossTakesItsSecondPoseLate) {
  BookRun run(kSceneBossBook, 1);
  g_menu_cursor = 7;
  g_boss_book_spawned = 0;
  run.step(20);
  run.press({kA});
  ASSERT_EQ(preview().afra, -189);
  run.step(87);  // the book sees -102 on the next frame
  ASSERT_EQ(preview().afra, -102);
  run.step();
  EXPECT_EQ(preview().img, 68);
}

// ---- values shown ----

// The digits, dash and overflow sign of the text sheet as pictures of distinct colours.
class BookValuesTest : public ::testing::Test {
 protected:
  static constexpr int kTextSheet = 40, kTextVariant = 5;
  void install() {
    for (int frame : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 204}) {
      const int handle = solid_picture("piece" + std::to_string(frame) + ".tga", 6, 6, colour_of(frame));
      set_sprite_handle(0, kTextVariant, kTextSheet, frame, handle);
    }
  }
  static uint32_t colour_of(int frame) { return 0xFF000000u | uint32_t(frame) << 16 | 0x8000u; }
  // What stands at virtual (x, y): a digit, 'd' for the dash, 'o' for the overflow sign, '.' else.
  static char at(int x, int y) {
    const uint32_t p = back_pixel(3 * (x + 13) + 1, 3 * y + 1);
    if ((p & 0xFF00FFFFu) != 0xFF008000u) return '.';
    const int frame = int(p >> 16 & 0xFF);
    if (frame == 110) return 'd';
    if (frame == 204) return 'o';
    return frame >= 100 && frame <= 109 ? char('0' + frame - 100) : '?';
  }
  static std::string line(int y) {
    std::string s;
    for (int x : {318, 320, 332, 344}) s += at(x, y);
    return s;
  }
};

class EnemyBookValues : public BookValuesTest {};

TEST_F(EnemyBookValues, TresLifeAndTheKindsDefeats) {
  struct Case {
    int row;
    int defeats;
    const char* tres;
    const char* life;
    const char* shown_defeats;
  };
  const Case cases[] = {
      {0, 0, ".4..", ".1..", ".0.."},     // never defeated
      {1, 7, ".8..", ".12.", ".7.."},
      {5, 42, ".d..", ".d..", ".42."},    // a hazard has no tres or life
      {23, 999, ".1..", ".d..", ".999"},
      {39, 1000, ".18.", ".60.", "o..."},
      {9, 123456, ".4..", ".21.", "o..."},
      {2, -5, ".4..", ".1..", ".0.."},    // a damaged counter
  };
  for (const Case& c : cases) {
    BookRun run(kSceneEnemyBook, 1);
    install();
    g_common_data.stage_object_defeats[kEnemyRows[c.row].kind] = c.defeats;
    g_menu_cursor = c.row;
    g_enemy_book_spawned = 0;
    run.step(2);
    EXPECT_EQ(line(145), c.tres) << "row " << c.row;
    EXPECT_EQ(line(165), c.life) << "row " << c.row;
    EXPECT_EQ(line(185), c.shown_defeats) << "row " << c.row;
  }
}

class BossBookValues : public BookValuesTest {};

TEST_F(BossBookValues, LifeAndTheBossesDefeatsBothFinalRowsFromOneCounter) {
  struct Case {
    int row;
    const char* life;
    const char* defeats;
  };
  const Case cases[] = {
      {0, ".150", ".3.."}, {5, ".150", ".8.."}, {6, ".250", ".11."}, {7, ".250", "o..."}, {8, ".250", "o..."},
  };
  for (const Case& c : cases) {
    BookRun run(kSceneBossBook, 1);
    install();
    const int counters[9] = {3, 4, 5, 6, 7, 8, 11, 1000, 2};
    for (int b = 0; b < 9; ++b) g_common_data.boss_defeats[b] = counters[b];
    g_menu_cursor = c.row;
    g_boss_book_spawned = 0;
    run.step(2);
    EXPECT_EQ(line(160), c.life) << "row " << c.row;
    EXPECT_EQ(line(180), c.defeats) << "row " << c.row;
  }
}

// ---- leaving ----

TEST(EnemyBook, BReturnsToTheExtrasMenuOnItsItemAndTheNextVisitStartsAtTheTop) {
  BookRun run(kSceneEnemyBook, 1);
  run.press({kUp});
  ASSERT_EQ(g_enemy_book_top, 31);
  run.press({kB});
  EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
  EXPECT_EQ(g_menu_cursor, 2);
  EXPECT_EQ(g_enemy_book_top, 0);
  EXPECT_EQ(FrontEndRun::live_rows(), 0);
  EXPECT_FLOAT_EQ(g_block_colls[0].top, kWy + 110) << "the floor stays until an area is entered";

  g_menu_cursor = 0;
  g_front_end_scene = kSceneEnemyBook;
  run.step();
  EXPECT_EQ(preview().kind, 0) << "spawned afresh";
}

TEST(BossBook, BReturnsToTheExtrasMenuOnItsItemWithTheLineStopped) {
  BookRun run(kSceneBossBook, 1);
  FrontEndRun::write_sound("sound/cv/07_22.ogg", 3.0);
  g_menu_cursor = 8;
  g_boss_book_spawned = 0;
  run.step();
  ASSERT_EQ(g_final_second_fight, 1);
  run.press({kUp});
  run.press({kA});
  ASSERT_EQ(g_last_voice_set, 7);
  EXPECT_EQ(IsSoundPlaying(g_voice_handles[7][22]), 1);
  run.press({kB});
  EXPECT_EQ(g_front_end_scene, kSceneExtrasMenu);
  EXPECT_EQ(g_menu_cursor, 3);
  EXPECT_EQ(g_final_second_fight, 0);
  EXPECT_EQ(FrontEndRun::live_rows(), 0);
  EXPECT_EQ(IsSoundPlaying(g_voice_handles[7][22]), 0);
  EXPECT_EQ(g_last_voice_set, 7) << "no other line starts";
}

}  // namespace
