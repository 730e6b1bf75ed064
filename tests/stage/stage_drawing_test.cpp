// Drawing a stage frame: block animation and layers, the draw cut-off, the stage clock, the boss
// gauge, the trail ghost, the ring sparkle and the off-screen markers, seen through the area tables,
// the object table and the headless back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "support/stage_run.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kOrange = 0xFFFF8000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

uint32_t pixel(int x, int y) { return HeadlessBackBuffer()[y * kScreenWidth + x]; }

// A solid picture of one colour, loaded through the platform as the game loads its sheets.
int solid_picture(const std::string& name, int w, int h, uint32_t colour) {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 32, 0x28};
  for (int i = 0; i < w * h; ++i)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                               static_cast<uint8_t>(colour >> 16), 255});
  write_bytes(name, bytes.data(), bytes.size());
  const int handle = LoadImageFile(name.c_str(), 0);
  EXPECT_GT(handle, 0) << name;
  return handle;
}

// A frame with a picture and a record that holds it (its next frame is itself).
void give_frame(int variant, int sheet, int frame, int handle, int w, int h, int offset_x = 0) {
  set_sprite_handle(0, variant, sheet, frame, handle);
  *sprite_frame_slot(0, variant, sheet, frame) = {1000, offset_x, 0, frame, w, h};
}

void set_record(int variant, int frame, int wait, int next) {
  *sprite_frame_slot(0, variant, 2, frame) = {wait, 0, 0, next, 16, 16};
}

class StageDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    g_language = 0;
    wx = wy = wyof = 0;
    g_block_draw_start = 0;
    g_block_coll_count = 0;
    g_block_position_count = 0;
    ClearTargetScreen();
  }

  // One block row; everything else of the table is cleared.
  static void put_block(int row, float x, float y, int kind, int layer = 0) {
    g_block_positions[row] = {x, y, kind, 0, 0, layer};
    if (row >= g_block_position_count) g_block_position_count = row + 1;
  }

  // A quiet frame of play in `area`: intro passed long ago, nothing running.
  static void quiet_stage(int area) {
    Area = area;
    AreaCount = 100;
    g_intro_passed = 1;
    g_intro_passed_frames = 100;
    g_goal_counter = 0;
    g_stage_substate = 0;
    g_boss_phase = kPhaseFight;
    g_final_second_fight = 0;
  }

  StageRun run_;
};

// ---- block layers ------------------------------------------------------------------------------------

TEST_F(StageDrawing, BlockFramesFollowTheirRecordsAndThePauseStopsOnlyTheTimers) {
  struct Case {
    int substate;
    int wait;
    int next;  // -1: the following frame
    int start_timer;
    int calls;
    int kind;
    int timer;
  };
  const Case cases[] = {
      {0, 3, -1, 0, 2, 10, 2},  // not due yet
      {0, 3, -1, 0, 3, 11, 0},  // due: the following frame
      {0, 2, 25, 0, 2, 25, 0},  // due: the named next frame
      {2, 2, 25, 0, 2, 25, 0},  // events do not stop it
      {3, 2, 25, 0, 2, 25, 0},  // nor the ring item menu
      {1, 3, -1, 0, 5, 10, 0},  // the pause stops the timer
      {1, 3, -1, 3, 1, 11, 0},  // but a due frame still turns over
      {1, 0, 25, 0, 1, 25, 0},  // duration 0 turns over every call, paused or not
  };
  quiet_stage(2);
  for (const Case& c : cases) {
    set_record(1, 10, c.wait, c.next);
    set_record(1, 11, 1000, 11);
    set_record(1, 25, 1000, 25);
    put_block(0, 100, 100, 10);
    g_block_positions[0].frame_timer = c.start_timer;
    put_block(1, 120, 100, 10, -1);  // the other layer is not walked
    g_stage_substate = c.substate;
    for (int i = 0; i < c.calls; ++i) draw_block_layer(0);
    EXPECT_EQ(g_block_positions[0].kind, c.kind) << "substate " << c.substate << " wait " << c.wait;
    EXPECT_EQ(g_block_positions[0].frame_timer, c.timer) << "substate " << c.substate << " wait " << c.wait;
    EXPECT_EQ(g_block_positions[1].kind, 10);
    EXPECT_EQ(g_block_positions[1].frame_timer, 0);
  }
}

