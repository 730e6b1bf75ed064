// The effect spine: the off-screen cull of each kind's group and the table of kind names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/effects.h"
#include "objects/objects.h"
#include "stage/stage.h"

namespace {

// Each case spawns one effect row at (sx, sy) from the view origin (wx, wy + wyof) and culls it
// once. Pairs such as x -10 kept and -11 dropped, or y 230 kept and 231 dropped for kind 0, probe
// both sides of a group's inclusive edge. Kinds 12 and 133 stay even thousands of px outside the
// view.
TEST(EffectCull, GroupsKeepTheirRangeEdgesAndDropOneBeyond) {
  struct Case {
    int kind;
    int mtyp;
    int act;
    float sx, sy;
    bool stays;
  };
  // mtyp and act can move a row into another group. Kind 49 keeps mtyp 0 anywhere but drops mtyp 1
  // at y -21. Kind 105 drops a row at x 411 only when act is 1.
  const Case cases[] = {
      {0, 0, 0, -10, 100, true},     {0, 0, 0, -11, 100, false},    {0, 0, 0, 410, 230, true},
      {0, 0, 0, 200, 231, false},    {7, 0, 0, -100, -100, true},   {7, 0, 0, 500.5f, 100, false},
      {7, 0, 0, 200, 320, true},     {7, 0, 0, 200, 321, false},    {59, 0, 0, -200, -100, true},
      {59, 0, 0, 600, 321, false},   {121, 0, 0, 100, -120, true},  {121, 0, 0, 100, -121, false},
      {49, 0, 0, 9000, -9000, true}, {49, 1, 0, 100, -20, true},    {49, 1, 0, 100, -21, false},
      {119, 2, 0, 411, 100, false},  {105, 0, 0, 9000, 0, true},    {105, 0, 1, 411, 100, false},
      {12, 0, 0, -5000, 5000, true}, {133, 0, 0, 9000, 9000, true}, {134, 0, 0, 501, 100, false},
      {200, 0, 0, -100, 320, true},  {200, 0, 0, -101, 320, false},
  };
  // The view origin is set once for all cases. Offsets count from wy + wyof, so sy 0 lies at y
  // 520.
  wx = 1000;
  wy = 500;
  wyof = 20;
  for (const Case& c : cases) {
    // Each case starts from an empty table, so the spawned row is the only one the cull sees.
    clear_all_objects();
    const int row = spawn_object_row(0, 36, c.mtyp, wx + c.sx, wy + wyof + c.sy, c.kind, 0, 0);
    g_objects[row].act = c.act;
    cull_effect(row);
    EXPECT_EQ(g_objects[row].life > 0, c.stays) << "kind " << c.kind << " mtyp " << c.mtyp << " at " << c.sx
                                                << "," << c.sy;
  }
}

// Names are read by kind number. The checked rows 139, 146, 147 and 255 hold zero-length names.
TEST(EffectNames, KeysByKindAndEmptyRowsAfterThem) {
  init_effect_kind_names();
  EXPECT_STREQ(g_effect_kind_names[0], "PlayerShotNum");
  EXPECT_STREQ(g_effect_kind_names[12], "GoalEffect");
  EXPECT_STREQ(g_effect_kind_names[91], "ZaziEventCharaEffectNum");
  EXPECT_STREQ(g_effect_kind_names[138], "SetSKillEffect");
  for (const int row : {139, 146, 147, 255}) EXPECT_EQ(std::strlen(g_effect_kind_names[row]), 0u) << row;
}

// effect_sheet chooses sheet 35 or 36 by kind, and for kinds 77 and 110 also by mtyp. A spawn into
// an empty table lands on the first row of that sheet's range: 20 for sheet 35, 30 for sheet 36.
TEST(EffectSheet, SecondSheetKindsTakeLowRows) {
  struct Case {
    int kind, mtyp, sheet, first_row;
  };
  for (const Case& c : {Case{11, 0, 35, 20}, Case{112, 0, 35, 20}, Case{77, 2, 35, 20}, Case{77, 0, 36, 30},
                        Case{110, 4, 35, 20}, Case{110, 0, 36, 30}, Case{9, 0, 36, 30}}) {
    clear_all_objects();
    EXPECT_EQ(effect_sheet(c.kind, c.mtyp), c.sheet) << c.kind;
    EXPECT_EQ(spawn_object_row(0, 36, c.mtyp, 0, 0, c.kind, 0, 0), c.first_row) << c.kind;
  }
}

}  // namespace
