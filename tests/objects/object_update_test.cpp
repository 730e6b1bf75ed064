/*
 * Checks one update_objects step. Each row gets its gravity, counters and motion, frozen and dead
 * rows get their own handling, behaviours run by class, and ObjectMax is recounted. Motion uses
 * the speed left by the previous step, and gravity then changes it for the next step. ObjectMax is
 * recounted after the motion pass, so a row spawned above the bound moves only one step later.
 * Each test recounts before its first update, because spawning alone never raises the bound.
 */
#include <gtest/gtest.h>

#include "support/objects_scenario.h"

namespace {

// A row with no behaviour (type 25) and no collision.
int plain_row(int row, float gravity = 0) {
  // clear_object comes first because it keeps some fields, such as placement_row and parent, from
  // an earlier occupant of the row.
  GameObject& o = g_objects[row];
  clear_object(row);
  o.type = 25;
  o.life = 1;
  o.img = 0;
  o.gravity = gravity;
  return row;
}

TEST(UpdateObjects, GravityIsAddedInDoubleAndStoredAsFloat) {
  ObjectsScenario s;
  const int r = plain_row(3, 1.0f);
  count_live_objects();
  update_objects();
  // The gravity factor is single-precision 0.3 widened to double. The sum is done in double and
  // rounded to float only when stored, so float-only arithmetic would fail this exact comparison.
  EXPECT_EQ(g_objects[r].ymov, static_cast<float>(0.0 + 1.0 * 0.300000011920929));
  update_objects();
  const float once = static_cast<float>(0.300000011920929);
  EXPECT_EQ(g_objects[r].ymov, static_cast<float>(once + 0.300000011920929));
  // The speed set in one step moves the box in the next.
  EXPECT_FLOAT_EQ(g_objects[r].cy, once);
}

TEST(UpdateObjects, CountersBySubstate) {
  struct Case {
    int substate, type;
    int afra, time, fram;
    float cy_moved;
  };
  // Substate 1 stops all counting and motion. In substates 2 and 3 a non-effect row keeps afra and
  // time but still advances fram and moves, while the effect class (36) counts in every substate.
  // muteki drops by one in every case.
  const Case cases[] = {
      {0, 25, 1, 1, 1, 1}, {0, 36, 1, 1, 1, 1}, {1, 25, 0, 0, 0, 0},
      {2, 25, 0, 0, 1, 1}, {2, 36, 1, 1, 1, 1}, {3, 25, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    ObjectsScenario s;
    g_stage_substate = c.substate;
    const int r = plain_row(31);
    g_objects[r].type = c.type;
    g_objects[r].kind = 200;  // an effect kind that runs nothing
    g_objects[r].ymov = 1;
    g_objects[r].muteki = 2;
    count_live_objects();
    update_objects();
    const GameObject& o = g_objects[r];
    EXPECT_EQ(o.afra, c.afra) << c.substate << "/" << c.type;
    EXPECT_EQ(o.time, c.time) << c.substate << "/" << c.type;
    EXPECT_EQ(o.fram, c.fram) << c.substate << "/" << c.type;
    EXPECT_FLOAT_EQ(o.cy, c.cy_moved) << c.substate << "/" << c.type;
    EXPECT_EQ(o.muteki, 1);
  }
}

TEST(UpdateObjects, FrozenAndDeadRows) {
  ObjectsScenario s;
  const int frozen = plain_row(2, 1.0f);
  g_objects[frozen].frozen = 1;
  g_objects[frozen].muteki = 5;
  g_objects[frozen].xmov = 3;
  const int dead = plain_row(4);
  g_objects[dead].life = -2;  // killed earlier: cleared when the pass reaches it, frozen or not
  g_objects[dead].frozen = 1;
  plain_row(6);
  count_live_objects();
  update_objects();
  // A frozen row gets no motion, no gravity and no counters, and its muteki stays at 5.
  EXPECT_FLOAT_EQ(g_objects[frozen].cx, 0);
  EXPECT_FLOAT_EQ(g_objects[frozen].ymov, 0);
  EXPECT_EQ(g_objects[frozen].muteki, 5);
  EXPECT_EQ(g_objects[frozen].afra, 0);
  EXPECT_EQ(g_objects[dead].type, 0);
  EXPECT_EQ(g_objects[dead].img, -1);

  // A player at life 0 keeps its row.
  s.place_player(100);
  g_objects[0].life = 0;
  update_objects();
  EXPECT_EQ(g_objects[0].type, 20);
}

TEST(UpdateObjects, BehavioursRunByClassAndDeadRowsGoInTheSameStep) {
  ObjectsScenario s;
  s.place_player(100);
  const int enemy = spawn_object_row(1, 22, 0, 120, 100, 4, 0, 0);
  const int effect = spawn_object_row(0, 36, 0, 120, 100, 9, 0, 0);
  count_live_objects();
  update_objects();
  EXPECT_EQ(g_objects[enemy].img, 62) << "the leaper set itself up";
  EXPECT_EQ(g_objects[effect].life, 0) << "the burst spent itself in its first step";
  // Without a live row above it, the enemy row, now at life 0, could fall outside the bound and
  // never be cleared.
  plain_row(40);  // keeps the live bound above the enemy's row
  g_objects[enemy].life = 0;
  update_objects();
  EXPECT_EQ(g_objects[enemy].type, 0);
}

TEST(UpdateObjects, RowAboveTheBoundWaitsForTheNextRecount) {
  ObjectsScenario s;
  plain_row(1);
  count_live_objects();  // ObjectMax 2
  // Row 20 lies above ObjectMax 2, so the motion pass stops before reaching it.
  const int high = spawn_object_row(20, 25, 0, 0, 0, 0, 0, 0);
  g_objects[high].ymov = 2;
  move_objects();
  EXPECT_FLOAT_EQ(g_objects[high].cy, 0);
  update_objects();  // recounts after the motion pass
  EXPECT_FLOAT_EQ(g_objects[high].cy, 0);
  // afra counts on the first update because the recount happens before counters run, but after
  // motion; the move comes one update later.
  EXPECT_EQ(g_objects[high].afra, 1);
  update_objects();
  EXPECT_FLOAT_EQ(g_objects[high].cy, 2);
}

}  // namespace
