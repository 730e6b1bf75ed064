// Stage gimmicks and hazards, stepped frame by frame in the small room (floor top at y 192 from x
// -64 to 1600, view at (0, 0)) with the random numbers seeded. Each case spawns the kind as the
// spawner does and asserts on the rows it leaves: its own, the player's and the effects it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "shell/sound.h"
#include "stage/stage.h"
#include "support/ogg_fixture.h"
#include "support/stage_object_scene.h"
#include "support/stage_run.h"

namespace {

constexpr int kSpinner = 2, kBobber = 8, kFountain = 10, kPiece = 16, kDropper = 18, kFallingHazard = 19;
constexpr int kHazardA = 21, kHazardB = 22, kPadUp = 27, kPadDown = 28, kBouncer = 32;
constexpr int kLightningHazard = 49, kEmerger = 50, kSwitch = 51, kLeapingFire = 54;

constexpr int kWaterShot = 5, kBurst = 9, kDropIce = 28, kGroundSkill = 50, kSandCloud = 89, kRain = 119;

constexpr float kFloor = ObjectsScenario::kFloorTop;

// The object table as it stood before a frame, to tell which effect rows the frame made: those free
// before it, or taken again (their clock went back).
class NewRows {
 public:
  NewRows() {
    for (int i = 0; i < kObjectRows; ++i) {
      live_[i] = g_objects[i].life > 0;
      time_[i] = g_objects[i].time;
    }
  }
  std::vector<int> of(int kind, int mtyp = -1) const {
    std::vector<int> rows;
    for (int i = 1; i < kObjectRows; ++i) {
      const GameObject& o = g_objects[i];
      if (o.life <= 0 || o.type != kEffectClass || o.kind != kind || (mtyp >= 0 && o.mtyp != mtyp)) continue;
      if (!live_[i] || o.time < time_[i]) rows.push_back(i);
    }
    return rows;
  }

