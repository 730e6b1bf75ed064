// The title screen and the title menu played with keys through the real main loop, and the framed
// menu window seen in the back buffer.
#include "front_end_run.h"
#include "frontend/menu_window.h"
#include "frontend/title_scenes.h"
#include "resources/sprite_tables.h"

namespace {

// Object kinds counted by live_effects: the rising particles and the new-item badges.
constexpr int kParticle = 57;
constexpr int kBadge = 135;

// ---- title screen ----

TEST(TitleScreen, KeysOpenTheMenuTheViewerOrTheGameOverScreen) {
  // Each case presses keys on one title frame and expects the scene, the main mode and whether
  // track 1 still plays.
  struct Case {
    std::initializer_list<int> keys;
    int read_at;  // the title frame that sees the press
    int scene, main_mode;
    bool music_on;
  };
  // Z is A, E opens the object viewer and stops the title track, O sets main mode 3 without
  // leaving the title, and X, Space and Down do nothing.
  const Case cases[] = {
      {{scan::kZ}, 10, kSceneTitle, 0, true},  // the first frames take no A
      {{scan::kZ}, 11, kSceneTitleMenu, 0, true},
      {{scan::kE}, 5, kSceneObjectViewer, 0, false},
      {{scan::kZ, scan::kE}, 40, kSceneObjectViewer, 0, false},  // E wins over A
      {{scan::kO}, 5, kSceneTitle, 3, true},
      {{scan::kX, scan::kSpace, scan::kDown}, 40, kSceneTitle, 0, true},
  };
  for (const Case& c : cases) {
    FrontEndRun run;
    FrontEndRun::write_music(1);
    run.start_in(kSceneTitle);
    // A stale cursor that every outcome must reset to 0.
    g_menu_cursor = 4;
    // Frames 0 to read_at - 1 pass first, so the press is read on frame read_at.
    run.step(c.read_at - 1);
    run.press(c.keys);
    EXPECT_EQ(g_front_end_scene, c.scene) << "read at " << c.read_at;
    EXPECT_EQ(g_main_mode, c.main_mode) << "read at " << c.read_at;
    EXPECT_EQ(FrontEndRun::music_playing(1), c.music_on) << "read at " << c.read_at;
    EXPECT_EQ(g_menu_cursor, 0);
    EXPECT_EQ(g_scene_frame, c.read_at + 1) << "no key sets the title's count back";
  }
}

TEST(TitleScreen, ParticlesRiseEveryThirtyFramesAndTwiceOnEveryNinetieth) {
  FrontEndRun run;
  run.start_in(kSceneTitle);
  run.step();  // frame 0: the dispatcher's particle and the title's
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 2);
  run.step(30);
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 3);
  run.step(60);  // frames 31..90
  // Frame 0 gives 2 particles and frame 30 makes 3; frame 60 adds one and frame 90 adds two,
  // giving 6, and none has expired within these 91 frames.
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 6);
}

TEST(TitleScreen, LeftAloneItReplaysTheOpeningAndComesBack) {
  FrontEndRun run;
  // Track 0 plays during the opening and track 1 on the title.
  FrontEndRun::write_music(0, 2.0);
  FrontEndRun::write_music(1);
  run.start_in(kSceneTitle);
  run.step(2);
  EXPECT_TRUE(FrontEndRun::music_playing(1));
  // Presses other than A do not hold the timer back.
  for (int f = 100; f < 2600; f += 500) {
    // Steps up to scene frame f (100, 600, ..., 2100) before each X press.
    run.step(f - g_scene_frame);
    run.press({scan::kX});
  }
  ASSERT_TRUE(run.step_until([] { return g_scene_frame == 2700; }, 2700));
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  EXPECT_GT(FrontEndRun::live_effects(kParticle), 0);
  // Frame 2700 is still the title; the pass after it switches to the opening, drops the menu rows
  // and stops track 1.
  run.step();
  EXPECT_EQ(g_front_end_scene, kSceneOpening);
  EXPECT_EQ(FrontEndRun::live_rows(), 0);
  EXPECT_FALSE(FrontEndRun::music_playing(1));
  EXPECT_FALSE(FrontEndRun::music_playing(0)) << "until the opening's first frame";
  run.step();
  EXPECT_TRUE(FrontEndRun::music_playing(0));

  // The opening ends by itself within kOpeningFrames passes and hands back to the title.
  ASSERT_TRUE(run.step_until([] { return g_front_end_scene != kSceneOpening; }, kOpeningFrames));
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  run.step();
  EXPECT_TRUE(FrontEndRun::music_playing(1));
  EXPECT_EQ(g_scene_frame, 2) << "the idle timer starts over";
}