TEST_F(StageDrawing, AreasZeroAndTwelveMoveTheirBackBlocksBehindWhenAPassReachesThem) {
  struct Case {
    int area;
    int kind;
    int layer_after;
  };
  const Case cases[] = {
      {0, 84, -1}, {0, 86, -1}, {0, 120, -1}, {0, 85, 0},  {0, 18, 0},
      {12, 18, -1}, {12, 19, -1}, {12, 84, 0}, {2, 84, 0}, {10, 18, 0},
  };
  for (const Case& c : cases) {
    quiet_stage(c.area);
    const int variant = c.area / 2;
    set_record(variant, c.kind, 1000, c.kind);
    put_block(0, 100, 100, c.kind);
    put_block(1, 2000, 100, c.kind);  // past the right edge: never reached
    draw_block_layer(-1);
    EXPECT_EQ(g_block_positions[0].layer, c.layer_after) << "area " << c.area << " kind " << c.kind;
    EXPECT_EQ(g_block_positions[1].layer, 0) << "area " << c.area << " kind " << c.kind;
    // Once moved the row stays behind, and the front layer's pass leaves it there.
    draw_block_layer(0);
    EXPECT_EQ(g_block_positions[0].layer, c.layer_after) << "area " << c.area << " kind " << c.kind;
  }
}

TEST_F(StageDrawing, TheFirstRowPastTheCutOffEndsTheDrawingEvenBeforeRowsInView) {
  struct Case {
    int area;
    float first_x;
    int offset_x;
    bool later_row_drawn;
  };
  const Case cases[] = {
      {2, 460, 0, true},   {2, 460, 5, false},  // 64 px past the view's right edge
      {10, 520, 8, true},  {10, 521, 8, false},  // 128 px in area 10
  };
  const int picture = solid_picture("block.tga", 4, 4, kMagenta);
  for (const Case& c : cases) {
    ClearTargetScreen();
    quiet_stage(c.area);
    const int variant = c.area / 2;
    give_frame(variant, 2, 1, picture, 4, 4, c.offset_x);
    give_frame(variant, 2, 2, picture, 4, 4);
    put_block(0, c.first_x, 50, 1);
    put_block(1, 100, 50, 2);  // out of order: lies inside the view
    draw_block_layer(0);
    const bool drawn = pixel((13 + 100) * 3 + 1, 50 * 3 + 1) == kMagenta;
    EXPECT_EQ(drawn, c.later_row_drawn) << "area " << c.area << " x " << c.first_x;
  }
}

TEST_F(StageDrawing, HiddenRowsAnimateButAreNotDrawn) {
  quiet_stage(2);
  const int picture = solid_picture("block.tga", 4, 4, kMagenta);
  give_frame(1, 2, 3, picture, 4, 4);
  *sprite_frame_slot(0, 1, 2, 3) = {0, 0, 0, 3, 4, 4};
  put_block(0, 100, 50, 3);
  g_block_positions[0].hidden = -1;
  g_block_positions[0].frame_timer = 7;
  draw_block_layer(0);
  EXPECT_EQ(g_block_positions[0].frame_timer, 0);
  EXPECT_EQ(pixel((13 + 100) * 3 + 1, 50 * 3 + 1), kBlack);
  g_block_positions[0].hidden = 0;
  draw_block_layer(0);
  EXPECT_EQ(pixel((13 + 100) * 3 + 1, 50 * 3 + 1), kMagenta);
}

// ---- the stage clock -----------------------------------------------------------------------------------

TEST_F(StageDrawing, ClockShowsMinutesSecondsAndHundredthsUpToItsCap) {
  struct Case {
    int frames;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00.00"},      {30, "00:00.50"},     {59, "00:00.98"},     {60, "00:01.00"},
      {3600, "01:00.00"},   {359999, "99:59.98"}, {360000, "99:59.99"}, {400000, "99:59.99"},
  };
  quiet_stage(0);
  g_stage_substate = 1;  // the pause holds the clock still
  for (const Case& c : cases) {
    g_stage_clock = c.frames;
    draw_hud_and_debug();
    EXPECT_STREQ(g_path_buffer, c.text) << c.frames;
    EXPECT_EQ(g_stage_clock, c.frames);
  }
}

