// Stage 7's unlit stretch on the free set: the ground boxes the game draws round the player show
// through the light it lays over them, and the light's corners are black like the view round it.
// Played from the stored movie that runs through the stretch, as the headless runner replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "frontend/frontend.h"
#include "objects/objects.h"
#include "../tools/placeholder_fixture.h"
#include "platform/platform.h"
#include "shell/key_script.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "support/game_harness.h"

namespace {

constexpr int kLightHalf = 128;     // the light is stretched over 256 x 256 view pixels round the player
constexpr int kGroundReach = 64;    // how far from the player's middle the ground must show
// The stretch whose collision boxes the game draws, and where the light shows within it.
constexpr float kUnlitFrom = 9216, kUnlitTo = 15648;
constexpr float kLitFrom = 9316, kLitTo = 15548;

// The view's pixel (x, y) on the presented screen: the middle one of its 3 x 3 screen pixels.
uint32_t view_pixel(int x, int y) {
  return HeadlessPresentedFrame()[size_t(3 * y + 1) * kScreenWidth + size_t(3 * (13 + x) + 1)] & 0xFFFFFFu;
}

// The ground boxes' cyan over the dark sky: green and blue well above red, and bright enough that no
// plain sky pixel passes.
bool cyan_tinted(uint32_t c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return g >= 56 && b >= 56 && g - r >= 40 && b - r >= 40;
}

bool black(uint32_t c) { return ((c >> 16) & 255) < 8 && ((c >> 8) & 255) < 8 && (c & 255) < 8; }

class UnlitStretch {
 public:
  UnlitStretch() {
    placeholder_fixture::link_shared_set(harness_.dir());
    KeyScript keys;
    std::string error;
    EXPECT_TRUE(load_key_script(std::string(QM_SOURCE_DIR) + "/tools/playthrough/movies/area12_c0_d1.txt", keys,
                                error))
        << error;
    harness_.hold_script(keys);
    harness_.start(1);
    HeadlessSkipPixels(1);  // only the frames looked at are drawn
    // What `--play 12 --character 0 --difficulty 1` does before the first pass.
    SetRandomSeed(1);
    start_fresh_run(12, 0, 1);
  }

  void play_to(int pass) { harness_.play_to_drawn(pass); }

 private:
  GameHarness harness_;
};

TEST(PlaceholderLight, GroundShowsRoundThePlayerInTheUnlitStretch) {
  UnlitStretch stretch;
  for (const int pass : {4500, 5800, 6500}) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    stretch.play_to(pass);
    ASSERT_EQ(Area, 12);
    const GameObject& player = g_objects[0];
    ASSERT_GE(player.cx, kLitFrom);
    ASSERT_LE(player.cx, kLitTo);
    const int px = static_cast<int>(player.cx - wx), py = static_cast<int>(player.cy - wy - wyof);

    // Every view pixel within reach of the player's middle, inside the play field, of a collision box
    // the game draws there (those starting in the stretch).
    int ground = 0, tinted = 0;
    for (int y = std::max(0, py - kGroundReach); y <= std::min(219, py + kGroundReach); ++y)
      for (int x = std::max(0, px - kGroundReach); x <= std::min(399, px + kGroundReach); ++x) {
        if ((x - px) * (x - px) + (y - py) * (y - py) > kGroundReach * kGroundReach) continue;
        const float world_x = x + wx, world_y = y + wy + wyof;
        bool in_box = false;
        for (int i = 0; i < std::min(g_block_coll_count, kBlockCollRows) && !in_box; ++i) {
          const BlockColl& b = g_block_colls[i];
          in_box = b.left >= kUnlitFrom && b.left < kUnlitTo && b.left <= world_x && world_x < b.right &&
                   b.top <= world_y && world_y < b.bottom;
        }
        if (!in_box) continue;
        ground += 1;
        tinted += cyan_tinted(view_pixel(x, y));
      }
    ASSERT_GT(ground, 200) << "ground lies round the player";
    EXPECT_GE(tinted * 10, ground * 9) << tinted << " of " << ground << " ground pixels show cyan";

    // The light's four corners, where they lie in the field, a little inside the black boxes' edge.
    int corners = 0;
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1}) {
        int seen = 0, dark = 0;
        for (int d = 2; d < 14; ++d)
          for (int e = 2; e < 14; ++e) {
            const int x = px + sx * (kLightHalf - d), y = py + sy * (kLightHalf - e);
            if (x < 0 || x >= 400 || y < 0 || y >= 220) continue;
            seen += 1;
            dark += black(view_pixel(x, y));
          }
        corners += seen > 0;
        EXPECT_EQ(dark, seen) << "corner " << sx << ", " << sy;
      }
    EXPECT_GT(corners, 0) << "a corner of the light lies in the field";
  }
}

}  // namespace