 private:
  bool live_[kObjectRows];
  int time_[kObjectRows];
};

bool alive(int row, int kind) {
  const GameObject& o = g_objects[row];
  return o.life > 0 && o.type >= 21 && o.type <= 23 && o.kind == kind;
}

// One stage update as play runs it: the frame, then the lightning timer's tick.
void lit_frame(StageObjectScene& s) {
  s.frame();
  g_flash_timer += 1;
}

// A short tone loaded as sound effect n, so a test can hear whether it started.
void load_test_sound(int n) {
  std::filesystem::create_directories("gimmick_sound");
  ASSERT_TRUE(fixture::write_ogg("gimmick_sound/tone.ogg", 44100, {{0.05, 0.5}}));
  g_se_handles[n] = LoadSoundFile("gimmick_sound/tone.ogg", 3, -1);
  ASSERT_GT(g_se_handles[n], 0);
}

// True when sound effect n started since the last call (and stops it).
bool heard(int n) {
  if (IsSoundPlaying(g_se_handles[n]) != 1) return false;
  StopSound(g_se_handles[n]);
  return true;
}

// ---- set-up ------------------------------------------------------------------------------------

// The first frame: sheet, picture, box around the moved centre, flags. The player stands far away
// (x 100), so no kind reacts to it yet. Boxes are whole even sizes (the fountain's 27 gives 26).
// The fountain and the falling piece name frames their area's sheet does not hold, so they are
// spawned beyond the drawn band, where the animation step leaves their set-up frame alone.
TEST(GimmicksSetUp, FirstFrameTable) {
  struct Case {
    int kind, area, d;
    float x;
    int type, img;
    float w, h, dx, dy;
    int life, tres, contact, hittable;
    float gravity;
    int block_mode, jump, visibility;
  };
  const Case cases[] = {
      {kSpinner, 0, 1, 300, 23, 30, 16, 16, 0, 0, 1, 1, 1, 1, 0.1f, 2, 0, 255},
      {kSpinner, 0, 2, 300, 23, 30, 16, 16, 0, 0, 1, 1, 1, 1, 0.2f, 2, 0, 255},
      {kBobber, 0, 1, 300, 23, 26, 24, 28, 0, 0, 1, 4, 1, 0, 0, 0, 0, 255},
      {kFountain, 0, 1, 500, 22, 28, 18, 26, 0, 0, 10, 1, 0, 0, 1, 1, 0, 0},
      {kPiece, 0, 1, 500, 22, 81, 16, 16, 0, 0, 1, 1, 1, 1, 1, 2, 0, 255},
      {kDropper, 2, 1, 300, 23, 88, 20, 12, 0, 8, 9, 5, 1, 1, 0, 1, 0, 255},
      {kFallingHazard, 2, 1, 300, 23, 58, 20, 16, 0, 0, 1, 1, 1, 2, 1, 1, 0, 255},
      {kHazardA, 4, 1, 300, 23, 310, 24, 50, 16, 0, 1, 1, 0, 0, 0, 0, 0, 255},
      {kHazardB, 4, 1, 300, 23, 309, 24, 50, 16, 0, 1, 1, 0, 0, 0, 0, 0, 255},
      {kPadUp, 6, 1, 300, 23, 54, 50, 28, 0, 16, 1, 1, 0, 0, 0, 0, 0, 255},
      {kPadDown, 6, 1, 300, 23, 55, 50, 28, 0, 16, 1, 1, 0, 0, 0, 0, 0, 255},
      {kBouncer, 6, 1, 300, 23, 234, 32, 32, 0, 0, 1, 1, 1, 2, 0.4f, 1, 1, 255},
      {kLightningHazard, 10, 1, 300, 22, 180, 16, 24, 16, 16, 1, 1, 1, 0, 0, 0, 0, 0},
      {kEmerger, 10, 1, 300, 22, 8, 16, 38, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0},
      {kSwitch, 10, 1, 300, 22, 220, 16, 48, 0, 0, 1, 1, 0, 0, 1, 1, 0, 255},
      {kLeapingFire, 10, 1, 300, 22, 200, 24, 24, 0, 0, 1, 1, 1, 2, 0, 0, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " d " << c.d);
    StageObjectScene s({.difficulty = c.d, .area = c.area});
    const int row = s.spawn_kind(c.kind, c.x, 100);
    s.frame();
    ASSERT_TRUE(alive(row, c.kind));
    const GameObject& o = g_objects[row];
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.img, c.img);
    EXPECT_FLOAT_EQ(o.right - o.left, c.w);
    EXPECT_FLOAT_EQ(o.bottom - o.top, c.h);
    EXPECT_FLOAT_EQ(o.cx, c.x + c.dx);
    EXPECT_FLOAT_EQ(o.cy, 100 + c.dy);
    EXPECT_FLOAT_EQ((o.left + o.right) / 2, o.cx);
    EXPECT_FLOAT_EQ((o.top + o.bottom) / 2, o.cy);
    EXPECT_EQ(o.life, c.life);
    EXPECT_EQ(o.tres, c.tres);
    EXPECT_EQ(o.contact, c.contact);
    EXPECT_EQ(o.hittable, c.hittable);
    EXPECT_FLOAT_EQ(o.gravity, c.gravity);
    EXPECT_EQ(o.block_mode, c.block_mode);
    EXPECT_EQ(o.jump, c.jump);
    EXPECT_EQ(o.visibility, c.visibility);
  }
}

// Its sideways drift is one of the eleven tenths from −1 to 0, each of them possible.
TEST(GimmicksSetUp, FallingSpinnerDriftsByTenthsFromMinusOneToZero) {
  StageObjectScene s({.area = 0});
  std::set<int> tenths;
  for (int n = 0; n < 300; ++n) {
    const int row = s.spawn_kind(kSpinner, 300, 50);
    s.frame();
    const float x = g_objects[row].xmov;
    const float t = std::round(x * 10);
    EXPECT_NEAR(x, t / 10, 1e-5f);
    tenths.insert(static_cast<int>(t));
    clear_object(row);
  }
  EXPECT_EQ(tenths, (std::set<int>{-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0}));
}