TEST_F(StageDrawing, ClockCountsDrawnFramesOfPlayAndTheRingMenuOnlyAndStopsAtItsCap) {
  const int counted[] = {1, 0, 0, 1};  // play, pause, event, ring item menu
  quiet_stage(0);
  for (int substate = 0; substate < 4; ++substate) {
    g_stage_substate = substate;
    g_stage_clock = 100;
    draw_hud_and_debug();
    draw_hud_and_debug();
    EXPECT_EQ(g_stage_clock, 100 + 2 * counted[substate]) << "substate " << substate;
  }
  g_stage_substate = 0;
  g_stage_clock = 359999;
  draw_hud_and_debug();
  draw_hud_and_debug();
  EXPECT_EQ(g_stage_clock, 360000);
  EXPECT_STREQ(g_path_buffer, "99:59.99");

  // In real play every pass draws once, whether or not slow motion lets the update through.
  run_.start(0);
  run_.step(3);
  ASSERT_EQ(g_stage_substate, 0);
  const int before = g_stage_clock;
  g_death_counter = 1;  // slow motion: one update in three passes
  run_.player().frozen = 1;
  run_.step(6);
  EXPECT_EQ(g_stage_clock, before + 6);
}

TEST_F(StageDrawing, ScreenshotShowsTheClockTextInItsPlace) {
  run_.start(0);
  run_.step(2);
  // The clock's rectangle at screen (1080, 669); a 36-point text line is under 48 px tall.
  auto clock_pixels = [] {
    std::vector<uint32_t> out;
    const uint32_t* frame = HeadlessPresentedFrame();
    for (int y = 666; y < 718; ++y)
      for (int x = 1077; x < 1280; ++x) out.push_back(frame[y * kScreenWidth + x]);
    return out;
  };
  const std::vector<uint32_t> early = clock_pixels();
  int white = 0;
  for (uint32_t p : early) white += p == kWhite;
  EXPECT_GT(white, 20);
  g_stage_clock = 3600 * 42 + 60 * 17;  // 42:17.xx
  run_.step(1);
  EXPECT_NE(clock_pixels(), early);
  EXPECT_EQ(HeadlessSaveScreenshot("clock.png"), 0);
  EXPECT_STREQ(g_path_buffer, "42:17.01");
}

// ---- boss gauge ---------------------------------------------------------------------------------------

TEST_F(StageDrawing, BossGaugeFillStaysInsideItsFrameWhateverTheBossLifeSays) {
  const int colours[4] = {0, solid_picture("full.tga", 8, 100, kMagenta), solid_picture("half.tga", 8, 100, kOrange),
                          solid_picture("low.tga", 8, 100, kBlue)};
  for (int fill = 1; fill <= 3; ++fill) give_frame(0, 19, fill, colours[fill], 8, 100);
  struct Case {
    int life;
    int max_life;
    int phase;
    uint32_t colour;  // 0: no fill
    int top;          // view y of the fill's top
  };
  const Case cases[] = {
      {100, 100, kPhaseFight, kMagenta, 8}, {300, 100, kPhaseFight, kMagenta, 8},  // held to a full gauge
      {51, 100, kPhaseFight, kMagenta, 57}, {50, 100, kPhaseFight, kOrange, 58},
      {25, 100, kPhaseFight, kBlue, 83},    {-5, 100, kPhaseFight, 0, 0},
      {1, 100, kPhaseIntroPose, 0, 0},      {2, 100, kPhaseIntroPose, kBlue, 106},
      {50, 0, kPhaseFight, 0, 0},  // no maximum: nothing to divide by
  };
  const int gauge_x = (13 + 373) * 3 + 4;
  for (const Case& c : cases) {
    ClearTargetScreen();
    quiet_stage(1);
    g_boss_phase = c.phase;
    clear_object(5);
    g_objects[5].type = 24;
    g_objects[5].life = c.life;
    g_boss_row = 5;
    g_boss_max_life = c.max_life;
    draw_stage();
    const std::string label = "life " + std::to_string(c.life) + " of " + std::to_string(c.max_life);
    for (int y = 0; y < 110; ++y) {
      const bool filled = c.colour != 0 && y >= c.top && y < 108;
      EXPECT_EQ(pixel(gauge_x, y * 3 + 1), filled ? c.colour : kBlack) << label << " view y " << y;
      if (pixel(gauge_x, y * 3 + 1) != (filled ? c.colour : kBlack)) break;
    }
  }
  // No boss at all: the row is never read.
  ClearTargetScreen();
  g_boss_row = -1;
  g_boss_max_life = 100;
  draw_stage();
  EXPECT_EQ(pixel(gauge_x, 60 * 3), kBlack);
}

