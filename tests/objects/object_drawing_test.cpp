/*
 * Checks the animation step that draw_objects_in_layer applies to each live row it draws. Each
 * test writes frame records (wait, next) into sprite table 0 with set_record. It then spawns a row
 * with a chosen image and recounts the live bound, so the draw pass reaches that row. After one
 * draw call, img and fram must have moved as the record says. The cases cover wait counting and
 * next chains, the image page of the effect sheet, the choice of sheet and variant, and the window
 * and image checks that decide whether a row animates.
 */
#include <gtest/gtest.h>

#include "resources/sprite_tables.h"
#include "support/objects_scenario.h"

namespace {

// The record is {wait, 0, 0, next, 16, 16}. ASSERT_NE inside a void helper returns only from the
// helper, so a missing slot fails the test but the caller carries on.
void set_record(int variant, int sheet, int frame, int wait, int next) {
  SpriteFrame* rec = sprite_frame_slot(0, variant, sheet, frame);
  ASSERT_NE(rec, nullptr);
  *rec = {wait, 0, 0, next, 16, 16};
}

// spawn_object_row leaves ObjectMax alone, so without this recount the draw pass would stop below
// the new row.
int drawn_row(int type, int kind, int img, float x = 100, float y = 100) {
  const int row = spawn_object_row(1, type, 0, x, y, kind, 0, 0);
  g_objects[row].img = img;
  count_live_objects();
  return row;
}

TEST(AnimationStep, WaitAndNextChains) {
  struct Case {
    int type, kind, img, wait, next, fram;
    int img_after, fram_after;
  };
  // When fram reaches wait, img goes to next, or to img + 1 when next is -1, and fram resets to 0;
  // below wait nothing moves. On the effect sheet, next counts from the image's 128 page: img 300
  // with next 2 gives 256 + 2 = 258, and img 20 gives 2.
  const Case cases[] = {
      {23, 0, 5, 4, -1, 4, 6, 0},   {23, 0, 5, 4, -1, 3, 5, 3},    {23, 0, 5, 4, 5, 9, 5, 0},
      {36, 9, 130, 1, 2, 1, 130, 0}, {36, 9, 300, 1, 2, 1, 258, 0}, {36, 9, 20, 1, 2, 1, 2, 0},
      {23, 0, 130, 1, 2, 1, 2, 0},  // the page base applies to the effect sheet only
  };
  for (const Case& c : cases) {
    ObjectsScenario s;
    g_main_mode = 1;
    set_record(0, c.type, c.img, c.wait, c.next);
    const int row = drawn_row(c.type, c.kind, c.img);
    g_objects[row].fram = c.fram;
    draw_objects_in_layer(0);
    EXPECT_EQ(g_objects[row].img, c.img_after) << c.type << " img " << c.img;
    EXPECT_EQ(g_objects[row].fram, c.fram_after) << c.type << " img " << c.img;
  }
}

TEST(AnimationStep, SheetAndVariantChoice) {
  ObjectsScenario s({.area = 13});
  // Boss 6 switches to its second sheet (variant 6) from frame 60.
  set_record(6, 25, 60, 0, 70);
  // Frame 59 is below the switch, so the boss still reads its record from sheet 24.
  set_record(6, 24, 59, 0, 80);
  const int boss = drawn_row(24, 6, 60);
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[boss].img, 70);
  g_objects[boss].img = 59;
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[boss].img, 80);
  // Effects of the low-row kinds use the second effect sheet.
  set_record(0, 35, 3, 0, 9);
  const int effect = drawn_row(36, 11, 3);
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[effect].img, 9);
  // In the front end a display object's parent is its variant; a bad parent draws nothing.
  g_main_mode = 0;
  set_record(5, 22, 4, 0, 12);
  // A parent of -7 or 1 << 20 must be rejected without a step, so img keeps the 12 set by the
  // valid parent.
  const int book = drawn_row(22, 3, 4);
  g_objects[book].parent = 5;
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[book].img, 12);
  g_objects[book].parent = -7;
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[book].img, 12);
  g_objects[book].parent = 1 << 20;
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[book].img, 12);
}

TEST(AnimationStep, PlayerVariantFollowsCharacterAndCostume) {
  struct Case {
    int character, costume, variant;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 2}, Case{1, 1, 3}}) {
    ObjectsScenario s({.character = c.character, .start_options = {{14, c.costume}}});
    // Expected variant = character + 2 × costume, with the costume taken from start option 14.
    EXPECT_EQ(object_sprite_variant(20, 0), c.variant);
  }
}

TEST(AnimationStep, OnlyLiveRowsInTheWindowWithASetUpFrameAnimate) {
  ObjectsScenario s;
  wx = 200;
  wy = 0;
  set_record(0, 23, 1, 0, 2);
  struct Case {
    float x, y;
    int img;
    bool animates;
  };
  // With wx 200, rows at x 140 and 664 (view x -60 and 464) animate but 130 and 665 do not; y -65
  // is rejected while y 464 animates; img -1 never steps.
  const Case cases[] = {{130, 100, 1, false}, {140, 100, 1, true},  {664, 100, 1, true},
                        {665, 100, 1, false}, {300, -65, 1, false}, {300, 464, 1, true},
                        {300, 100, -1, false}};
  for (const Case& c : cases) {
    const int row = drawn_row(23, 0, c.img, c.x, c.y);
    g_objects[row].fram = 5;
    draw_objects_in_layer(0);
    EXPECT_EQ(g_objects[row].img == 2, c.animates) << c.x << "," << c.y;
    draw_objects_in_layer(1);  // no object is in layer 1
    // Clears the row so the next case's spawn reuses it and the earlier row cannot be counted
    // again.
    clear_object(row);
  }
}

TEST(AnimationStep, BlinkingAndVisibilityDoNotStopTheAnimation) {
  ObjectsScenario s;
  set_record(0, 23, 1, 0, 2);
  const int row = drawn_row(23, 0, 1);
  // A nonzero muteki and a visibility of 0 may hide the sprite, but the frame must still advance.
  g_objects[row].muteki = 6;
  g_objects[row].visibility = 0;
  draw_objects_in_layer(0);
  EXPECT_EQ(g_objects[row].img, 2);
}

}  // namespace
