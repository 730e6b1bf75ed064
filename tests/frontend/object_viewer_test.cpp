// The object viewer opened from the title with E and driven with keys: its bench set-up, the kind
// number kept inside the name table, spawning at the spawn point, and the way back to the title.
#include <cstring>

#include "front_end_run.h"
#include "stage/area_tables.h"

namespace {

// The kind the name table lists as TitleParticleEffectNum.
constexpr int kParticle = 57;

// Searches from row 1, past the player's row 0, and returns the first live effect-class object of
// the kind, or -1 when there is none.
int find_viewer_object(int kind) {
  for (int row = 1; row < kObjectRows; ++row) {
    const GameObject& o = g_objects[row];
    if (o.life > 0 && o.type == kEffectClass && o.kind == kind) return row;
  }
  return -1;
}

// Each run writes track 1, starts on the title with every loading group loaded, waits 40 passes
// and presses E, so each test begins in a fresh viewer.
class ViewerRun : public FrontEndRun {
 public:
  ViewerRun() {
    write_music(1);
    start_in(kSceneTitle);
    step(40);
    press({scan::kE});
  }
};

TEST(ObjectViewer, EOnTheTitleOpensAnEmptyBench) {
  ViewerRun run;
  EXPECT_EQ(g_front_end_scene, kSceneObjectViewer);
  EXPECT_FALSE(FrontEndRun::music_playing(1));
  // Non-zero values are seeded here so the viewer's first frame can be seen resetting them to 0.
  g_block_coll_count = 5;
  wx = 300;
  run.step();
  EXPECT_EQ(Area, -1);
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(g_block_coll_count, 0);
  const GameObject& player = g_objects[0];
  EXPECT_GT(player.life, 0);
  EXPECT_EQ(player.type, kPlayerClass);
  EXPECT_EQ(player.visibility, 0);
  EXPECT_EQ(player.gravity, 0);
  // The player is invisible and weightless, with a muteki count above 99000.
  EXPECT_GT(player.muteki, 99000);
  EXPECT_EQ(g_object_viewer_ready, 1);
  const int particles = FrontEndRun::live_effects(kParticle);
  run.step(200);
  // Over 200 passes the count of particles must not grow.
  EXPECT_LE(FrontEndRun::live_effects(kParticle), particles) << "no rising particles here";
  EXPECT_FLOAT_EQ(player.cy, 120) << "weightless";
}

// Left and Right step the kind by 1, and with S held by 10. The result is kept between 0 and 255,
// so 5 - 10 gives 0 and 250 + 10 gives 255. Kinds from 139 up have an empty name, though the
// cursor still reaches them.
TEST(ObjectViewer, KindNumberStepsAndStaysInsideTheNameTable) {
  struct Case {
    int from;
    std::initializer_list<int> keys;
    int held;  // passes the keys are held
    int to;
  };
  const Case cases[] = {
      {0, {scan::kLeft}, 1, 0},
      {0, {scan::kRight}, 1, 1},
      {0, {scan::kRight, scan::kS}, 1, 10},
      {20, {scan::kLeft, scan::kS}, 1, 10},
      {5, {scan::kLeft, scan::kS}, 1, 0},       // would be -4
      {250, {scan::kRight, scan::kS}, 1, 255},  // would be 260
      {255, {scan::kRight}, 1, 255},
      {0, {scan::kRight}, 21, 3},  // held: counters 1, 18 and 21 step
      {7, {scan::kRight, scan::kA}, 3, 7},  // with L held the arrows move the spawn point
  };
  for (const Case& c : cases) {
    ViewerRun run;
    // One pass lets the bench set up before the kind is seeded, and the pass after the hold lets
    // the scene read the last keys.
    run.step();
    g_menu_cursor = c.from;
    run.hold(c.held, c.keys);
    run.step();
    EXPECT_EQ(g_menu_cursor, c.to) << "from " << c.from << " held " << c.held;
  }
  EXPECT_STREQ(object_viewer_kind_name(57), "TitleParticleEffectNum");
  EXPECT_STREQ(object_viewer_kind_name(138), "SetSKillEffect");
  for (int kind : {139, 146, 255, 256, -1}) EXPECT_STREQ(object_viewer_kind_name(kind), "") << kind;
}

TEST(ObjectViewer, ASpawnsTheKindAtTheSpawnPoint) {
  ViewerRun run;
  run.step();
  // This value becomes the spawned object's mtyp.
  g_menu_values[0] = 2;
  const int ox = g_object_viewer_offset_x;
  // Four passes of A with Right and Up move the spawn point 20 right and 20 up.
  run.hold(4, {scan::kA, scan::kRight, scan::kUp});
  run.step();
  EXPECT_EQ(g_object_viewer_offset_x, ox + 20);
  EXPECT_EQ(g_object_viewer_offset_y, -20);

  g_menu_cursor = 200;  // runs no behaviour
  run.press({scan::kZ});
  const int row = find_viewer_object(200);
  ASSERT_GE(row, 30);
  EXPECT_EQ(g_objects[row].mtyp, 2);
  // The object is placed at x 200 plus the spawn point's x offset, and at y 100.
  EXPECT_FLOAT_EQ(g_objects[row].cx, 200 + ox + 20);
  EXPECT_FLOAT_EQ(g_objects[row].cy, 100);
  run.press({scan::kZ});
  EXPECT_EQ(FrontEndRun::live_effects(200), 2) << "one object per press";

  g_menu_values[0] = 0;
  // With mtyp 0, kind 11 lands in row 20 rather than in row 30 or above.
  g_menu_cursor = 11;  // a kind placed from row 20
  run.press({scan::kZ});
  EXPECT_EQ(find_viewer_object(11), 20);

  run.press({scan::kS});
  EXPECT_EQ(g_objects[0].facing, 0) << "R turns the player";
  run.press({scan::kV});
  EXPECT_EQ(FrontEndRun::live_rows(), 1) << "X clears all but the player";
  EXPECT_GT(g_objects[0].life, 0);
  // After the clear the timer reads 16.
  EXPECT_EQ(g_object_viewer_timer, 16);
  run.press({scan::kC});
  EXPECT_EQ(g_object_viewer_timer, 0) << "Y sets the timer back";
}

// Each kind from 0 to 139 is spawned and run for 20 passes. The viewer must still be open in main
// mode 0, and V clears the bench before the next kind.
TEST(ObjectViewer, EveryKindRunsOnTheBench) {
  ViewerRun run;
  run.step();
  for (int kind = 0; kind < 140; ++kind) {
    g_menu_cursor = kind;
    run.press({scan::kZ});
    run.step(20);
    EXPECT_EQ(g_front_end_scene, kSceneObjectViewer) << kind;
    EXPECT_EQ(g_main_mode, 0) << kind;
    run.press({scan::kV});
  }
}

TEST(ObjectViewer, BReturnsToTheTitleWithAPlayableArea) {
  ViewerRun run;
  const int title_frames = g_scene_frame;
  run.step(10);
  // Moving the spawn point left here lets the re-entry check show that the offset is kept.
  run.hold(3, {scan::kA, scan::kLeft});
  run.step();
  const int ox = g_object_viewer_offset_x;
  g_menu_cursor = 40;
  run.press({scan::kX});
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  EXPECT_EQ(Area, 0);
  EXPECT_EQ(g_menu_cursor, 0);
  EXPECT_EQ(g_object_viewer_ready, 0);
  EXPECT_EQ(FrontEndRun::live_rows(), 0);
  // 10 + 3 + 1 + 2 passes have run since the count was read, so it must read title_frames + 16.
  EXPECT_EQ(g_scene_frame, title_frames + 16) << "the title goes on from its own count";
  run.step();
  EXPECT_FALSE(FrontEndRun::music_playing(1)) << "the title starts its music only on its first frame";

  // Back in, the spawn point is where it was.
  run.press({scan::kE});
  run.step();
  // Back in the viewer, the spawn point keeps its offset while the kind starts again from 0.
  EXPECT_EQ(g_object_viewer_offset_x, ox);
  EXPECT_EQ(g_menu_cursor, 0);
  run.press({scan::kX});

  // The title's game-over shortcut now continues into a real stage part.
  run.press({scan::kO});
  ASSERT_EQ(g_main_mode, 3);
  // After the shortcut, 200 passes run before Z, and Z then leads into play in Area 0.
  run.step(200);
  run.press({scan::kZ});
  EXPECT_EQ(g_main_mode, 1);
  EXPECT_EQ(Area, 0);
}

}  // namespace