// ---- trail ghost ----------------------------------------------------------------------------------------

TEST_F(StageDrawing, TrailGhostEndsAtTheLastRecordedSample) {
  const int picture = solid_picture("ghost.tga", 8, 8, kWhite);
  for (int v = 0; v < 2; ++v) give_frame(v, 20, 60, picture, 8, 8);
  struct Case {
    int character;
    int area;
    int area_count;
    bool drawn;
  };
  const Case cases[] = {
      {0, 2, 0, true},        {0, 2, 2 * 7200, true},  {0, 2, 2 * 7200 + 1, true},
      {0, 2, 2 * 7201, false}, {0, 2, 40000, false},   {1, 2, 2 * 7200, true},
      {1, 16, 10, false},  // no kept trail for this stage part: nothing past the table is read
      {0, 3, 10, false},       // rooms show no ghost
  };
  std::memset(g_saved_trails, 0, sizeof g_saved_trails);
  for (int slot : {1, 9}) {
    for (int s = 0; s < 8192; ++s) {
      g_saved_trails[slot][0][s] = 200;
      g_saved_trails[slot][1][s] = 100;
      g_saved_trails[slot][2][s] = 60;
    }
  }
  for (const Case& c : cases) {
    ClearTargetScreen();
    quiet_stage(c.area);
    run_.slot().character = c.character;
    run_.player().cx = 3000;  // the player itself out of the way
    AreaCount = c.area_count;
    g_trail_recording = 1;
    g_player_drop_timer = 0;
    draw_stage();
    const bool drawn = pixel((13 + 200) * 3, 100 * 3) != kBlack;
    EXPECT_EQ(drawn, c.drawn) << "character " << c.character << " area " << c.area << " count " << c.area_count;
  }
}

// ---- ring item sparkle ------------------------------------------------------------------------------------

TEST_F(StageDrawing, RingSparklesCircleThePlayerOnEvenStepsWithAnglesWrappedIntoTheTable) {
  quiet_stage(0);
  GameObject& p = run_.player();
  p.cx = 500;
  p.cy = 300;
  p.life = 3;
  p.frozen = 0;
  g_ring_item = 2;
  auto sparkle_points = [](int area_count) {
    for (int i = 1; i < kObjectRows; ++i) clear_object(i);
    ObjectMax = 1;
    AreaCount = area_count;
    draw_stage();
    std::vector<std::pair<float, float>> points;
    for (const GameObject& o : g_objects)
      if (o.life > 0 && o.type == kEffectClass && o.kind == 138 && o.mtyp == 2) points.emplace_back(o.cx, o.cy);
    return points;
  };
  const auto at_zero = sparkle_points(0);
  ASSERT_EQ(at_zero.size(), 2u);
  EXPECT_FLOAT_EQ(at_zero[0].first, 520);  // angle 0: cosine 1
  EXPECT_FLOAT_EQ(at_zero[0].second, 294);
  EXPECT_FLOAT_EQ(at_zero[1].first, 480);  // half a turn on
  EXPECT_EQ(sparkle_points(-2), sparkle_points(254));  // -6 and 762 are both 250 of a turn
  EXPECT_TRUE(sparkle_points(7).empty());               // odd steps add none

  struct Gate {
    int frozen;
    int substate;
    int life;
    int ring_item;
  };
  const Gate gates[] = {{1, 0, 3, 2}, {0, 1, 3, 2}, {0, 3, 3, 2}, {0, 0, 0, 2}, {0, 0, 3, 0}};
  for (const Gate& g : gates) {
    p.frozen = g.frozen;
    g_stage_substate = g.substate;
    p.life = g.life;
    g_ring_item = g.ring_item;
    for (int i = 1; i < kObjectRows; ++i) clear_object(i);
    AreaCount = 10;
    draw_stage();
    EXPECT_EQ(count_effect_rows(138), 0) << g.frozen << g.substate << g.life << g.ring_item;
  }
}