// ---- harm --------------------------------------------------------------------------------------

// A player overlapping each kind: the hazards hurt it, the machinery does not. The timed hazards
// are caught at the start of their window.
TEST(GimmicksHarm, HazardsHurtTheMachineryDoesNot) {
  struct Case {
    int kind, area, area_count;
    bool hurts;
  };
  const Case cases[] = {
      {kSpinner, 0, 0, true},       {kBobber, 0, 0, true},          {kFountain, 0, 0, false},
      {kPiece, 0, 0, true},         {kDropper, 2, 0, true},         {kFallingHazard, 2, 0, true},
      {kHazardA, 4, 50, true},      {kHazardA, 4, 0, false},        {kHazardB, 4, 8, true},
      {kHazardB, 4, 50, false},     {kPadUp, 6, 0, false},          {kPadDown, 6, 0, false},
      {kBouncer, 6, 0, true},       {kLightningHazard, 10, 0, true}, {kEmerger, 10, 0, false},
      {kSwitch, 10, 0, false},      {kLeapingFire, 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " clock " << c.area_count);
    StageObjectScene s({.area = c.area});
    AreaCount = c.area_count;
    const int life = s.player().life;
    s.spawn_kind(c.kind, 100, 170);
    s.frames(3);
    EXPECT_EQ(s.player().life < life, c.hurts);
  }
}

// ---- falling hazards ---------------------------------------------------------------------------