// ---- title menu ----

struct MenuCase {
  bool cleared;  // trophy 0 held: six rows
  std::initializer_list<int> moves;
  int row, scene;
};

TEST(TitleMenu, RowsWrapAndAOpensTheScreenOfTheRow) {
  // Rows: 0 new or continue, 1 options, 2 manual, 3 trophies, and with trophy 0 also 4 unlock shop
  // and 5 extras; Up from 0 wraps to the last row, and as many Downs as there are rows wrap back
  // to 0.
  const MenuCase cases[] = {
      {false, {scan::kUp}, 3, kSceneTrophyList},
      {false, {scan::kDown, scan::kDown, scan::kDown, scan::kDown}, 0, kSceneNewOrContinue},
      {false, {scan::kDown}, 1, kSceneOptionsMenu},
      {false, {scan::kDown, scan::kDown}, 2, kSceneManual},
      {true, {scan::kUp}, 5, kSceneExtrasMenu},
      {true, {scan::kUp, scan::kUp}, 4, kSceneUnlockShop},
      {true, {scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown}, 0, kSceneNewOrContinue},
  };
  for (const MenuCase& c : cases) {
    FrontEndRun run;
    run.start_in(kSceneTitleMenu, 180);
    g_trophy_flags[0] = c.cleared ? 1 : 0;
    run.step();
    ASSERT_EQ(FrontEndRun::live_effects(kParticle), 1);
    for (int key : c.moves) run.press({key});
    EXPECT_EQ(g_menu_cursor, c.row) << "cleared " << c.cleared;
    EXPECT_EQ(g_cursor_idle_frames, 0);
    run.press({scan::kZ});
    EXPECT_EQ(g_front_end_scene, c.scene) << "row " << c.row;
    // Every screen opened from the menu starts on its row 0, and no badge outlives the menu.
    EXPECT_EQ(g_menu_cursor, 0);
    EXPECT_EQ(FrontEndRun::live_effects(kBadge), 0);
    // Only the manual clears the particles away.
    EXPECT_EQ(FrontEndRun::live_effects(kParticle), c.scene == kSceneManual ? 0 : 1) << "row " << c.row;
  }
}

TEST(TitleMenu, NewGameOpensOnContinueOnceASlotIsInUse) {
  FrontEndRun run;
  // A save slot marked in use makes New game open its next screen on row 1, the continue choice.
  SaveSlot slot = cleared_save_slot();
  slot.in_use = 1;
  write_save_slot_file(11, slot);
  run.start_in(kSceneTitleMenu, 200);
  run.press({scan::kZ});
  EXPECT_EQ(g_front_end_scene, kSceneNewOrContinue);
  EXPECT_EQ(g_menu_cursor, 1);
}