TEST_F(StageDrawing, HighlightPulseWrapsANegativeStepCountIntoTheTable) {
  quiet_stage(0);
  g_block_colls[0] = {10, 10, 50, 50, 1005};
  g_block_coll_count = 1;
  AreaCount = -1;
  draw_block_highlight(0);
  const uint32_t at_minus_one = pixel((13 + 20) * 3, 20 * 3);
  ClearTargetScreen();
  AreaCount = 255;
  draw_block_highlight(0);
  EXPECT_EQ(pixel((13 + 20) * 3, 20 * 3), at_minus_one);
  EXPECT_NE(at_minus_one, kBlack);
  // Clipped to the play field above the HUD strip.
  g_block_colls[0] = {10, 200, 50, 240, 1005};
  draw_block_highlight(0);
  EXPECT_NE(pixel((13 + 20) * 3, 219 * 3), kBlack);
  EXPECT_EQ(pixel((13 + 20) * 3, 221 * 3), kBlack);
}

// ---- off-screen markers -------------------------------------------------------------------------------------

TEST_F(StageDrawing, MarkersWarnOfDangersAboveAndBelowTheView) {
  const int picture = solid_picture("marker.tga", 64, 64, kMagenta);
  give_frame(0, 36, 21, picture, 64, 64);
  enum Where { kNone, kTop, kBottom };
  struct Case {
    int type;
    int kind;
    int contact;
    float cx;
    float cy;
    float ymov;
    Where where;
  };
  // View: wx 1000, top edge at world y 50.
  const Case cases[] = {
      {22, 2, 1, 1200, -5000, 0, kTop},    {23, 48, 1, 1200, 39.5f, 0, kTop},  {22, 2, 1, 1200, 40, 0, kNone},
      {23, 33, 1, 1200, 281, 0, kBottom},  {22, 2, 1, 1200, 280, 0, kNone},    {21, 2, 1, 1200, -500, 0, kNone},
      {22, 5, 1, 1200, -500, 0, kNone},    {22, 2, 0, 1200, -500, 0, kNone},   {22, 2, 1, 1000, -500, 0, kNone},
      {22, 2, 1, 1400, -500, 0, kNone},    {36, 7, 1, 1200, 20, 1, kTop},      {36, 7, 1, 1200, 0, 1, kNone},
      {36, 7, 1, 1200, 20, -1, kNone},     {36, 7, 1, 1200, 20, 0, kTop},      {36, 7, 1, 1200, 300, 0, kBottom},
      {36, 7, 1, 1200, 300, 1, kNone},     {36, 7, 0, 1200, 20, 1, kNone},
  };
  quiet_stage(4);
  wx = 1000;
  wy = 30;
  wyof = 20;
  GameCount = 3;
  // A column inside the marker's picture (192 screen px wide) and inside the play field's clip.
  auto column = [](float cx) { return std::clamp((13 + static_cast<int>(cx - 1000 - 32)) * 3 + 90, 45, 1230); };
  const int x = column(1200);
  for (const Case& c : cases) {
    ClearTargetScreen();
    clear_object(1);
    GameObject& o = g_objects[1];
    o.life = 1;
    o.type = c.type;
    o.kind = c.kind;
    o.contact = c.contact;
    o.cx = c.cx;
    o.cy = c.cy;
    o.ymov = c.ymov;
    ObjectMax = 2;
    draw_offscreen_markers();
    const bool top = pixel(column(c.cx), 60) == kMagenta;
    const bool bottom = pixel(column(c.cx), 600) == kMagenta;
    EXPECT_EQ(top, c.where == kTop) << "type " << c.type << " kind " << c.kind << " cy " << c.cy;
    EXPECT_EQ(bottom, c.where == kBottom) << "type " << c.type << " kind " << c.kind << " cy " << c.cy;
  }

  // Boss rooms, menus, events and every third frame show none.
  g_objects[1].type = 22;
  g_objects[1].kind = 2;
  g_objects[1].cy = -500;
  g_objects[1].contact = 1;
  struct Gate {
    int area;
    int substate;
    int game_count;
    bool shown;
  };
  const Gate gates[] = {{4, 0, 3, true}, {5, 0, 3, false}, {4, 1, 3, false}, {4, 3, 3, false}, {4, 0, 5, false},
                        {4, 0, 4, true}};
  for (const Gate& g : gates) {
    ClearTargetScreen();
    Area = g.area;
    g_stage_substate = g.substate;
    GameCount = g.game_count;
    draw_offscreen_markers();
    EXPECT_EQ(pixel(x, 60) == kMagenta, g.shown) << "area " << g.area << " substate " << g.substate << " count "
                                                 << g.game_count;
  }
}

}  // namespace