// The spinner and the piece break on the floor; the falling hazard lands and stays, still harmful.
TEST(GimmicksFalling, BreakOnTheFloorOrStayThere) {
  struct Case {
    int kind, area;
    bool stays;
    int debris_kind, debris;  // pieces it leaves on the floor at least (0: none at all)
  };
  const Case cases[] = {
      {kSpinner, 0, false, kBurst, 1},
      {kPiece, 0, false, kDropIce, 3},
      {kFallingHazard, 2, true, kBurst, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StageObjectScene s({.area = c.area}, 100);
    const int row = s.spawn_kind(c.kind, 300, 100);
    int frames = 0, debris = 0;
    for (; frames < 200 && alive(row, c.kind); ++frames) {
      const NewRows fresh;
      s.frame();
      debris += static_cast<int>(fresh.of(c.debris_kind).size());
      if (c.kind == kSpinner && alive(row, c.kind)) { EXPECT_FLOAT_EQ(g_objects[row].angl, -4.0f * (frames + 1)); }
    }
    EXPECT_EQ(alive(row, c.kind), c.stays);
    if (c.debris == 0) {
      EXPECT_EQ(debris, 0);
    } else {
      EXPECT_GE(debris, c.debris);
    }
    if (c.stays) {
      const GameObject& o = g_objects[row];
      EXPECT_EQ(o.jump, 0);
      EXPECT_NEAR(o.bottom, kFloor, 1.0f);
      EXPECT_EQ(o.contact, 1);
      EXPECT_EQ(o.hittable, 2);
      EXPECT_GE(o.img, 56);
      EXPECT_LE(o.img, 61);
    }
  }
}

// ---- the bobber --------------------------------------------------------------------------------

// Sinks about 81 px and rises back to its start, over and over every 128 frames.
TEST(GimmicksBobber, BobsOverOneHundredTwentyEightFrames) {
  StageObjectScene s({.area = 0}, 100);
  const int row = s.spawn_kind(kBobber, 300, 100);
  std::vector<float> ys;
  for (int n = 0; n < 257; ++n) {
    s.frame();
    ys.push_back(g_objects[row].cy);
  }
  EXPECT_FLOAT_EQ(ys[0], 100.0f);
  EXPECT_NEAR(ys[32], 140.0f, 2.0f);
  EXPECT_NEAR(ys[64], 181.5f, 1.0f);  // the lowest point, half a turn in
  EXPECT_NEAR(ys[96], 141.5f, 2.0f);
  for (float y : ys) {
    EXPECT_GE(y, 99.9f);
    EXPECT_LE(y, 182.5f);
  }
  for (int n = 0; n + 128 < static_cast<int>(ys.size()); ++n) EXPECT_NEAR(ys[n + 128], ys[n], 0.05f) << n;
  EXPECT_FLOAT_EQ(g_objects[row].cx, 300.0f);
}

// ---- the hidden fountain -----------------------------------------------------------------------

// Every sixth frame a splash at its top; on those frames in the last 120 of every 210 a drop too.
TEST(GimmicksFountain, SpraysEverySixthFrameAndDropsInTheLateWindow) {
  StageObjectScene s({.area = 0}, 100);
  const int row = s.spawn_kind(kFountain, 300, 170);
  int drops = 0;
  for (int n = 0; n < 430; ++n) {
    const int a = g_objects[row].afra;
    const NewRows fresh;
    s.frame();
    ASSERT_TRUE(alive(row, kFountain));
    const GameObject& f = g_objects[row];
    int splashes_here = 0;
    for (int r : fresh.of(kWaterShot, 1))
      if (g_objects[r].cx == f.cx && g_objects[r].cy == f.cy - 2) ++splashes_here;
    const std::vector<int> new_drops = fresh.of(kWaterShot, 0);
    const bool beat = a % 6 == 0;
    EXPECT_EQ(splashes_here, beat ? 1 : 0) << a;
    EXPECT_EQ(new_drops.size(), beat && a % 210 >= 90 ? 1u : 0u) << a;
    for (int r : new_drops) {
      EXPECT_FLOAT_EQ(g_objects[r].cx, f.cx);
      EXPECT_FLOAT_EQ(g_objects[r].cy, f.cy);
      EXPECT_EQ(g_objects[r].parent, 0);
    }
    drops += static_cast<int>(new_drops.size());
  }
  EXPECT_EQ(drops, 2 * 20);  // afra 90-204 and 300-414
}

// ---- the ceiling dropper -----------------------------------------------------------------------

// It lets go only when the player is less than 80 px away on either side.
TEST(GimmicksDropper, WaitsUntilThePlayerIsWithinEighty) {
  struct Case {
    float player_x;
    bool drops;
  };
  const Case cases[] = {{220, false}, {221, true}, {380, false}, {379, true}, {100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player_x);
    StageObjectScene s({.area = 2}, c.player_x);
    const int row = s.spawn_kind(kDropper, 300, 60);
    s.frames(40);
    ASSERT_TRUE(alive(row, kDropper));
    EXPECT_EQ(g_objects[row].img != 88, c.drops);
    EXPECT_EQ(g_objects[row].cy != 68.0f, c.drops);
  }
}

// Shakes loose in place, drops 26 px with a taller box, falls, and on the ground it can no longer
// be hurt.
TEST(GimmicksDropper, LetsGoFallsAndLands) {
  StageObjectScene s({.area = 2}, 250);
  const int row = s.spawn_kind(kDropper, 300, 60);
  const GameObject& o = g_objects[row];
  s.frame();
  EXPECT_EQ(o.img, 90);
  EXPECT_EQ(o.jump, 1);
  int shaking = 0;
  while (o.cy == 68.0f && shaking < 40) {
    EXPECT_EQ(o.ymov, 0.0f);
    EXPECT_FLOAT_EQ(o.gravity, 0.0f);
    EXPECT_TRUE(o.img >= 89 && o.img <= 93) << o.img;
    s.frame();
    ++shaking;
  }
  EXPECT_GE(shaking, 16);  // frames 90-93 play out first
  EXPECT_LT(shaking, 40);
  EXPECT_FLOAT_EQ(o.cy, 94.0f);
  EXPECT_FLOAT_EQ(o.bottom - o.top, 20.0f);
  EXPECT_FLOAT_EQ(o.right - o.left, 20.0f);
  EXPECT_FLOAT_EQ(o.ymov, 2.3f);
  EXPECT_EQ(o.hittable, 1);
  int falling = 0;
  while (o.img == 89 && falling < 60) {
    s.frame();
    ++falling;
  }
  EXPECT_LT(falling, 60);
  EXPECT_EQ(o.img, 94);
  EXPECT_EQ(o.hittable, 2);
  EXPECT_EQ(o.contact, 1);
  EXPECT_FLOAT_EQ(o.bottom - o.top, 16.0f);
  s.frames(60);
  ASSERT_TRUE(alive(row, kDropper));
  EXPECT_EQ(o.jump, 0);
  EXPECT_NEAR(o.bottom, kFloor, 1.0f);
  EXPECT_GE(o.img, 94);
  EXPECT_LE(o.img, 103);
  EXPECT_EQ(o.hittable, 2);
}

// ---- the hazards on the area clock -------------------------------------------------------------

// Both kinds through one 84-frame turn of the area clock: picture and harm by t = AreaCount mod 84.
TEST(GimmicksClockHazards, WindowsFollowTheAreaClock) {
  struct Expect {
    int t;
    int contact_a, img_a, contact_b, img_b;
  };
  const Expect table[] = {
      {6, 0, 310, 0, 309},  {7, 0, 310, 0, 157},  {8, 0, 310, 0, 157},  {9, 0, 310, 1, 157},
      {20, 0, 310, 1, 158}, {38, 0, 310, 1, 158}, {39, 0, 310, 0, 157}, {40, 0, 310, 0, 157},
      {41, 0, 310, 0, 309}, {48, 0, 310, 0, 309}, {49, 0, 155, 0, 309}, {50, 0, 155, 0, 309},
      {51, 1, 155, 0, 309}, {70, 1, 156, 0, 309}, {80, 1, 156, 0, 309}, {81, 0, 155, 0, 309},
      {82, 0, 155, 0, 309}, {83, 0, 310, 0, 309},
  };
  StageObjectScene s({.area = 4}, 100);
  AreaCount = 84 * 40 + 83;
  const int a = s.spawn_kind(kHazardA, 200, 167);
  const int b = s.spawn_kind(kHazardB, 300, 167);
  s.frame();  // set-up at t 83
  std::map<int, std::vector<int>> seen;
  for (int n = 0; n < 84; ++n) {
    const int t = AreaCount % 84;
    s.frame();
    seen[t] = {g_objects[a].contact, g_objects[a].img, g_objects[b].contact, g_objects[b].img};
  }
  for (const Expect& e : table) {
    SCOPED_TRACE(e.t);
    EXPECT_EQ(seen[e.t], (std::vector<int>{e.contact_a, e.img_a, e.contact_b, e.img_b}));
  }
  int live_a = 0, live_b = 0;
  for (const auto& [t, v] : seen) {
    live_a += v[0];
    live_b += v[2];
  }
  EXPECT_EQ(live_a, 30);  // t 51-80
  EXPECT_EQ(live_b, 30);  // t 9-38
}

// One spawned in the middle of a window joins its fellows from the next turn on.
TEST(GimmicksClockHazards, LateHazardFallsInStep) {
  StageObjectScene s({.area = 4}, 100);
  AreaCount = 0;
  const int first = s.spawn_kind(kHazardA, 200, 167);
  s.frames(60);
  const int late = s.spawn_kind(kHazardA, 300, 167);
  s.frames(84 - 60 + 49);  // to t 49 of the next turn
  for (int n = 0; n < 2 * 84; ++n) {
    s.frame();
    EXPECT_EQ(g_objects[late].contact, g_objects[first].contact) << AreaCount;
    EXPECT_EQ(g_objects[late].img, g_objects[first].img) << AreaCount;
  }
}

// ---- the air pads ------------------------------------------------------------------------------

// Every frame of contact the player is thrown anew: ymov ∓7 and the jump flag 100.
TEST(GimmicksAirPads, ThrowThePlayerEveryFrameOfContact) {
  struct Case {
    int kind;
    float ymov;
    int min_contact_frames;
  };
  const Case cases[] = {{kPadUp, -7.0f, 2}, {kPadDown, 7.0f, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StageObjectScene s({.area = 6}, 100);
    const int life = s.player().life;
    const int pad = s.spawn_kind(c.kind, 100, 176);
    int contact_frames = 0;
    for (int n = 0; n < 20; ++n) {
      s.frame();
      if (check_objects_overlap(pad, 0) != 1) continue;
      ++contact_frames;
      EXPECT_FLOAT_EQ(s.player().ymov, c.ymov) << n;
      EXPECT_EQ(s.player().jump, 100) << n;
    }
    EXPECT_GE(contact_frames, c.min_contact_frames);
    if (c.kind == kPadUp) { EXPECT_LT(s.player().cy, 100.0f); }  // thrown clear of it
    EXPECT_EQ(s.player().life, life);
  }
}

// The pad sounds when a contact starts and then every 20 frames of it; stepping off
// and on again starts the count anew. A low ceiling holds the player on the up pad.
TEST(GimmicksAirPads, SoundOnFirstContactAndEveryTwentyFrames) {
  struct Case {
    int kind, sound;
  };
  const Case cases[] = {{kPadUp, 52}, {kPadDown, 53}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StageObjectScene s({.area = 6}, 100);
    s.add_block(250, 100, 350, 159, 0);
    load_test_sound(c.sound);
    const int pad = s.spawn_kind(c.kind, 300, 176);
    s.frames(5);
    EXPECT_FALSE(heard(c.sound));
    s.place_player(300);
    std::vector<int> sounded;
    for (int n = 0; n < 45; ++n) {
      s.frame();
      ASSERT_EQ(check_objects_overlap(pad, 0), 1) << n;
      if (heard(c.sound)) sounded.push_back(n);
    }
    EXPECT_EQ(sounded, (std::vector<int>{0, 20, 40}));
    s.place_player(100);
    s.frame();
    EXPECT_FALSE(heard(c.sound));
    s.place_player(300);
    s.frame();
    EXPECT_TRUE(heard(c.sound));
    s.frame();
    EXPECT_FALSE(heard(c.sound));
  }
}

// ---- the bouncer -------------------------------------------------------------------------------

// Each landing throws it up at 4 px a frame, first to the right, then back and forth, with a dust
// cloud on the top of the 32-px row it lands on (platform tops 192, 100 and -40 give 192, 96, -32).
TEST(GimmicksBouncer, BouncesSideToSideRaisingDust) {
  struct Case {
    float ground, spawn_y, dust_y;
  };
  const Case cases[] = {{kFloor, 150, 192}, {100, 60, 96}, {-40, -80, -32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    StageObjectScene s({.area = 6}, 100);
    if (c.ground != kFloor) s.add_block(100, c.ground, 600, c.ground + 32, 0);
    const int row = s.spawn_kind(kBouncer, 300, c.spawn_y);
    std::vector<float> sides;
    for (int n = 0; n < 400 && sides.size() < 3; ++n) {
      const NewRows fresh;
      s.frame();
      const std::vector<int> dust = fresh.of(kSandCloud);
      if (dust.empty()) continue;
      ASSERT_EQ(dust.size(), 1u);
      const GameObject& o = g_objects[row];
      sides.push_back(o.xmov);
      EXPECT_FLOAT_EQ(o.ymov, -4.0f + 0.4f * 0.3f);
      EXPECT_EQ(o.jump, 1);
      EXPECT_FLOAT_EQ(g_objects[dust[0]].cx, o.cx);
      EXPECT_FLOAT_EQ(g_objects[dust[0]].cy, c.dust_y);
      EXPECT_EQ(g_objects[dust[0]].parent, 0);
    }
    EXPECT_EQ(sides, (std::vector<float>{1.5f, -1.5f, 1.5f}));
  }
}

// ---- the lightning of Area 10 ------------------------------------------------------------------

// A touch restarts the lightning timer, starts one storm over the view and sounds; touches while it
// is lit (frames 228-239) are ignored; once the flash ends (timer 240 − 60d shows frame 236) the
// switch can be touched again from frame 240 on.
TEST(GimmicksLightning, SwitchStartsTheLightningAndIgnoresTouchesWhileLit) {
  for (int d = 0; d <= 2; ++d) {
    SCOPED_TRACE(d);
    StageObjectScene s({.difficulty = d, .area = 10}, 100);
    load_test_sound(13);
    const int sw = s.spawn_kind(kSwitch, 150, 150);
    for (int n = 0; n < 30; ++n) lit_frame(s);
    EXPECT_EQ(count_effect_rows(kRain), 0);
    EXPECT_FALSE(heard(13));
    const GameObject& o = g_objects[sw];
    EXPECT_GE(o.img, 220);
    EXPECT_LE(o.img, 227);

    s.place_player(150);
    lit_frame(s);
    EXPECT_EQ(g_flash_timer, 1);
    EXPECT_EQ(o.img, 228);
    EXPECT_TRUE(heard(13));
    const int storm = find_effect_row(kRain, 0);
    ASSERT_GE(storm, 0);
    EXPECT_EQ(g_objects[storm].parent, 0);
    EXPECT_EQ(count_effect_rows(kRain, 0), 1);

    const int rearm = 240 - 60 * d;
    int frames = 1, restart_img = -1;
    while (frames < 400) {
      const int img = o.img, t = g_flash_timer;
      lit_frame(s);
      ++frames;
      ASSERT_EQ(check_objects_overlap(sw, 0), 1);
      if (t == rearm) { EXPECT_EQ(o.img, 236); }
      if (g_flash_timer < t) {
        restart_img = img;
        break;
      }
      EXPECT_FALSE(heard(13)) << t;
      EXPECT_LE(count_effect_rows(kRain, 0), 1);
    }
    EXPECT_GE(restart_img, 240);
    EXPECT_LE(restart_img, 243);
    EXPECT_GT(frames, rearm);
    EXPECT_LT(frames, rearm + 20);
    EXPECT_EQ(o.img, 228);
    EXPECT_TRUE(heard(13));
    EXPECT_EQ(count_effect_rows(kRain, 0), 1);  // the first storm has ended with its flash
  }
}

// The hazards harm until the lightning strikes (timer 10) and are harmless through the flash; at
// timer 240 − 60d they re-form (frames 191-192, 8 frames) and harm again. They are never drawn by
// the object pass.
TEST(GimmicksLightning, HazardDisarmedWhileTheFlashLasts) {
  for (int d = 0; d <= 2; ++d) {
    SCOPED_TRACE(d);
    StageObjectScene s({.difficulty = d, .area = 10}, 100);
    const int row = s.spawn_kind(kLightningHazard, 300, 100);
    const GameObject& o = g_objects[row];
    for (int n = 0; n < 20; ++n) {
      lit_frame(s);
      EXPECT_EQ(o.contact, 1);  // armed since the area was entered
    }
    g_flash_timer = 0;
    const int rearm = 240 - 60 * d;
    for (int t = 0; t < 330; ++t) {
      ASSERT_EQ(g_flash_timer, t);
      lit_frame(s);
      EXPECT_EQ(o.visibility, 0);
      EXPECT_EQ(o.contact, t <= 10 || t >= rearm + 8 ? 1 : 0) << t;
      if (t == 10) { EXPECT_EQ(o.img, 184); }
      if (t == rearm) { EXPECT_EQ(o.img, 191); }
    }
    EXPECT_GE(o.img, 180);
    EXPECT_LE(o.img, 183);
  }
}

// ---- the emerger -------------------------------------------------------------------------------

// Hidden and still until afra 60; rises flickering with dirt at its feet (frames 10-23 from afra 94);
// surfaces at 150 facing the player and walks at 1.5 (2.5 on d = 2), hurting and hittable; sinks
// from 280 (frames 23 down to 10, then 8 at 336); at 370 it hides, restarts its clock and creeps.
TEST(GimmicksEmerger, RisesWalksSinksAndCreeps) {
  struct Case {
    int d;
    float speed;
  };
  const Case cases[] = {{1, 1.5f}, {2, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    StageObjectScene s({.difficulty = c.d, .area = 10}, 100);
    const int row = s.spawn_kind(kEmerger, 380, 150);
    const GameObject& o = g_objects[row];
    int cycles = 0;
    for (int n = 0; n < 370 + 100; ++n) {
      const int a = o.afra;
      const float x = o.cx;
      const NewRows fresh;
      s.frame();
      ASSERT_TRUE(alive(row, kEmerger)) << n;
      const bool in_ground = (a >= 60 && a < 150) || (a >= 280 && a < 370);
      const bool walking = a >= 150 && a < 280;
      SCOPED_TRACE(testing::Message() << "afra " << a);
      EXPECT_EQ(fresh.of(kGroundSkill, 2).size(), in_ground && a % 4 == 0 ? 1u : 0u);
      if (in_ground) {
        EXPECT_EQ(o.visibility, a % 4 == 0 ? 0 : 255);
        EXPECT_EQ(o.xmov, 0.0f);
      }
      EXPECT_EQ(o.contact, walking ? 1 : 0);
      EXPECT_EQ(o.hittable, walking ? 1 : 0);
      if (a < 60 && cycles == 0) {
        EXPECT_EQ(o.visibility, 0);
        EXPECT_EQ(o.xmov, 0.0f);
        EXPECT_EQ(o.cx, 380.0f);
      }
      if (a >= 94 && a < 150) { EXPECT_EQ(o.img, 10 + (a - 94) / 4); }
      if (a == 150) {
        EXPECT_EQ(o.visibility, 255);
        EXPECT_EQ(o.facing, 0);
        EXPECT_EQ(o.img, 0);
        EXPECT_FLOAT_EQ(o.xmov, -c.speed);
      }
      if (a > 150 && walking) { EXPECT_NEAR(o.cx - x, -c.speed, 1e-3f); }
      if (a >= 280 && a < 336) { EXPECT_EQ(o.img, 23 - (a - 280) / 4); }
      if (a == 336) { EXPECT_EQ(o.img, 8); }
      if (a == 370) {
        ++cycles;
        EXPECT_EQ(o.afra, 1);  // restarted
        EXPECT_EQ(o.visibility, 0);
        EXPECT_EQ(o.img, 8);
        EXPECT_FLOAT_EQ(o.xmov, -0.1f);
      }
      if (cycles > 0 && a > 0 && a < 60) {
        EXPECT_EQ(o.visibility, 0);
        EXPECT_NEAR(o.cx - x, -0.1f, 1e-3f);
      }
    }
    EXPECT_EQ(cycles, 1);
  }
}

// ---- the leaping fire --------------------------------------------------------------------------

// Rests for its first 128 frames, then every 128 frames leaps down and comes back to its place in
// 64 frames, harmful throughout.
TEST(GimmicksLeapingFire, LeapsDownAndBackEvery128Frames) {
  StageObjectScene s({.area = 10}, 100);
  const int row = s.spawn_kind(kLeapingFire, 300, 100);
  const GameObject& o = g_objects[row];
  std::map<int, float> y;
  std::map<int, int> img;
  for (int n = 0; n < 3 * 128 + 2; ++n) {
    const int a = o.afra;
    s.frame();
    y[a] = o.cy;
    img[a] = o.img;
    EXPECT_EQ(o.contact, 1);
  }
  for (int a = 0; a < 128; ++a) EXPECT_EQ(y[a], 100.0f) << a;
  for (int base : {128, 256}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(img[base], 204);
    EXPECT_EQ(img[base + 56], 216);
    EXPECT_FLOAT_EQ(y[base], 100.0f);
    EXPECT_GT(y[base + 32], 200.0f);  // deep in its leap
    for (int a = base + 2; a < base + 64; ++a) EXPECT_GT(y[a], 100.0f) << a;  // it moves from the next frame
    for (int a = base + 64; a < base + 128; ++a) {
      EXPECT_NEAR(y[a], 100.0f, 0.01f) << a;
      EXPECT_LE(img[a], 203) << a;
    }
  }
}

}  // namespace