TEST(TitleMenu, NewItemBadgesHopUntilTheirRowIsOpened) {
  FrontEndRun run;
  CommonData common = default_common_data();
  // With row 5 already seen, row 4 is left as the only badge once trophy 0 adds both rows.
  common.title_item5_seen = 1;
  write_common_data_file(common);
  run.start_in(kSceneTitleMenu, 1);  // no dispatcher particle
  g_trophy_flags[0] = 1;
  run.step();
  ASSERT_EQ(FrontEndRun::live_effects(kBadge), 1) << "only the unlock shop is new";
  const GameObject& badge = g_objects[30];
  EXPECT_EQ(badge.kind, kBadge);
  EXPECT_FLOAT_EQ(badge.cx, 64);
  // Sixty more frames still count one badge: it is not spawned again while the menu stays open.
  run.step(60);
  EXPECT_EQ(FrontEndRun::live_effects(kBadge), 1) << "one badge per visit";

  // Up twice from row 0 wraps to 5 and then 4, the unlock shop; opening it sets title_item4_seen.
  run.press({scan::kUp});
  run.press({scan::kUp});
  run.press({scan::kZ});
  EXPECT_EQ(g_front_end_scene, kSceneUnlockShop);
  EXPECT_EQ(g_common_data.title_item4_seen, 1);
  EXPECT_EQ(FrontEndRun::live_effects(kBadge), 0);
  // Re-enters the menu directly; the stored seen flag keeps row 4 without a badge.
  FrontEndRun::enter(kSceneTitleMenu, 1);
  run.step(2);
  EXPECT_EQ(FrontEndRun::live_effects(kBadge), 0) << "an opened row is not new again";
}

TEST(TitleMenu, BGoesBackToTheStartOfTheTitle) {
  FrontEndRun run;
  FrontEndRun::write_music(1);
  run.start_in(kSceneTitle);
  run.step(30);
  run.press({scan::kZ});
  ASSERT_EQ(g_front_end_scene, kSceneTitleMenu);
  ASSERT_GT(FrontEndRun::live_rows(), 0);
  run.press({scan::kDown});
  run.press({scan::kX});
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  // B starts the title's frame count over at 1 while track 1 keeps running, as g_current_music
  // confirms.
  EXPECT_EQ(g_scene_frame, 1);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_cursor_idle_frames, 0);
  EXPECT_EQ(FrontEndRun::live_rows(), 0);
  run.step();
  EXPECT_TRUE(FrontEndRun::music_playing(1)) << "the title's track plays on";
  EXPECT_EQ(g_current_music, 1);

  // A and B together: A wins.
  run.step(20);
  // After 20 frames the title accepts A again and opens the menu; on the menu, Z and X together
  // resolve to A.
  run.press({scan::kZ});
  run.press({scan::kZ, scan::kX});
  EXPECT_EQ(g_front_end_scene, kSceneNewOrContinue);
}

// Cursor 5 is past row 3, the last row of the four-row menu; the next pass resets it to 0, and Up
// then wraps to 3.
TEST(TitleMenu, ACursorOutOfRangeStartsAtTheTop) {
  FrontEndRun run;
  run.start_in(kSceneTitleMenu, 200);
  g_menu_cursor = 5;  // left by a screen of the six-row menu
  run.step();
  EXPECT_EQ(g_menu_cursor, 0);
  run.press({scan::kUp});
  EXPECT_EQ(g_menu_cursor, 3);
}

// ---- menu window ----

constexpr int kSheet = 8;

// Sheet 8 frames 0..127 as solid pictures of distinct colours; corners 16 virtual px square.
class TitleMenuWindow : public ::testing::Test {
 protected:
  // Each of the 128 frames of sheet 8 becomes a 48x48 solid picture whose red channel is its frame
  // number, so frame_at can tell which frame covers a point.
  void SetUp() override {
    run.start();
    for (int frame = 0; frame < 128; ++frame) {
      const int handle = solid_picture("piece" + std::to_string(frame) + ".tga", 48, 48, colour_of(frame));
      set_sprite_handle(0, 0, kSheet, frame, handle);
    }
    ClearTargetScreen();
  }
  // Opaque, with red = frame, green 0x40 and blue 255 - frame; for frames 0-127 blue is at least
  // 128, so no piece ever equals the opaque black that frame_at reads as nothing drawn.
  static uint32_t colour_of(int frame) { return 0xFF000000u | uint32_t(frame) << 16 | 0x4000u | uint32_t(255 - frame); }
  // The frame seen at virtual (x, y).
  static int frame_at(int x, int y) {
    // The back buffer holds three pixels per virtual pixel, and the play field starts 13 virtual
    // pixels in: virtual (0, 85) reads pixel (39, 255).
    const uint32_t p = back_pixel(3 * (x + 13), 3 * y);
    if (p == 0xFF000000u) return -1;
    return int(p >> 16 & 0xFF);
  }
  FrontEndRun run;
};

