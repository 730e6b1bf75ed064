/*
 * Tests the picture loaders against fakes placed in the image-function pointers, so no real file
 * is read. The fake loader logs every requested path, refused ones included, and hands out
 * increasing handles from 1000, which it maps back to their path. The fake cutter and deleter
 * share that counter, and the deleter logs each release. SetUp clears the sprite tables and all
 * fake state before each test, so handle numbers and logs start fresh. Each test calls a loader,
 * then reads the tables by language, variant, sheet and frame to see which file ended up in each
 * place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/loaders.h"
#include "resources/sprite_tables.h"
#include "shell/shell.h"

namespace {

// Pictures load as fresh handles (or -1 for the paths a test marks missing); sub-images likewise.
struct FakePictures {
  std::vector<std::string> loaded;
  // Maps each handle the fake loader returned to its path, so a stored handle can be checked
  // against a file name; handles from cuts are never entered here.
  std::map<int, std::string> path_of;
  std::vector<int> deleted;
  // Paths the fake loader refuses with -1; it still logs the request.
  std::set<std::string> missing;
  int next = 1000;
};
FakePictures g_fake;

int fake_load(const char* path, int) {
  g_fake.loaded.push_back(path);
  // A refused path returns before the counter moves, so it uses up no handle.
  if (g_fake.missing.count(path)) return -1;
  g_fake.path_of[g_fake.next] = path;
  return g_fake.next++;
}
// A source of -1 or 0 means a failed or absent picture and makes the cut fail with -1; any other
// source gets a fresh handle from the shared counter.
int fake_cut(int, int, int, int, int src) { return src == -1 || src == 0 ? -1 : g_fake.next++; }
int fake_delete(int handle) {
  g_fake.deleted.push_back(handle);
  return 0;
}

class PictureLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_sprite_tables();
    g_fake = FakePictures{};
    g_language = 0;
    g_load_image_file = fake_load;
    g_create_sub_image = fake_cut;
    g_delete_image = fake_delete;
  }
  void TearDown() override { reset_sprite_tables(); }

  // Counts requests rather than successes, so 0 means the loader never asked for the file at all.
  static size_t loads_of(const std::string& path) {
    return static_cast<size_t>(std::count(g_fake.loaded.begin(), g_fake.loaded.end(), path));
  }
  static bool deleted(int handle) {
    return std::find(g_fake.deleted.begin(), g_fake.deleted.end(), handle) != g_fake.deleted.end();
  }
};

TEST_F(PictureLoaders, WholePictureReplacesAndReleasesTheOldOne) {
  g_language = 1;
  load_picture(6, 0, 0);
  const int first = get_sprite_handle(1, 0, 6, 0);
  EXPECT_EQ(g_fake.path_of[first], "01/img/TitleLogo.jpg");
  load_picture(6, 0, 0);  // the title screen reloads its logo every time it starts
  const int second = get_sprite_handle(1, 0, 6, 0);
  // The second load must get a new handle and release the first, rather than keep it or leave it
  // unreleased.
  EXPECT_NE(second, first);
  EXPECT_TRUE(deleted(first));
  EXPECT_STREQ(g_path_buffer, "01/img/TitleLogo.jpg");
}

// Each case gives the requested sheet, group and index, and the sheet the picture is stored under;
// group 1 of sheet 47 is stored under sheet 67 with the same index.
TEST_F(PictureLoaders, WholePictureNames) {
  struct Case {
    int sheet, group, index;
    int stored_sheet;
    const char* path;
  };
  const Case cases[] = {
      {0, 0, 3, 0, "02/img/bg03.jpg"},          {0, 0, 8, 0, "02/img/bg07.jpg"},
      {1, 0, 0, 1, "02/img/Aurora.jpg"},        {3, 0, 0, 3, "02/img/TitleBase.jpg"},
      {3, 0, 1, 3, "02/img/DataBack.jpg"},      {6, 0, 1, 6, "02/img/TitleLogo2.jpg"},
      {47, 0, 22, 47, "02/img/Omake22.jpg"},    {47, 1, 8, 67, "02/img/Manual08.jpg"},
      {69, 0, 0, 69, "02/img/EndingCG.jpg"},
  };
  g_language = 2;
  for (const Case& c : cases) {
    load_picture(c.sheet, c.group, c.index);
    EXPECT_EQ(g_fake.path_of[get_sprite_handle(2, 0, c.stored_sheet, c.index)], c.path) << c.path;
  }
  // Requests outside the catalogue load nothing.
  const size_t loads = g_fake.loaded.size();
  // Index 9 of sheet 0, group 2 of sheet 47, a negative index, and sheet 2, which is not a picture
  // sheet, each fall outside the catalogue.
  load_picture(0, 0, 9);
  load_picture(47, 2, 0);
  load_picture(47, 0, -1);
  load_picture(2, 0, 0);
  EXPECT_EQ(g_fake.loaded.size(), loads);
}

TEST_F(PictureLoaders, FrontEndPicturesOfAllLanguages) {
  g_language = 2;
  load_front_end_pictures();
  // The loader walks the languages itself and leaves language 0 current afterwards.
  EXPECT_EQ(g_language, 0);
  for (int language = 0; language < 3; ++language) {
    const int frame7 = get_sprite_handle(language, 0, 0, 7);
    const int frame8 = get_sprite_handle(language, 0, 0, 8);
    EXPECT_NE(frame7, frame8);
    // Frames 7 and 8 of sheet 0 name the same file but load it separately, so each gets its own
    // handle.
    EXPECT_EQ(g_fake.path_of[frame8], g_fake.path_of[frame7]);
    EXPECT_GT(get_sprite_handle(language, 0, 67, 8), 0);
    EXPECT_GT(get_sprite_handle(language, 0, 47, 22), 0);
  }
  EXPECT_EQ(g_fake.loaded.front(), "00/img/TitleLogo.jpg");
  EXPECT_EQ(g_fake.loaded.back(), "02/img/EndingCG.jpg");
  // Each language loads 5 + 9 + 23 + 9 + 1 = 47 pictures, 141 in all; every one lands in an empty
  // place, so nothing is released.
  EXPECT_EQ(g_fake.loaded.size(), 3u * (5u + 9u + 23u + 9u + 1u));
  EXPECT_TRUE(g_fake.deleted.empty());
}

TEST_F(PictureLoaders, StagePortraitsComeFromTheCurrentFolderForEveryLanguage) {
  load_stage_portraits();
  for (int language = 0; language < 3; ++language) {
    EXPECT_EQ(g_fake.path_of[get_sprite_handle(language, 0, 9, 4)], "00/img/StageChara04.png");
    EXPECT_EQ(g_fake.path_of[get_sprite_handle(language, 1, 9, 8)], "00/img/StageChara08m.png");
  }
  // One load per language, not one load shared by all three.
  EXPECT_EQ(loads_of("00/img/StageChara00.png"), 3u);
}

TEST_F(PictureLoaders, SceneImagesSkipTalkText09AndSizeTheWholePictures) {
  g_language = 1;
  load_scene_images();
  EXPECT_EQ(loads_of("01/img/TalkText09.jpg"), 0u);
  EXPECT_EQ(loads_of("01/img/TalkText18.jpg"), 1u);
  EXPECT_EQ(loads_of("01/img/BattleCutInZazi.png"), 1u);
  EXPECT_EQ(get_sprite_handle(1, 9, 32, 0), 0);
  // The fake load reports no size, so the width and height in these records come from the loader's
  // own data.
  const SpriteFrame& over = get_sprite_frame(1, 0, 15, 0);
  EXPECT_EQ(over.w, 780);
  EXPECT_EQ(over.h, 69);
  const SpriteFrame& manual = get_sprite_frame(1, 0, 46, 5);
  EXPECT_EQ(manual.w, 768);
  EXPECT_EQ(manual.h, 384);
  EXPECT_EQ(g_fake.path_of[get_sprite_handle(1, 0, 46, 5)], "01/img/GameManual05.png");
}

TEST_F(PictureLoaders, MissingPictureFallsBackToLanguageZeroWithItsOwnRecords) {
  g_fake.missing.insert("01/img/Boss03.tga");
  run_loading_schedule(31);
  run_loading_schedule(32);
  EXPECT_EQ(g_language, 0);
  int frames = 0;
  for (int f = 0; f < kFrameCount; ++f) {
    const int own = get_sprite_handle(1, 3, 24, f);
    // Frames the boss sheet never cuts stay 0 and are not counted.
    if (own == 0) continue;
    ++frames;
    EXPECT_EQ(own, -1) << f;
    int used = -1;
    // The lookup falls back to the language-0 handle and reports 0 as the language used, while
    // language 1 keeps its own records, matching language 0's in size and chaining.
    EXPECT_EQ(resolve_sprite_handle(1, 3, 24, f, &used), get_sprite_handle(0, 3, 24, f));
    EXPECT_EQ(used, 0);
    const SpriteFrame& mine = get_sprite_frame(1, 3, 24, f);
    const SpriteFrame& base = get_sprite_frame(0, 3, 24, f);
    EXPECT_EQ(mine.w, base.w);
    EXPECT_EQ(mine.next, base.next);
  }
  // Keeps the loop from passing without checking any frame.
  EXPECT_GT(frames, 0);
  EXPECT_GT(get_sprite_handle(1, 4, 24, 0), 0);  // the other bosses have their own pictures
}

TEST_F(PictureLoaders, SourcesAreReleasedOrKeptAsTheCatalogueSays) {
  run_loading_schedule(31);
  // g_source_images is indexed by sheet; entry 27 holds ui00, which is kept after its cut.
  const int ui00 = g_source_images[27].handle;
  EXPECT_EQ(g_fake.path_of[ui00], "00/img/ui00.png");
  // The player sheet keeps the last picture of each character pair only.
  EXPECT_EQ(g_fake.path_of[g_source_images[20].handle], "00/img/Player01_01.png");
  EXPECT_EQ(g_source_images[24].handle, 0);  // boss pictures go right after their cut
  EXPECT_EQ(g_source_images[2].handle, 0);
  run_loading_schedule(32);
  // Reloading the sheet for language 1 releases the kept language-0 picture first.
  EXPECT_TRUE(deleted(ui00));
  EXPECT_EQ(g_fake.path_of[g_source_images[27].handle], "01/img/ui00.png");
  // No picture is released twice.
  std::vector<int> sorted = g_fake.deleted;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(PictureLoaders, ScheduleRunsTheGroupsInOrderAndEndsInLanguageZero) {
  for (int frame = 29; frame <= 42; ++frame) {
    run_loading_schedule(frame);
    EXPECT_EQ(g_language, 0) << frame;
  }
  // Text strips: each n in languages 0, 1 and 2 before the next n, Roll.png of language 2 last.
  const std::vector<std::string> first_strips(g_fake.loaded.begin(), g_fake.loaded.begin() + 4);
  EXPECT_EQ(first_strips, (std::vector<std::string>{"00/img/Text0.png", "01/img/Text0.png",
                                                    "02/img/Text0.png", "00/img/Text1.png"}));
  // Roll.png is the last strip of each language: language 0's is load 18, language 2's is load 20,
  // and Number.png follows at 21.
  EXPECT_EQ(g_fake.loaded[18], "00/img/Roll.png");
  EXPECT_EQ(g_fake.loaded[20], "02/img/Roll.png");
  EXPECT_EQ(g_fake.loaded[21], "00/img/Number.png");
  EXPECT_EQ(loads_of("00/img/color.tga"), 12u);
  EXPECT_EQ(g_fake.loaded.back(), "02/img/TalkChara.tga");
  // The staging rows keep the last cut: Roll.png's 64 rows, scaled, and nothing below.
  EXPECT_EQ(g_sheet_rects[40][63].y, 16.0f * 63 * 3);
  EXPECT_EQ(g_sheet_rects[40][64].w, 0.0f);
  for (int language = 0; language < 3; ++language) {
    EXPECT_GT(get_sprite_handle(language, 0, 28, 9), 0) << language;
    EXPECT_GT(get_sprite_handle(language, 1, 34, 2), 0) << language;
    EXPECT_GT(get_sprite_handle(language, 8, 12, 2), 0) << language;
  }
}

TEST_F(PictureLoaders, LanguageOfCommonDataAtFrame90) {
  g_common_data.language = 2;
  // Frame 90 takes the current language from the saved common data.
  run_loading_schedule(90);
  EXPECT_EQ(g_language, 2);
  g_common_data.language = 7;
  run_loading_schedule(90);
  EXPECT_EQ(g_language, 1);  // an unknown saved language falls back as the options do
}

}  // namespace
