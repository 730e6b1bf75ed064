// The placeholder set through the game's own loaders: the loading schedule, the CSV readers and a
// screenshot of frames drawn with the sprite helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "frontend/frontend.h"
#include "objects/objects.h"
#include "placeholder_fixture.h"
#include "platform/platform.h"
#include "resources/frames/frame_tables_a.h"
#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/draw_helpers.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "support/front_end_road.h"
#include "support/game_harness.h"
#include "stage/area_tables.h"
#include "stage/stage.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_paint.h"

namespace {

namespace fs = std::filesystem;

// The shared set linked into the working folder: whatever the library writes stays the test's own.
void enter_shared_set() {
  placeholder_fixture::link_shared_set(".");
  SetUseArchiveFlag(1);
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  SetHeadlessMode(1);
  InitGameLibrary();
  reset_sprite_tables();
}

// Every picture load of the schedule, with its result.
struct Load {
  std::string path;
  int handle;
};
std::vector<Load> g_loads;
int recording_load(const char* path, int flags) {
  const int handle = LoadImageFile(path, flags);
  g_loads.push_back({path, handle});
  return handle;
}

TEST(PlaceholderLoad, TheLoadingScheduleFindsEveryFile) {
  enter_shared_set();
  g_load_image_file = recording_load;
  for (int frame = 30; frame <= 42; ++frame) run_loading_schedule(frame);
  g_load_image_file = LoadImageFile;

  ASSERT_FALSE(g_loads.empty());
  for (const Load& load : g_loads) EXPECT_GT(load.handle, 0) << load.path;
  for (int t = 0; t <= 22; ++t) EXPECT_GT(g_music_handles[t], 0) << "music " << t;
  for (int n = 0; n < 64; ++n) EXPECT_GT(g_se_handles[n], 0) << "sound effect " << n;
  for (int n = 0; n < 8; ++n) EXPECT_GT(g_action_voice_handles[n], 0) << "action voice " << n;

  // Every defined frame of every table is cut from a picture in every language.
  for (const FrameDumpRow& r : collect_frame_rows()) {
    if (r.x < 0 || r.y < 0) continue;  // a rectangle left of its picture cuts nothing
    EXPECT_GT(get_sprite_handle(r.language, r.variant, r.sheet, r.frame), 0)
        << "language " << r.language << " sheet " << r.sheet << " variant " << r.variant << " frame " << r.frame;
  }
  // Whole pictures: (sheet, variant, first frame, last frame).
  const int whole[][4] = {{0, 0, 0, 8}, {1, 0, 0, 0},  {3, 0, 0, 1},  {6, 0, 0, 1},  {9, 0, 0, 8},  {9, 1, 0, 8},
                          {15, 0, 0, 0}, {46, 0, 0, 5}, {47, 0, 0, 22}, {67, 0, 0, 8}, {69, 0, 0, 0}};
  for (int language = 0; language < 3; ++language)
    for (const auto& w : whole)
      for (int f = w[2]; f <= w[3]; ++f)
        EXPECT_GT(get_sprite_handle(language, w[1], w[0], f), 0)
            << "language " << language << " sheet " << w[0] << " variant " << w[1] << " frame " << f;
  EXPECT_EQ(ScreenLogLineCount(), 0u);
}

TEST(PlaceholderLoad, BossRoomsStandOnAFloorBetweenWalls) {
  enter_shared_set();
  // The fixed view of these rooms shows world x 184-584, y 56-296.
  for (int area : placeholder_boss_room_areas()) {
    SCOPED_TRACE(area);
    Area = area;
    LoadBlockPosition();
    LoadCollision();
    ASSERT_GT(g_block_coll_count, 0);
    ASSERT_GT(g_block_position_count, 0);

    bool floor = false, left_wall = false, right_wall = false;
    for (int i = 0; i < g_block_coll_count; ++i) {
      const BlockColl& c = g_block_colls[i];
      if (i > 0) {
        EXPECT_LE(g_block_colls[i - 1].left, c.left);
      }
      EXPECT_EQ(c.type / 1000, 1) << "solid";
      floor |= c.top == 256 && c.left <= 184 && c.right >= 584;
      left_wall |= c.right == 184 && c.top <= 56 && c.bottom >= 256;
      right_wall |= c.left == 584 && c.top <= 56 && c.bottom >= 256;
    }
    EXPECT_TRUE(floor);
    EXPECT_TRUE(left_wall);
    EXPECT_TRUE(right_wall);

    // Scenery: still frames of the room's tile sheet, in x order, covering the floor under the view.
    define_block_sheet_rects(area / 2 - area / 16);
    float covered_to = 184;
    for (int i = 0; i < g_block_position_count; ++i) {
      const BlockPosition& b = g_block_positions[i];
      if (i > 0) {
        EXPECT_LE(g_block_positions[i - 1].x, b.x);
      }
      const SpriteRectDef& r = g_sheet_rects[2][b.kind];
      ASSERT_GT(r.w, 0.0f) << "frame " << b.kind;
      EXPECT_EQ(r.next, b.kind) << "a still tile";
      if (b.y == 256 && b.x <= covered_to) covered_to = std::max(covered_to, b.x + r.w);
    }
    EXPECT_GE(covered_to, 584);
  }
  EXPECT_EQ(ScreenLogLineCount(), 0u);
}

TEST(PlaceholderLoad, TalkTablesFitTheirStrips) {
  enter_shared_set();
  for (int language = 0; language < 3; ++language) {
    g_language = language;
    for (int table = 0; table < 20; ++table) {
      SCOPED_TRACE(testing::Message() << "language " << language << " table " << table);
      LoadTalkTextCSV(table);
      int pages = 0;
      while (pages < kTalkPageRows && g_talk_pages[pages].page_kind != -1) ++pages;
      ASSERT_GT(pages, 0);
      ASSERT_LT(pages, kTalkPageRows) << "the end mark lies inside the table";
      const int rows = g_talk_pages[pages - 1].end_line;
      for (int p = 0; p < pages; ++p) {
        const int lines = g_talk_pages[p].end_line - (p > 0 ? g_talk_pages[p - 1].end_line : 0);
        EXPECT_GE(lines, 1);
        if (table != 9 && table != 19) {
          EXPECT_LE(lines, 3) << "lines of a talk window";
        }
      }
      // The row whose reaching starts each epilogue's closing, by language; the second character's
      // closing stands on one more page.
      constexpr int kClosingAt0[3] = {31, 30, 29}, kClosingAt1[3] = {37, 38, 31};
      if (table == 9) {
        EXPECT_GE(rows, kClosingAt0[language]) << "character 0's epilogue reaches its closing row";
        EXPECT_LE(rows, 32) << "ending text strips";
      } else if (table == 19) {
        EXPECT_GT(rows, kClosingAt1[language]) << "character 1's epilogue reaches its closing row";
        EXPECT_LE(rows, 64);
      } else {
        EXPECT_LE(rows, 64) << "talk text strips";
      }
    }
  }
  EXPECT_EQ(ScreenLogLineCount(), 0u);
}

// The set started as a player starts it, then played in a stage part and a boss room: the game asks
// for nothing the set lacks or cannot read, so Log.txt names no file.
TEST(PlaceholderLoad, PlayOnTheSetNamesNoFileInTheLog) {
  FrontEndRoad road;
  placeholder_fixture::link_shared_set(road.harness().dir());
  HeadlessSkipPixels(1);
  road.power_on();
  road.step(240);  // the loading scene and on to the title
  for (int area : {0, 1}) {
    start_fresh_run(area, 0, 1);
    road.harness().hold_next(300, {key::Right, key::Y});
    road.step(300);
    ASSERT_EQ(g_main_mode, 1);
    ASSERT_EQ(Area, area);
  }
  EXPECT_GT(g_se_handles[0], 0) << "the set's sounds were loaded";
  const std::vector<uint8_t> bytes = read_bytes("Log.txt");
  const std::string log(bytes.begin(), bytes.end());
  EXPECT_EQ(log.find("cannot read"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot open"), std::string::npos) << log;
}

// A set built with language 0 alone (its 00 archive is the full set's) played in the language a
// first start picks, 1: each character's boss rooms talk from language 0's tables, with no error on
// the screen.
TEST(PlaceholderLoad, ASetOfLanguageZeroAloneTalksWithoutAnError) {
  FrontEndRoad road;
  for (const char* name : {"00.qvk", "script.qvk", "sound.qvk"})
    fs::create_symlink(fs::path(placeholder_fixture::shared_set()) / name, fs::path(road.harness().dir()) / name);
  HeadlessSkipPixels(1);
  road.power_on();
  road.step(240);
  ASSERT_EQ(g_language, 1);
  for (int character : {0, 1})
    for (int area : {1, 13}) {
      SCOPED_TRACE(testing::Message() << "character " << character << ", area " << area);
      start_fresh_run(area, character, 1);
      road.step(30);
      ASSERT_EQ(g_main_mode, 1);
      int pages = 0;
      while (pages < kTalkPageRows && g_talk_pages[pages].page_kind != -1) ++pages;
      EXPECT_GT(pages, 0);
      EXPECT_LT(pages, kTalkPageRows) << "no end mark: the table was not read";
    }
  for (size_t i = 0; i < ScreenLogLineCount(); ++i) ADD_FAILURE() << "on the screen: " << ScreenLogLine(i);
}

// A run started straight in a stage part or its boss room (as --play starts one) leaves the stage
// select's cursor on that stage, as choosing it there does in a fresh slot: the results screen of its
// first clear describes the item its plate shows, which it picks by that cursor.
TEST(PlaceholderLoad, AFreshRunLeavesTheStageCursorOnItsStage) {
  FrontEndRoad road;
  placeholder_fixture::link_shared_set(road.harness().dir());
  HeadlessSkipPixels(1);
  road.power_on();
  road.step(240);
  for (int area : {3, 11}) {
    g_menu_cursor = 9;
    start_fresh_run(area, 0, 1);
    EXPECT_EQ(g_menu_cursor, area / 2) << "area " << area;
  }
  HeadlessSkipPixels(0);
}

// The first character's attack at level 0, fired in stage 0 with C held: on screen its shot is a
// solid, bright mark in the character's cool colours, as large as a hand at least, in the band in
// front of the player where it flies (the player's own blue stays behind that band).
TEST(PlaceholderLoad, FirstAttackShowsInFrontOfThePlayer) {
  FrontEndRoad road;
  placeholder_fixture::link_shared_set(road.harness().dir());
  road.power_on();
  road.step(240);
  start_fresh_run(0, 0, 1);
  road.step(300);  // past the intro section, standing on the ground
  ASSERT_EQ(g_main_mode, 1);
  road.harness().hold_next(8, {key::Y});
  road.step(8);

  int shots = 0;
  for (int row = 1; row < kObjectRows; ++row)
    shots += g_objects[row].life > 0 && g_objects[row].type == 36 && g_objects[row].kind == 0;
  ASSERT_GT(shots, 0) << "no shot in flight";
  const GameObject& player = g_objects[0];
  ASSERT_EQ(player.facing, 1) << "the player faces right";
  const uint32_t* screen = HeadlessPresentedFrame();
  const int left = static_cast<int>((13 + player.cx + 12 - wx) * 3), right = left + 3 * 150;
  const int middle = static_cast<int>((player.cy - wy - wyof) * 3);
  int lit = 0;
  for (int y = std::max(0, middle - 48); y < std::min(720, middle + 48); ++y)
    for (int x = std::max(39, left); x < std::min(1239, right); ++x) {
      const uint32_t c = screen[size_t(y) * kScreenWidth + x];
      const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      lit += (std::max(g, b) >= 200 && std::max(g, b) - r >= 60) || std::min({r, g, b}) >= 220;
    }
  EXPECT_GE(lit, 40 * 40) << "screen pixels of the shot";
}

// Frames drawn with draw_sprite at their offsets show, where they land, the pixels the picture holds
// there (or nothing where it is transparent). The screenshot is left beside the test program.
TEST(PlaceholderLoad, FramesDrawAtTheirOffsets) {
  enter_shared_set();
  SetColorKey(0, 255, 0);  // as the game does before loading: the green ground is transparent
  g_language = 0;
  load_sprite_sheets();
  g_draw_offset_x = 13;  // the view origin the start-up sets
  g_draw_offset_y = 0;
  ClearTargetScreen();

  struct Shown {
    int sheet, variant, frame, x, y;
  };
  // Tiles with and without offsets, a boss, the player, an enemy, an effect, and a picture sheet.
  const Shown shown[] = {
      {2, 0, 7, 20, 40},      {2, 0, 84, 60, 40},     {2, 1, 0, 110, 40},    {2, 1, 3, 160, 40},
      {24, 2, 18, 210, 20},   {20, 0, 0, 300, 20},    {22, 1, 128, 20, 130}, {36, 0, 52, 110, 130},
      {27, 0, 100, 200, 160}, {27, 0, 114, 300, 160},
  };
  std::map<std::pair<int, int>, std::vector<FrameDumpRow>> rows;
  for (const FrameDumpRow& r : collect_frame_rows())
    if (r.language == 0) rows[{r.sheet, r.variant}].push_back(r);
  std::map<std::pair<int, int>, PlaceholderPicture> pictures;
  for (const PlaceholderPicture& p : placeholder_pictures(placeholder_fixture::shared_options()))
    if (p.language == 0 && p.sheet >= 0) pictures[{p.sheet, p.variant}] = p;

  const uint32_t* screen = HeadlessBackBuffer();
  for (const Shown& s : shown) {
    SCOPED_TRACE(testing::Message() << "sheet " << s.sheet << " variant " << s.variant << " frame " << s.frame);
    const SpriteFrame& f = get_sprite_frame(0, s.variant, s.sheet, s.frame);
    ASSERT_GT(f.w, 0);
    draw_sprite(s.sheet, s.variant, s.frame, s.x + f.offset_x, s.y + f.offset_y, 0, 0);

    const float k = sheet_scale_factor(s.sheet);
    const auto& list = rows.at({s.sheet, s.variant});
    const auto own = std::find_if(list.begin(), list.end(), [&](const FrameDumpRow& r) { return r.frame == s.frame; });
    ASSERT_NE(own, list.end());
    const PlaceholderPicture& picture = pictures.at({s.sheet, s.variant});
    const std::vector<uint32_t> pixels = placeholder_picture_pixels(picture);
    const int scale = is_picture_sheet(s.sheet) ? 1 : 3;
    // Every fourth pixel of the frame: the picture's colour, or the cleared screen where it is green;
    // a translucent pixel (an effect's glow) is its colour weighed by its alpha over the black screen.
    auto over_black = [](uint32_t c) {
      const uint32_t a = c >> 24;
      auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
      return mul((c >> 16) & 255) << 16 | mul((c >> 8) & 255) << 8 | mul(c & 255);
    };
    int painted = 0;
    for (int dy = 0; dy < f.h; dy += 4)
      for (int dx = 0; dx < f.w; dx += 4) {
        const uint32_t want = pixels[size_t(int(own->y * k) + dy) * picture.width + int(own->x * k) + dx];
        const int px = (13 + s.x + f.offset_x) * 3 + dx * scale, py = (s.y + f.offset_y) * 3 + dy * scale;
        const uint32_t got = screen[size_t(py) * kScreenWidth + px] & 0xFFFFFFu;
        painted += want != kPlaceholderGround;
        ASSERT_EQ(got, want == kPlaceholderGround ? 0u : over_black(want)) << "at " << dx << ", " << dy;
      }
    EXPECT_GT(painted, 0);
  }
  PresentFrame();
  EXPECT_EQ(HeadlessSaveScreenshot("placeholder_frames.png"), 0);
}

// The headless runner's screenshot is the frame the set shows: at pass 60 the loading scene's logo,
// gold letters edged dark on its box, over the black screen. A run that skipped the pixels would
// write a black picture of the same size.
TEST(PlaceholderLoad, TheRunnersScreenshotShowsTheFrame) {
  TempWorkDir work;
  fs::create_directory("data");
  placeholder_fixture::link_shared_set("data");
  const fs::path runner = fs::canonical("/proc/self/exe").parent_path().parent_path() / "quillmoor-headless";
  ASSERT_EQ(std::system((runner.string() + " --dir data --frames 60 --screenshot shot.png").c_str()), 0);
  SetHeadlessMode(1);
  ASSERT_EQ(InitGameLibrary(), 0);
  const int shot = LoadImageFile("shot.png", 0);
  ASSERT_GT(shot, 0);
  ClearTargetScreen();
  DrawImage(0, 0, shot, 0);
  const uint32_t* screen = HeadlessBackBuffer();
  auto at = [screen](int x, int y) { return screen[size_t(y) * kScreenWidth + x] & 0xFFFFFFu; };
  int gold = 0, edge = 0;
  for (int y = 30; y < 270; ++y)
    for (int x = 40; x < 680; ++x) {
      gold += at(x, y) == (placeholder_paint::kGold & 0xFFFFFFu);
      edge += at(x, y) == (placeholder_paint::kEdge & 0xFFFFFFu);
    }
  EXPECT_GT(gold, 5000) << "the logo's letters";
  EXPECT_GT(edge, 2000) << "their dark edge";
  // The box, one colour from its corner to its middle, and the black screen beside it.
  EXPECT_NE(at(45, 35), 0u);
  EXPECT_EQ(at(45, 35), at(300, 60));
  EXPECT_EQ(at(45, 35), at(660, 250));
  EXPECT_EQ(at(1000, 400), 0u);
  EXPECT_EQ(at(1279, 0), 0u);
}

}  // namespace