TEST_F(TitleMenuWindow, PiecesOfEveryStyle) {
  struct Case {
    int style, base, background;
  };
  // Each style's base frame and background frame; styles 17, 18 and 20 reuse the edge pieces of 1,
  // 2 and 4 with background 116, which styles 3 and 4 also use.
  const Case cases[] = {{0, 3, 43}, {1, 67, 44}, {2, 75, 45}, {3, 108, 116}, {4, 117, 116},
                        {17, 67, 116}, {18, 75, 116}, {20, 117, 116}};
  for (const Case& c : cases) {
    ClearTargetScreen();
    draw_menu_window(c.style, 100, 50, 200, 120);
    const int b = c.base;
    EXPECT_EQ(frame_at(150, 85), c.background) << "style " << c.style;
    // Pieces counted from base: the four corners (top-left, top-right, bottom-left, bottom-right),
    // then the left and right edges, then the top and bottom edges.
    EXPECT_EQ(frame_at(101, 51), b) << "style " << c.style;
    EXPECT_EQ(frame_at(198, 51), b + 1) << "style " << c.style;
    EXPECT_EQ(frame_at(101, 118), b + 2) << "style " << c.style;
    EXPECT_EQ(frame_at(198, 118), b + 3) << "style " << c.style;
    EXPECT_EQ(frame_at(101, 85), b + 4) << "style " << c.style;
    EXPECT_EQ(frame_at(198, 85), b + 5) << "style " << c.style;
    EXPECT_EQ(frame_at(150, 51), b + 6) << "style " << c.style;
    EXPECT_EQ(frame_at(150, 118), b + 7) << "style " << c.style;
    // Nothing is drawn outside the window: x 99 lies left of it, and x 200, its right bound, stays
    // empty.
    EXPECT_EQ(frame_at(99, 85), -1) << "style " << c.style;
    EXPECT_EQ(frame_at(200, 85), -1) << "style " << c.style;
  }
}

TEST_F(TitleMenuWindow, NarrowPlainWindowsHaveNoBackgroundAndStylesOutsideTheTableDrawNothing) {
  // Without its side edges the middle of a narrow window shows whether a background was drawn.
  set_sprite_handle(0, 0, kSheet, 117 + 4, 0);
  set_sprite_handle(0, 0, kSheet, 117 + 5, 0);
  // A window 12 px wide gets no background while one 13 px wide does, so the threshold lies
  // between them.
  draw_menu_window(4, 100, 50, 112, 120);  // 12 px wide
  EXPECT_EQ(frame_at(106, 85), -1);
  draw_menu_window(4, 100, 50, 113, 120);
  EXPECT_EQ(frame_at(106, 85), 116);
  // Styles outside the table: 5 and 15 between 4 and 17, 21 above 20, and -1 below 0.
  for (int style : {5, 15, 21, -1}) {
    ClearTargetScreen();
    draw_menu_window(style, 100, 50, 200, 120);
    EXPECT_EQ(frame_at(150, 85), -1) << style;
    EXPECT_EQ(frame_at(101, 51), -1) << style;
  }
}

TEST_F(TitleMenuWindow, ClippedToThePlayField) {
  draw_menu_window(1, -20, 50, 60, 120);
  // Pixel 38 is one left of virtual x 0 (3 x 13 = 39), so the part of the window off the play
  // field is not drawn, while virtual x 0 shows background 44.
  EXPECT_EQ(back_pixel(38, 200), 0xFF000000u);
  EXPECT_EQ(frame_at(0, 85), 44);
  draw_menu_window(1, 380, 50, 420, 120);
  // 1239 = 3 x (400 + 13), the first pixel right of virtual x 399.
  EXPECT_EQ(back_pixel(1239, 200), 0xFF000000u);
  EXPECT_EQ(frame_at(399, 85), 44);
}

}  // namespace
