// The table routines that stage and cut in one call, seen through the sub-image maker.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/frames/frame_tables_a.h"
#include "resources/sprite_tables.h"

namespace {

// Arguments of one recorded sub-picture request: the rectangle and the source handle.
struct CutCall {
  int x, y, w, h, src;
};
std::vector<CutCall> g_calls;

// Stands in for the sub-image maker: a source of -1 fails as a missing picture would, otherwise
// the n-th call returns 1000 + n, so the third returns 1003 and no handle is 0.
int record_cut(int x, int y, int w, int h, int src) {
  g_calls.push_back({x, y, w, h, src});
  return src == -1 ? -1 : 1000 + static_cast<int>(g_calls.size());
}

class CutRoutines : public ::testing::Test {
 protected:
  // Tables are reset, calls cleared and the recorder installed before each test, so counts start
  // at zero.
  void SetUp() override {
    reset_sprite_tables();
    g_calls.clear();
    g_create_sub_image = record_cut;
    // Every lookup below reads language 1.
    g_language = 1;
  }
  void TearDown() override { reset_sprite_tables(); }
};

// Compares whole records byte for byte, so every field must match.
bool same_record(const SpriteFrame& a, const SpriteFrame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(CutRoutines, Enemy07IsCutWithEnemy06sRowsFromItsOwnPicture) {
  g_source_images[22].handle = 60;
  cut_enemy_sheet(0, 6);
  g_source_images[22].handle = 70;
  g_calls.clear();
  // Enemy06's requests were cleared, so the 128 requests checked are Enemy07's alone.
  cut_enemy_sheet(0, 7);
  ASSERT_EQ(g_calls.size(), 128u);
  for (const CutCall& c : g_calls) EXPECT_EQ(c.src, 70);
  int records = 0;
  for (int f = 0; f < kFrameCount; ++f) {
    EXPECT_TRUE(same_record(get_sprite_frame(1, 6, 22, f), get_sprite_frame(1, 7, 22, f))) << f;
    records += get_sprite_frame(1, 7, 22, f).w > 0 ? 1 : 0;
  }
  EXPECT_EQ(records, 128);
  // Frames 128-157 of Enemy01 and Enemy06 differ in offset y only.
  cut_enemy_sheet(0, 1);
  for (int f = 128; f <= 157; ++f) {
    SpriteFrame a = get_sprite_frame(1, 1, 22, f), b = get_sprite_frame(1, 6, 22, f);
    EXPECT_EQ(a.offset_y, -15);
    EXPECT_EQ(b.offset_y, -16);
    // Copying over the one field that differs lets the byte comparison cover all the others.
    a.offset_y = b.offset_y;
    EXPECT_TRUE(same_record(a, b)) << f;
  }
}

TEST_F(CutRoutines, BlockFrameLeftOfThePictureGetsAMinusOneHandleAndAFullRecord) {
  g_source_images[2].handle = -1;  // as for a missing picture: every cut fails
  cut_block_sheet(7);
  // All 68 requests are still made even though each one fails.
  EXPECT_EQ(g_calls.size(), 68u);
  EXPECT_EQ(get_sprite_handle(1, 7, 2, 40), -1);
  const SpriteFrame& f40 = get_sprite_frame(1, 7, 2, 40);
  EXPECT_EQ(f40.w, 128);
  EXPECT_EQ(f40.h, 128);
  EXPECT_EQ(f40.wait, 2);
  EXPECT_EQ(f40.next, 40);
  bool asked = false;
  for (const CutCall& c : g_calls) asked |= c.x == -256 && c.y == 192 && c.w == 128 && c.h == 128;
  EXPECT_TRUE(asked);
  // A variant with no table cuts nothing.
  g_calls.clear();
  cut_block_sheet(8);
  cut_block_sheet(-1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(CutRoutines, EnemyCommonCutsItsFramesAndSkips47) {
  g_source_images[23].handle = 80;
  cut_enemy_common_sheet();
  EXPECT_EQ(g_calls.size(), 310u);
  // Frame 47 and frames past 310 are never requested, so their handles stay 0.
  EXPECT_EQ(get_sprite_handle(1, 0, 23, 47), 0);
  EXPECT_EQ(get_sprite_handle(1, 0, 23, 311), 0);
  EXPECT_NE(get_sprite_handle(1, 0, 23, 46), 0);
  EXPECT_EQ(get_sprite_frame(1, 0, 23, 258).wait, 30);
  EXPECT_EQ(get_sprite_frame(1, 0, 23, 93).next, 89);
}

TEST_F(CutRoutines, ScaledTextStripsAndDigitsAskForPicturePixels) {
  g_source_images[28].handle = 5;
  make_number_rects(0);
  cut_sheet(28, 0);
  g_source_images[38].handle = 6;
  make_exp_text_rects(0);
  cut_sheet(38, 0);
  auto find = [](int src, int x, int y, int w, int h) {
    for (const CutCall& c : g_calls)
      if (c.src == src && c.x == x && c.y == y && c.w == w && c.h == h) return true;
    return false;
  };
  EXPECT_TRUE(find(5, 96, 96, 96, 96));    // digit 9 at (32, 32) virtual
  EXPECT_TRUE(find(5, 480, 720, 48, 48));  // digit 106 at (160, 240)
  EXPECT_TRUE(find(6, 0, 96, 512, 32));    // ExpText frame 3, x2
  g_source_images[32].handle = 7;
  make_talk_text_rects(3);
  cut_sheet(32, 3);
  EXPECT_TRUE(find(7, 0, 2835, 768, 45));  // TalkText frame 63, screen pixels
  EXPECT_EQ(get_sprite_frame(1, 3, 32, 63).w, 768);
  EXPECT_EQ(get_sprite_frame(1, 3, 32, 63).h, 45);
}

}  // namespace
